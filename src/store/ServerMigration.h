#pragma once
// Moving a clinic's register from its folder onto its PostgreSQL server.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QList>
#include <QString>

namespace vorp::store {

struct MigratedTable {
  QString file;  // the data file it came from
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
// and then reads every table back and compares it row by row with the file before committing.
// Refuses a database whose register already holds subjects; an empty register there (a database a
// workstation has started on) is replaced, and a database without the tables gets them.
Result<MigrationReport> migrateToServer(const ProgramDir &folder, const QString &url);

} // namespace vorp::store
