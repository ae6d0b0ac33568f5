#pragma once
// The audit trail's chain anchored outside the register. A chain kept wholly inside the database
// cannot show its owner's edits: whoever may write the trail's tables can cut its end and move the
// head back, or write every hash anew, and the chain is then consistent in itself. So the head is
// also kept where the register's owner does not write: each workstation keeps the furthest head it
// has seen (a small file of the user's own, per register), every backup carries the head at its
// time, and a head can be saved anywhere (`vorp-cli audit --head`). The check compares the chain
// with each: an anchored entry missing, or with another hash, is a chain cut or rewritten.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QList>
#include <QString>
#include <optional>

namespace vorp::store {

class Connection;

// The chain's end: its last entry's number and hash (0 and "" for an empty trail).
struct AuditHead {
  qint64 entry = 0;
  QString hash;
};

// A head kept outside the register: where it was found, the register it was taken from (as
// auditRegisterIdentity names it) and the head.
struct AuditAnchor {
  QString source;
  QString registerIdentity;
  AuditHead head;
  bool workstation = false; // this workstation's own (source then names its file)
};

// The register as anchors name it: a server's host, port and database (not the login), a folder's
// subject file by its full path.
QString auditRegisterIdentity(Connection &c);

// The register's chain named by its first entry's hash. A folder's backup is the register's file as
// it stood, byte for byte, and names no register: it is known by the chain it begins with.
Result<QString> auditChainIdentity(Connection &c);

// The head as the register holds it now. Any login of the staff may read it (only the number and
// hash of the last entry).
Result<AuditHead> auditHead(Connection &c);

// The folder that holds this user's workstation anchors (in the user's own configuration folder).
QString workstationAnchorFolder();
// This workstation's anchor of the register, when it has one.
Result<std::optional<AuditAnchor>> workstationAnchor(Connection &c);
// Keeps the register's head as this workstation's anchor, unless the anchor kept is further along:
// it never moves back, except with `replace` (after this workstation restored a folder's register,
// whose trail is then the backup's).
Status keepWorkstationAnchor(Connection &c, const AuditHead &head, bool replace = false);
// Reads the register's head and keeps it (the program's start, a backup, a look at the trail).
Status anchorAuditHead(Connection &c);
Status anchorAuditHead(const ProgramDir &dir);

// The anchor a file holds: a backup of a server that carries its head, a folder's backup (its own
// head, named by its chain), or a head saved by anchorText.
Result<AuditAnchor> anchorInFile(const QString &path);
// The backups among these files (those that carry a head), of any register.
QList<AuditAnchor> anchorsInFiles(const QStringList &paths);
// The anchor as one line of JSON, for a file kept elsewhere.
QByteArray anchorText(const AuditAnchor &anchor);

// Writes the head into the backup file of a server's register being made (`file`, a subject file),
// in place of any it held.
Status writeBackupAnchor(Connection &file, const AuditAnchor &anchor);
// Removes a backup's anchor from a file that becomes a register (a restore).
Status dropBackupAnchor(Connection &file);

// What the chain says of one anchor.
struct AnchorCheck {
  AuditAnchor anchor;
  bool agrees = true;
  bool checked = true; // false: from a trail a restore of the folder replaced; not comparable
  bool cut = false;    // when it disagrees: its entry is missing (else the entry is another)
  qint64 chainEnd = 0; // the chain's last entry when checked
  QString why;         // for one that disagrees or was not checked
};
// Each anchor compared with the register's chain: its entry must be there with its hash.
Result<QList<AnchorCheck>> checkAnchors(Connection &c, const QList<AuditAnchor> &anchors);

} // namespace vorp::store
