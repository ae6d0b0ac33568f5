#include "store/ServerMigration.h"
#include "store/Audit.h"
#include "store/AuditAnchor.h"
#include "store/Backup.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Engine.h"
#include "store/RegisterAddress.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/SqlAccess.h"

#include <QFile>
#include <QUuid>
#include <filesystem>
#include <optional>

namespace vorp::store {

namespace {

QString quoted(const QString &identifier) { return quotedIdentifier(identifier); }

// Planner statistics for the tables just filled: without them the server guesses, and a guess on a
// long table can turn a read of seconds into one of minutes. The answers and activities are only
// ever looked up by ID and code: their hundred-odd value columns, which would take most of the
// time, are left to the server's own analysis later.
Status analyse(Connection &server, const QString &table) {
  const bool narrow = table == QLatin1String(schema::table::Answer) || table == QLatin1String(schema::table::Activity);
  return execute(server,
                 QStringLiteral("ANALYZE ") + quoted(table) +
                     (narrow ? QStringLiteral(" (%1, %2)").arg(quoted(schema::field::ID), quoted(schema::field::Code))
                             : QString()));
}

// The field that names a row of the table to a person (a subject's code, a question's or a norm
// line's number), or -1 where none does.
int codeIndex(const QString &table) {
  const QStringList fields = schema::fieldsOf(table);
  for (const char *name : {schema::field::Code, schema::field::QuestionItem})
    if (const qsizetype at = fields.indexOf(QLatin1String(name)); at >= 0)
      return int(at);
  return -1;
}

// A row of a table as a person finds it in the program.
QString rowName(const QString &table, qint64 row, const QString &code) {
  if (table == QLatin1String(schema::table::Subject) || table == QLatin1String(schema::table::Answer) ||
      table == QLatin1String(schema::table::Activity))
    return QStringLiteral("the subject with the code \"%1\"").arg(code);
  if (table == QLatin1String(schema::table::Question))
    return QStringLiteral("question %1").arg(code);
  return QStringLiteral("row %1").arg(row);
}

// How a clinician mends a value the server cannot hold.
QString mendOf(const QString &table) {
  if (table == QLatin1String(schema::table::Subject))
    return QStringLiteral("correct the subject's particulars in the edit window");
  if (table == QLatin1String(schema::table::Question))
    return QStringLiteral("correct the question's text in the questions window");
  return QStringLiteral("correct that value in the program");
}

// How many bytes of rows are compared at a time: each batch is held until the server has read it
// back, so a register of any size passes through in this much memory. It goes to the server in
// smaller pieces as it is read, so that the server writes while the file is read.
constexpr qsizetype BatchBytes = 4 << 20;
constexpr qsizetype SendBytes = 256 << 10;

// Copies one table of a file onto the server in place of the rows there, a batch of rows at a time:
// each batch is written through COPY, then read back through COPY (the rows after the last one read
// back, in insertion order) and compared line by line with what was read from the file. The
// table's statistics are gathered at the end. `file` is null where the file lacks the table: the
// server's table is left empty. `again` says what to do once a value the server cannot hold is
// mended. `throughOwner`: the table was emptied already, and is read back through the owner's
// function (a restore by a login that may not read it). The number of rows.
Result<qint64> copyTable(Connection *file, Connection &server, const QString &table, const QString &again,
                         bool throughOwner = false) {
  const QStringList fields = schema::fieldsOf(table);
  const int idAt = int(fields.indexOf(QLatin1String(schema::field::ID)));
  const int codeAt = codeIndex(table);
  if (!throughOwner)
    if (auto s = execute(server, QStringLiteral("DELETE FROM ") + quoted(table)); !s)
      return s.failure();
  if (!file)
    return 0;
  FileTableReader read(*file, table);
  if (!read.begun())
    return read.begun().failure().withContext(file->path());

  // A table's insertion order is its ID, which each line starts with, or else the server's own
  // order column, read back at the end of each line.
  QStringList cols;
  for (const QString &f : fields)
    cols << quoted(f);
  const QString key = quoted(idAt >= 0 ? QString::fromLatin1(schema::field::ID) : QString::fromLatin1(ServerRowOrder));
  const QString readBack =
      QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + (idAt >= 0 ? QString() : QLatin1Char(',') + key) +
      QStringLiteral(" FROM ") +
      (throughOwner ? QStringLiteral("vorp_register_rows(NULL::%1) t").arg(quoted(table)) : quoted(table));
  qint64 top = 0, rows = 0;
  std::optional<qint64> lastKey; // of the rows read back so far
  QByteArray batch;
  batch.reserve(BatchBytes + 64 * 1024);
  QList<qsizetype> ends;          // where each line of the batch ends (at its newline)
  std::optional<ServerCopy> copy; // the batch's, while it is being written
  qsizetype sent = 0;             // how much of the batch has gone to the server

  // Sends what the batch has gathered since the last time.
  auto send = [&]() -> Status {
    if (!copy) {
      copy.emplace(detail_state(server), table, fields);
      if (!copy->begun())
        return copy->begun().failure().withContext(QStringLiteral("cannot write %1").arg(table));
    }
    if (auto s = copy->add(QByteArrayView(batch).sliced(sent)); !s)
      return s.failure().withContext(QStringLiteral("cannot write %1").arg(table));
    sent = batch.size();
    return Status::success();
  };

  // The current row as the COPY line that writes it, which is also how the server reads it back.
  auto addLine = [&](qint64 row) -> Status {
    for (int i = 0; i < fields.size(); ++i) {
      if (i > 0)
        batch += '\t';
      const QByteArrayView v = read.value(i);
      if (i == idAt) {
        bool ok = false;
        const qint64 id = v.toLongLong(&ok);
        if (!ok || read.isNull(i))
          return Status::failure(
              QStringLiteral("a row of %1 has the ID \"%2\", which is not a number").arg(table, QString::fromUtf8(v)));
        top = std::max(top, id);
        batch += QByteArray::number(id);
        continue;
      }
      // A server's text cannot hold U+0000: the one value is named, with the way to mend it.
      if (v.contains('\0')) {
        const QString code = codeAt >= 0 ? QString::fromUtf8(read.value(codeAt)) : QString();
        return Status::failure(QStringLiteral("%1: %2 holds the character U+0000 (NUL) in the field %3, which a "
                                              "PostgreSQL server cannot store; %4, then %5")
                                   .arg(table, rowName(table, row, code), fields[i], mendOf(table), again));
      }
      appendCopyValue(batch, v.data(), v.size(), read.isNull(i));
    }
    batch += '\n';
    ends << batch.size();
    return Status::success();
  };

  // Writes the batch, reads the same rows back and compares them with it.
  auto flush = [&]() -> Status {
    if (ends.isEmpty())
      return Status::success();
    if (auto s = send(); !s)
      return s;
    const Status written = copy->finish();
    copy.reset();
    if (!written)
      return written.failure().withContext(QStringLiteral("cannot write %1").arg(table));
    const qint64 first = rows - ends.size() + 1; // the batch's first row of the table
    qsizetype at = 0;
    std::optional<Failure> differs;
    auto compared = serverCopyOut(
        detail_state(server),
        readBack + (lastKey ? QStringLiteral(" WHERE %1 > %2").arg(key).arg(*lastKey) : QString()) +
            QStringLiteral(" ORDER BY ") + key,
        [&](QByteArrayView got) {
          if (at >= ends.size()) {
            ++at;
            return false;
          }
          // The order column the server added at the end is the key; with an ID, the line starts with it.
          if (idAt < 0) {
            const qsizetype tab = got.lastIndexOf('\t');
            lastKey = got.sliced(tab + 1).toLongLong();
            got = got.first(tab);
          } else {
            lastKey = got.first(std::max<qsizetype>(0, got.indexOf('\t'))).toLongLong();
          }
          const qsizetype from = at == 0 ? 0 : ends[at - 1];
          const QByteArrayView mine = QByteArrayView(batch).sliced(from, ends[at] - from - 1);
          ++at;
          if (got == mine)
            return true;
          const QList<QByteArray> ours = mine.toByteArray().split('\t'), theirs = got.toByteArray().split('\t');
          qsizetype field = 0;
          while (field < ours.size() && field < theirs.size() && ours[field] == theirs[field])
            ++field;
          const QString code = codeAt >= 0 ? QString::fromUtf8(ours.value(codeAt)) : QString();
          differs = Failure(QStringLiteral("row %1 of %2 (%3) reads differently on the server in the field %4")
                                .arg(first + at - 1)
                                .arg(table, rowName(table, first + at - 1, code),
                                     field < fields.size() ? fields[field] : QStringLiteral("count")));
          return false;
        });
    if (!compared)
      return compared;
    if (differs)
      return *differs;
    if (at != ends.size())
      return Failure(QStringLiteral("%1 on the server holds %2 rows after the copy, the file %3")
                         .arg(table)
                         .arg(first - 1 + at)
                         .arg(rows));
    batch.resize(0);
    ends.clear();
    sent = 0;
    return Status::success();
  };

  for (;;) {
    auto more = read.next();
    if (!more)
      return more.failure().withContext(file->path());
    if (!*more)
      break;
    if (auto s = addLine(++rows); !s)
      return s.failure();
    if (batch.size() >= BatchBytes) {
      if (auto s = flush(); !s)
        return s.failure();
    } else if (batch.size() - sent >= SendBytes) {
      if (auto s = send(); !s)
        return s.failure();
    }
  }
  if (auto s = flush(); !s)
    return s.failure();
  // A file's counter follows the IDs written by itself; a server's is moved on here.
  if (idAt >= 0 && top > 0)
    if (auto s = detail::engine(detail_state(server)).moveIdCounterPast(table, top); !s)
      return s.failure();
  // (Gathered by the owner's function at the end where the owner's function emptied the table.)
  if (!throughOwner)
    if (auto s = analyse(server, table); !s)
      return s.failure();
  return rows;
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
          return Status::failure(
              QStringLiteral("a row of %1 has the ID \"%2\", which is not a number").arg(table, r.value(f)));
        top = std::max(top, id);
        binds << id;
      } else {
        binds << r.value(f);
      }
    }
    if (auto s = execute(c, insert, binds); !s)
      return s.failure().withContext(QStringLiteral("cannot write %1").arg(table));
  }
  // A file's counter follows the IDs written by itself; a server's is moved on here.
  if (withId && top > 0)
    if (auto s = detail::engine(detail_state(c)).moveIdCounterPast(table, top); !s)
      return s;
  return Status::success();
}

