#include "store/ServerMigration.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/SqlAccess.h"
#include "store/Backup.h"

#include <QFile>
#include <QUuid>
#include <filesystem>

namespace vorp::store {

namespace {

QString quoted(const QString &identifier) { return quotedIdentifier(identifier); }

// A file's row keyed by the schema's names (a file from an older tool may spell them in another
// case), with every field of the table present.
Row canonical(const QString &table, const Row &row) {
  Row out;
  const QStringList fields = schema::fieldsOf(table);
  for (const QString &f : fields)
    out.insert(f, QString());
  for (auto it = row.cbegin(); it != row.cend(); ++it)
    for (const QString &f : fields)
      if (f.compare(it.key(), Qt::CaseInsensitive) == 0) {
        out.insert(f, it.value());
        break;
      }
  return out;
}

} // namespace

Status writeRowsWithIds(Connection &c, const QString &table, const QList<Row> &rows) {
  const QStringList fields = schema::fieldsOf(table);
  QStringList cols, marks;
  for (const QString &f : fields) {
    cols << quoted(f);
    marks << QStringLiteral("?");
  }
  const QString insert = QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") +
                         cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                         QLatin1Char(')');
  const bool withId = fields.contains(QLatin1String(schema::field::ID));
  qint64 top = 0;
  for (const Row &r : rows) {
    QVariantList binds;
    binds.reserve(fields.size());
    for (const QString &f : fields) {
      if (f == QLatin1String(schema::field::ID)) {
        bool ok = false;
        const qint64 id = r.value(f).toLongLong(&ok);
        if (!ok)
          return Status::failure(QStringLiteral("a row of %1 has the ID \"%2\", which is not a number").arg(table, r.value(f)));
        top = std::max(top, id);
        binds << id;
      } else {
        binds << r.value(f);
      }
    }
    if (auto s = execute(c, insert, binds); !s)
      return Failure(QStringLiteral("cannot write %1: %2").arg(table, s.error()), s.failure().kind());
  }
  // A file's counter follows the IDs written by itself; a server's is moved on here.
  if (onServer(c) && withId && top > 0)
    if (auto s = execute(c, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"),
                         {quoted(table), QString::fromLatin1(schema::field::ID), top});
        !s)
      return s;
  return Status::success();
}

QString MigrationReport::summary() const {
  QString s = QStringLiteral("copied onto %1 and compared row by row:\n").arg(server);
  for (const MigratedTable &t : tables)
    s += QStringLiteral("  %1 %2: %3 rows\n").arg(t.file, t.table).arg(t.rows);
  return s;
}

Result<MigrationReport> migrateToServer(const ProgramDir &folder, const QString &url) {
  using R = Result<MigrationReport>;
  const ProgramDir target = ProgramDir(folder.path()).withServer(url);
  auto conn = Connection::open(target, schema::file::Subjects);
  if (!conn)
    return conn.failure();
  Connection &server = *conn.value();
  MigrationReport report;
  report.server = server.path();
  Transaction tx(server);
  if (!tx.begun())
    return tx.begun().failure();
  if (auto s = execute(server, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(SchemaLockKey)); !s)
    return s.failure();
  // A register already in use on the server is never overwritten by a folder.
  if (auto present = tableExists(server, schema::table::IDE); !present) {
    return present.failure();
  } else if (*present) {
    auto n = rowCount(server, schema::table::IDE);
    if (!n)
      return n.failure();
    if (*n > 0)
      return R::failure(QStringLiteral("the register on %1 already holds %2 subjects; nothing was copied")
                            .arg(server.path())
                            .arg(*n));
  }
  for (const char *file : {schema::file::Subjects, schema::file::Settings, schema::file::Norms}) {
    auto source = Connection::open(ProgramDir(folder.path()), file);
    if (!source)
      return source.failure();
    // The tables of a file the server lacks are made as a first start makes them, without seed rows:
    // the folder's rows take their place.
    const QStringList tables = tablesOfDataFile(file);
    bool made = false;
    for (const QString &table : tables) {
      auto present = tableExists(server, table);
      if (!present)
        return present.failure();
      if (!*present) {
        made = true;
        break;
      }
    }
    if (made)
      for (const QString &stmt : schemaStatements(file, Engine::Server))
        if (auto s = execute(server, stmt); !s)
          return R::failure(QStringLiteral("%1: %2").arg(QLatin1String(file), s.error()));
    for (const QString &table : tables) {
      // A norms file converted from the earlier program has no facts table: its norms are the
      // clinic's own, and the server's table stays empty to say so.
      QList<Row> rows;
      if (auto inFile = tableExists(**source, table); !inFile)
        return inFile.failure();
      else if (*inFile) {
        auto read = selectAll(**source, table);
        if (!read)
          return R::failure(QStringLiteral("%1: %2").arg(source.value()->path(), read.error()));
        rows.reserve(read->size());
        for (const Row &r : *read)
          rows << canonical(table, r);
      }
      if (auto s = execute(server, QStringLiteral("DELETE FROM ") + quoted(table)); !s)
        return s.failure();
      if (auto s = writeRowsWithIds(server, table, rows); !s)
        return s.failure();
      // Read back within the same transaction and compared field by field, in order.
      auto back = selectAll(server, table);
      if (!back)
        return back.failure();
      if (back->size() != rows.size())
        return R::failure(QStringLiteral("%1 on the server holds %2 rows after the copy, the file %3; nothing was copied")
                              .arg(table)
                              .arg(back->size())
                              .arg(rows.size()));
      for (qsizetype i = 0; i < rows.size(); ++i)
        if (canonical(table, back->at(i)) != rows[i])
          return R::failure(QStringLiteral("row %1 of %2 reads differently on the server; nothing was copied")
                                .arg(i + 1)
                                .arg(table));
      report.tables.append({QLatin1String(file), table, rows.size()});
    }
  }
  if (auto s = tx.commit(); !s)
    return s.failure();
  return report;
}

Status backupServerRegister(const ProgramDir &dir, const QString &target) {
  auto server = Connection::open(dir, schema::file::Subjects);
  if (!server)
    return server.failure();
  const QString staged = target + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
  struct RemoveStaged {
    QString path;
    ~RemoveStaged() { QFile::remove(path); }
  } removeStaged{staged};
  if (auto s = createDataFile(schema::file::Subjects, staged, FileAccess::OwnerOnly); !s)
    return s;
  {
    auto file = Connection::openFile(staged);
    if (!file)
      return file.failure();
    const ServerSnapshot snapshot(**server);
    if (!snapshot.begun())
      return snapshot.begun();
    Transaction tx(**file);
    if (!tx.begun())
      return tx.begun();
    for (const QString &table : tablesOfDataFile(schema::file::Subjects)) {
      auto rows = selectAll(**server, table);
      if (!rows)
        return rows.failure();
      // The new file's seed rows (the question placeholders) give way to the register's own.
      if (auto s = execute(**file, QStringLiteral("DELETE FROM ") + quoted(table)); !s)
        return s;
      if (auto s = writeRowsWithIds(**file, table, *rows); !s)
        return Failure(QStringLiteral("%1: %2").arg(staged, s.error()));
    }
    if (auto s = tx.commit(); !s)
      return s;
  }
  // The file a restore will be given must pass the check a restore makes.
  if (auto s = checkRegister(staged); !s)
    return s;
  std::error_code failed;
  std::filesystem::rename(std::filesystem::path(staged.toStdU16String()), std::filesystem::path(target.toStdU16String()),
                          failed);
  if (failed)
    return Status::failure(QStringLiteral("cannot move the backup into place as %1: %2")
                               .arg(target, QString::fromStdString(failed.message())));
  return Status::success();
}

Status restoreServerRegister(const ProgramDir &dir, const QString &source) {
  if (auto s = checkRegister(source); !s)
    return s;
  auto server = Connection::open(dir, schema::file::Subjects);
  if (!server)
    return server.failure();
  auto file = Connection::openFile(source);
  if (!file)
    return file.failure();
  Transaction tx(**server);
  if (!tx.begun())
    return tx.begun();
  if (auto s = nameChange(**server, QStringLiteral("restoring a backup")); !s)
    return s;
  const QStringList tables = tablesOfDataFile(schema::file::Subjects);
  // Other workstations read on meanwhile; a change of theirs waits, and is told the register is
  // busy, rather than landing in a half-replaced table.
  QStringList names;
  for (const QString &table : tables)
    names << quoted(table);
  if (auto s = execute(**server, QStringLiteral("LOCK TABLE ") + names.join(QLatin1Char(',')) +
                                     QStringLiteral(" IN EXCLUSIVE MODE"));
      !s)
    return s;
  for (const QString &table : tables) {
    auto read = selectAll(**file, table);
    if (!read)
      return Failure(QStringLiteral("%1: %2").arg(source, read.error()));
    QList<Row> rows;
    rows.reserve(read->size());
    for (const Row &r : *read)
      rows << canonical(table, r);
    if (auto s = execute(**server, QStringLiteral("DELETE FROM ") + quoted(table)); !s)
      return s;
    if (auto s = writeRowsWithIds(**server, table, rows); !s)
      return s;
    auto n = rowCount(**server, table);
    if (!n)
      return n.failure();
    if (*n != rows.size())
      return Status::failure(QStringLiteral("%1 on the server holds %2 rows after the restore, the backup %3; nothing "
                                            "was changed")
                                 .arg(table)
                                 .arg(*n)
                                 .arg(rows.size()));
  }
  return tx.commit();
}

} // namespace vorp::store
