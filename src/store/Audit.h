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
// Records the action (with the child's code where there is one).
Status recordAudit(Connection &c, AuditedAction action, const QString &code = QString());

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
  QString code;   // empty: every child
  QString login;  // empty: every login
  QDate since;    // null: from the start
  QDate until{};  // null: to the end; else up to and with this day (UTC)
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