QString MigrationReport::summary() const {
  QString s = QStringLiteral("copied onto %1 and compared row by row:\n").arg(server);
  for (const MigratedTable &t : tables)
    s += QStringLiteral("  %1 %2: %3 rows\n").arg(t.file, t.table).arg(t.rows);
  return s;
}

bool movableToServer(const ProgramDir &dir) { return !RegisterAddress::onServer(dir); }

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
  if (auto present = tableExists(server, schema::table::Subject); !present) {
    return present.failure();
  } else if (*present) {
    auto n = rowCount(server, schema::table::Subject);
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
      if (laterTablesOf(file).contains(table))
        continue;
      auto present = tableExists(server, table);
      if (!present)
        return present.failure();
      if (!*present) {
        made = true;
        break;
      }
    }
    // Tables made here get their indexes once their rows are in: one sort per index is far quicker
    // than an index entry per row.
    QStringList indexes;
    if (made)
      for (const QString &stmt : schemaStatements(file, server)) {
        if (stmt.startsWith(QLatin1String("CREATE INDEX"))) {
          indexes << stmt;
          continue;
        }
        if (auto s = execute(server, stmt); !s)
          return s.failure().withContext(QLatin1String(file));
      }
    if (!made)
      if (auto s = addLaterTables(server, file); !s)
        return s.failure().withContext(QLatin1String(file));
    for (const QString &table : tables) {
      // A norms file converted from the earlier program has no facts table: its norms are the
      // clinic's own, and the server's table stays empty to say so.
      auto inFile = tableExists(**source, table);
      if (!inFile)
        return inFile.failure();
      auto rows = copyTable(*inFile ? source.value().get() : nullptr, server, table,
                            QStringLiteral("move the folder again; nothing was copied"));
      if (!rows)
        return Failure(rows.error().endsWith(QLatin1String("nothing was copied"))
                           ? rows.error()
                           : rows.error() + QStringLiteral("; nothing was copied"),
                       rows.failure().kind(), rows.holder());
      report.tables.append({QLatin1String(file), table, *rows});
    }
    for (const QString &stmt : std::as_const(indexes))
      if (auto s = execute(server, stmt); !s)
        return s.failure().withContext(QLatin1String(file));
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
    // Recorded before the copy is read: the snapshot that reads it writes nothing. The entry lets
    // this session read the whole register through the owner's function, which is how the
    // administrator, who reads no child's record, backs it up.
    if (auto s = recordAudit(**server, AuditedAction::Backup); !s)
      return s;
    auto throughOwner = queryRows(**server,
                                  QStringLiteral("SELECT to_regprocedure('vorp_register_rows(anyelement)') "
                                                 "IS NOT NULL"),
                                  {});
    if (!throughOwner)
      return throughOwner.status();
    const bool readThroughOwner = throughOwner->value(0).value(0) == QLatin1String("t");
    const ServerSnapshot snapshot(**server);
    if (!snapshot.begun())
      return snapshot.begun();
    Transaction tx(**file);
    if (!tx.begun())
      return tx.begun();
    for (const QString &table : tablesOfDataFile(schema::file::Subjects)) {
      // A register that has not yet been started by a program that makes the later tables has
      // nothing in them.
      auto onServer = tableExists(**server, table);
      if (!onServer)
        return onServer.status();
      if (!*onServer)
        continue;
      auto rows = readThroughOwner ? selectAllFrom(**server, table,
                                                   QStringLiteral("vorp_register_rows(NULL::%1)").arg(quoted(table)))
                                   : selectAll(**server, table);
      if (!rows)
        return rows.failure();
      // The new file's seed rows (the question placeholders) give way to the register's own.
      if (auto s = execute(**file, QStringLiteral("DELETE FROM ") + quoted(table)); !s)
        return s;
      if (auto s = writeRowsWithIds(**file, table, *rows); !s)
        return s.failure().withContext(staged);
    }
    // The trail's head as the snapshot holds it (with this backup's entry): a chain cut or written
    // anew later shows against it. A register whose owner has not started a program that keeps the
    // trail's anchors has none to give.
    if (auto head = auditHead(**server))
      if (auto s = writeBackupAnchor(**file, {target, auditRegisterIdentity(**server), *head}); !s)
        return s;
    if (auto s = tx.commit(); !s)
      return s;
  }
  // The file a restore will be given must pass the check a restore makes.
  if (auto s = checkRegister(staged); !s)
    return s;
  std::error_code failed;
  std::filesystem::rename(std::filesystem::path(staged.toStdU16String()),
                          std::filesystem::path(target.toStdU16String()), failed);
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
  if (auto s = addLaterTables(**server, schema::file::Subjects); !s)
    return s;
  const QStringList tables = tablesOfDataFile(schema::file::Subjects);
  // One entry in the audit trail for the whole restore, not one per row it writes. Other
  // workstations read on meanwhile; a change of theirs waits, and is told the register is busy,
  // rather than landing in a half-replaced table. Where the register keeps a trail, the owner's
  // function does both and empties the tables (the administrator restores without the right to
  // read or delete a child's record).
  auto throughOwner =
      queryRows(**server, QStringLiteral("SELECT to_regprocedure('vorp_restore_begin()') IS NOT NULL"), {});
  if (!throughOwner)
    return throughOwner.status();
  const bool byOwnerFunction = throughOwner->value(0).value(0) == QLatin1String("t");
  if (byOwnerFunction) {
    if (auto s = execute(**server, QStringLiteral("SELECT vorp_restore_begin()")); !s)
      return s;
  } else {
    QStringList names;
    for (const QString &table : tables)
      names << quoted(table);
    if (auto s = execute(**server, QStringLiteral("LOCK TABLE ") + names.join(QLatin1Char(',')) +
                                       QStringLiteral(" IN EXCLUSIVE MODE"));
        !s)
      return s;
  }
  for (const QString &table : tables) {
    // A backup made before a later table existed restores it empty.
    auto inFile = tableExists(**file, table);
    if (!inFile)
      return inFile.status();
    if (auto rows = copyTable(*inFile ? file.value().get() : nullptr, **server, table,
                              QStringLiteral("make the backup again; nothing was changed"), byOwnerFunction);
        !rows)
      return Failure(rows.error().endsWith(QLatin1String("nothing was changed"))
                         ? rows.error()
                         : QStringLiteral("%1; nothing was changed").arg(rows.error()),
                     rows.failure().kind(), rows.holder());
  }
  if (byOwnerFunction)
    if (auto s = execute(**server, QStringLiteral("SELECT vorp_restore_analyse()")); !s)
      return s;
  return tx.commit();
}

} // namespace vorp::store
