#pragma once
// The register's audit trail: who did what to which child's record, and when. On a server the
// server writes it (triggers on the register's tables, functions its owner owns), so no client can
// skip it; in a folder the store writes it in the same transaction as the change. Nobody may change
// or delete an entry; each carries a SHA-256 hash over its content and the entry before it, so an
// entry changed behind the program's back (by the database's owner, or in the file) breaks the
// chain there.

#include "base/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace vorp::store {

class Connection;

// What the program records itself, for what no table change shows: a view, an export, a backup;
// and the bulk changes a restore and a norms import make, which are one entry each rather than one
// per row they write (only the administrator may make them).
enum class AuditedAction {
  ViewScores,
  ViewProfile,
  ViewReport,
  Export,
  DeidentifiedExport,
  Backup,
  Restore,     // bulk: call within the restore's transaction, before it writes
  NormsImport, // bulk: call within the import's transaction, before it writes
};
// What became of the action: an entry says only what happened. An attempt the program refused (a
// target that is not allowed, a profile whose norms cannot be chosen) or one that failed on the
// way (a full disk) is an entry of its own ("refused export", "failed export").
enum class AuditOutcome { Done, Refused, Failed };
// Records the action (with the child's code where there is one). A view in a folder, outside a
// transaction, is gathered and written with the others within about a second, or when the
// connection closes: a view costs no flush of the disk of its own. A program killed meanwhile
// loses at most that last second's views. Where a view must be in the trail before the scores are
// shown to someone who may go (a command's output), writeGatheredAudit() follows.
Status recordAudit(Connection &c, AuditedAction action, const QString &code = QString(),
                   AuditOutcome outcome = AuditOutcome::Done);
// Writes the views gathered on this connection now: a failure says they are not in the trail.
Status writeGatheredAudit(Connection &c);
// Records the action as recordAudit does, but written at once, never gathered: for a view about to
// be shown to someone who may then go, which is not shown when this fails.
Status recordAuditNow(Connection &c, AuditedAction action, const QString &code = QString(),
                      AuditOutcome outcome = AuditOutcome::Done);

// The one entry of a bulk change made in a transaction open on `c` (call before it writes). On a
// server, or on a folder's register itself, the entry is written in that transaction. A folder's
// other files keep no trail: the entry goes into the register beside them, in a change of the
// register begun here and ended by commit() once the bulk change has committed, so the trail never
// names a change that did not happen (a program killed between the two commits leaves the change
// without its entry, never an entry without its change).
class AuditedBulkChange {
public:
  AuditedBulkChange(Connection &c, AuditedAction action);
  ~AuditedBulkChange();
  AuditedBulkChange(const AuditedBulkChange &) = delete;
  AuditedBulkChange &operator=(const AuditedBulkChange &) = delete;
  Status recorded() const { return m_recorded; }
  Status commit();

private:
  std::unique_ptr<Connection> m_register;
  std::unique_ptr<class Transaction> m_change;
  Status m_recorded = Status::success();
};

struct AuditEntry {
  qint64 number = 0; // 1, 2, ... in the order the entries were made
  QString at;        // server time, UTC, YYYY-MM-DDTHH:MM:SS.uuuuuuZ
  QString login;
  QString workstation;
  QString action;
  QString code;   // the child's, where there is one
  QString fields; // for a change: the fields it changed, comma-separated
  QString hash;   // hex SHA-256 over the content and the previous entry's hash
};

struct AuditFilter {
  QString code;     // empty: every child
  QString login;    // empty: every login
  QDate since;      // null: from the start
  QDate until{};    // null: to the end; else up to and with this day (UTC)
  QString action{}; // empty: every action; else as AuditEntry::action names it
};
Result<QList<AuditEntry>> auditEntries(Connection &c, const AuditFilter &filter = {});

// The chain checked entry by entry, recomputed here: intact, or the first entry that is not what
// was written (its number and why).
struct AuditCheck {
  qint64 entries = 0;
  bool intact = true;
  qint64 broken = 0;
  QString why;
};
Result<AuditCheck> verifyAudit(Connection &c);

// The hash an entry carries, given the one before it ("" for the first).
QString auditHash(const AuditEntry &e, const QString &previous);

// A value of an entry as a line of text shows it: every control character (a line end, a tab, a
// bidirectional override ...) written as a visible escape (\n, \t, \u202E) and a backslash as \\,
// so that one entry stays one line whose columns are its own, whatever a code or name holds.
QString auditVisible(const QString &value);

} // namespace vorp::store
