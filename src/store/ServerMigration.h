#pragma once
// Moving a clinic's register from its folder onto its PostgreSQL server.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QList>
#include <QString>

namespace vorp::store {

struct MigratedTable {
  QString file; // the data file it came from
  QString table;
  qint64 rows = 0;
};

struct MigrationReport {
  QString server; // as ServerAddress::display() names it
  QList<MigratedTable> tables;
  QString summary() const; // one line per table
};

// Copies the three data files of `folder` into the database `url` names, in one transaction: every
// row of every table with its ID, so that the register reads on the server as it did in the folder,
// and then reads every table back and compares it row by row with the file before committing. Rows
// stream through in batches, each way, so a register of any size takes little memory. A value the
// server cannot hold (a NUL character) refuses the whole copy, naming the row, the field and how to
// mend it. Refuses a database whose register already holds subjects; an empty register there (a
// database a workstation has started on) is replaced, and a database without the tables gets them.
// The tables' planner statistics are gathered before the end, so that the first reads are as quick
// as later ones.
Result<MigrationReport> migrateToServer(const ProgramDir &folder, const QString &url);
// Whether the register of `dir` is one migrateToServer moves: a folder's files are; a register
// already on a server is not.
bool movableToServer(const ProgramDir &dir);

// Writes the register on the server as the backup file of a folder's register is: a SQLite file with
// the subject tables, IDs included, made beside `target` and put in its place only when complete
// and passing the check a restore makes. It is one state of the register; other workstations go
// on working meanwhile.
Status backupServerRegister(const ProgramDir &dir, const QString &target);

// Replaces the subject tables on the server with those of the backup file `source` (which must pass
// the restore's check) in one transaction, streamed and compared as a migration is, statistics
// included; other workstations' changes wait for it, and are refused
// as busy when it takes longer than they wait.
Status restoreServerRegister(const ProgramDir &dir, const QString &source);

} // namespace vorp::store
