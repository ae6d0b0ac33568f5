#include "store/Backup.h"
#include "store/Database.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <filesystem>
#include <functional>
#include <system_error>

namespace vorp::store {
namespace {

QString describe(const QSqlError &e) {
  const QString s = e.text().trimmed();
  return s.isEmpty() ? QStringLiteral("unknown database error") : s;
}

// Runs one statement on a connection and reads what it returns; the error names the problem.
Status exec(QSqlDatabase db, const QString &sql) {
  QSqlQuery q(db);
  if (!q.exec(sql))
    return Status::failure(describe(q.lastError()));
  while (q.next()) {
  }
  return Status::success();
}

// Takes the shared lock of a read (rolling back a crash's journal first) inside an open transaction.
Status readSomething(QSqlDatabase db) { return exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master")); }

std::filesystem::path fsPath(const QString &s) {
#ifdef Q_OS_WIN
  return std::filesystem::path(s.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(s).toStdString());
#endif
}

// Replaces `target` with `source` in one step (the old target stays whole if this fails).
Status renameOver(const QString &source, const QString &target) {
  std::error_code ec;
  std::filesystem::rename(fsPath(source), fsPath(target), ec);
  if (ec)
    return Status::failure(QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(ec.message())));
  return Status::success();
}

// A file's length and the first 100 bytes, SQLite's header: it holds the change counter, which
// every commit moves on.
struct Fingerprint {
  qint64 size = -1;
  QByteArray header;
  bool operator==(const Fingerprint &) const = default;
};
Fingerprint fingerprint(QFile &f) {
  if (!f.isOpen() || !f.seek(0))
    return {};
  return {f.size(), f.read(100)};
}
Fingerprint fingerprint(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return fingerprint(f);
}

// The register opened for reading before its SQLite lock is taken, and closed only after the lock
// is given up: the system drops all of a process's locks on a file when any of its descriptors of
// that file is closed, so a file opened and closed inside the transaction would let writers in.
struct RegisterBytes {
  QFile file;
  explicit RegisterBytes(const QString &path) : file(path) { file.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  Status status() const {
    return file.isOpen() ? Status::success()
                         : Status::failure(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
  }
};

// A read-only connection of its own, removed again when it goes out of scope.
class ReadOnlyConnection {
public:
  explicit ReadOnlyConnection(const QString &path) {
    static QAtomicInteger<quint64> counter;
    m_name = QStringLiteral("vorp-check-%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
      m_error = describe(db.lastError());
  }
  ~ReadOnlyConnection() {
    {
      QSqlDatabase db = QSqlDatabase::database(m_name, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
  }
  QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
  QString error() const { return m_error; }

private:
  QString m_name;
  QString m_error;
};

// The columns of `table` in the database, or an error.
Result<QStringList> columnsOf(QSqlDatabase db, const char *table) {
  QSqlQuery q(db);
  // The name comes from the schema header, never from the file: PRAGMA takes no bound parameter.
  if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(table))))
    return Result<QStringList>::failure(describe(q.lastError()));
  QStringList names;
  while (q.next())
    names << q.value(1).toString();
  return names;
}

} // namespace

Status copyRegister(const QString &database, const QString &target, const CopyProgress &progress,
                    const std::function<Status()> &beforeKept) {
  // Copying the register onto itself would swap the file out from under every program that has it
  // open: their later writes would go to a file no longer there.
  if (QFileInfo(target).exists() && QFileInfo(target).canonicalFilePath() == QFileInfo(database).canonicalFilePath())
    return Status::failure(QStringLiteral("%1 is the register itself").arg(target));
  auto conn = Connection::openFile(database);
  if (!conn)
    return conn.status();
  RegisterBytes bytes(database); // closed after the transaction below has ended
  if (auto s = bytes.status(); !s)
    return s;
  QSqlDatabase db = sqlDatabase(**conn);
  // A read transaction: once the first read has taken the shared lock, no other connection can
  // commit until we end it, and reading first rolls back a journal a crash may have left behind.
  if (auto s = exec(db, QStringLiteral("BEGIN")); !s)
    return s;
  struct EndTransaction {
    QSqlDatabase db;
    ~EndTransaction() { exec(db, QStringLiteral("ROLLBACK")); }
  } endTransaction{db};
  if (auto s = readSomething(db); !s)
    return s;
  const Fingerprint before = fingerprint(bytes.file);
  // A program that writes without taking SQLite's locks would still have moved the header's
  // change counter or the length on.
  const auto unchanged = [&]() -> Status {
    if (fingerprint(bytes.file) != before)
      return Status::failure(
          QStringLiteral("%1 changed while it was copied; %2 is not a usable backup").arg(database, target));
    return Status::success();
  };
  // Once the copy is whole, the read ends (a writer, the caller's included, may then commit) and
  // the caller has its say before the copy is kept.
  const auto whole = [&]() -> Status {
    if (auto s = unchanged(); !s)
      return s;
    if (!beforeKept)
      return Status::success();
    exec(db, QStringLiteral("ROLLBACK"));
    return beforeKept();
  };
  if (auto s = copyOpenFile(bytes.file, target, progress, FileAccess::OwnerOnly, whole); !s)
    return s;
  // The copy must be what was read.
  if (!beforeKept)
    if (auto s = unchanged(); !s)
      return s;
  if (fingerprint(target) != before)
    return Status::failure(QStringLiteral("%1: the copy does not match %2").arg(target, database));
  return Status::success();
}

Status checkRegister(const QString &path) {
  const QFileInfo info(path);
  if (!info.exists())
    return Status::failure(QStringLiteral("%1 does not exist").arg(path));
  if (!info.isFile())
    return Status::failure(QStringLiteral("%1 is not a file").arg(path));
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
      return Status::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
      return Status::failure(QStringLiteral("%1 is not a database file").arg(path));
  }
  ReadOnlyConnection conn(path);
  if (!conn.error().isEmpty())
    return Status::failure(QStringLiteral("%1: %2").arg(path, conn.error()));
  // Every column the program reads must be there: a table of the right name with other columns
  // would be taken in and leave every subject unfindable afterwards.
  for (const char *table :
       {schema::table::Subject, schema::table::Answer, schema::table::Activity, schema::table::Question}) {
    auto columns = columnsOf(conn.db(), table);
    if (!columns)
      return columns.failure().withContext(path);
    if (columns->isEmpty())
      return Status::failure(QStringLiteral("%1 has no table %2: it is not a subject database").arg(path, table));
    QStringList missing;
    for (const QString &field : schema::fieldsOf(QLatin1String(table)))
      if (!columns->contains(field, Qt::CaseInsensitive))
        missing << field;
    if (!missing.isEmpty())
      return Status::failure(QStringLiteral("%1: the table %2 lacks the columns %3: it is not a subject database")
                                 .arg(path, table, missing.join(QStringLiteral(", "))));
  }
  {
    QSqlQuery q(conn.db());
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
      return Status::failure(QStringLiteral("%1: %2").arg(path, describe(q.lastError())));
    const QString verdict = q.value(0).toString();
    if (verdict != QLatin1String("ok"))
      return Status::failure(QStringLiteral("%1 is damaged: %2").arg(path, verdict));
  }
  return Status::success();
}

namespace {
// Holds the register under an exclusive transaction, copies it aside when asked, and runs `held`
// with the register's bytes still open; the transaction ends and the file closes after it.
// Nobody reads or writes the register between the copy kept aside and what `held` does.
ReplaceOutcome underExclusiveHold(const QString &database, const QString &keepCurrentAs,
                                  const std::function<ReplaceOutcome(QFile &)> &held) {
  using F = ReplaceOutcome::Failure;
  auto fail = [](F f, vorp::Failure why) { return ReplaceOutcome{f, std::move(why)}; };
  auto conn = Connection::openFile(database);
  if (!conn)
    return fail(F::InUse, conn.failure());
  RegisterBytes bytes(database); // closed after the transaction below has ended
  if (auto s = bytes.status(); !s)
    return fail(F::KeepFailed, s.failure());
  QSqlDatabase db = sqlDatabase(**conn);
  if (auto s = exec(db, QStringLiteral("BEGIN EXCLUSIVE")); !s)
    return fail(F::InUse, s.failure());
  struct EndTransaction {
    QSqlDatabase db;
    ~EndTransaction() { exec(db, QStringLiteral("ROLLBACK")); }
  } endTransaction{db};
  if (auto s = readSomething(db); !s)
    return fail(F::InUse, s.failure());
  if (!keepCurrentAs.isEmpty())
    if (auto s = copyOpenFile(bytes.file, keepCurrentAs, {}, FileAccess::OwnerOnly); !s)
      return fail(F::KeepFailed, s.failure());
  return held(bytes.file);
}
} // namespace

ReplaceOutcome replaceRegister(const QString &database, const QString &replacement, const QString &keepCurrentAs) {
  using F = ReplaceOutcome::Failure;
  auto fail = [](F f, vorp::Failure why) { return ReplaceOutcome{f, std::move(why)}; };
  // The copy is made under the name that says it is unfinished and takes its own name only at the
  // last moment before the register is replaced: a restore killed or refused before that leaves
  // at most a copy that the next program on the folder knows to remove.
  const QString unfinished = keepCurrentAs.isEmpty() ? QString() : keepCurrentAs + QLatin1String(UnfinishedSuffix);
  struct RemoveUnfinished {
    QString path;
    ~RemoveUnfinished() {
      if (!path.isEmpty())
        QFile::remove(path);
    }
  } removeUnfinished{unfinished};
  auto rename = [&]() -> ReplaceOutcome {
    // QFile::rename never replaces a file that has taken the name meanwhile.
    if (!unfinished.isEmpty() && !QFile::rename(unfinished, keepCurrentAs))
      return fail(F::KeepFailed,
                  vorp::Failure(QStringLiteral("%1: the safety copy could not take its name").arg(keepCurrentAs)));
    if (auto s = renameOver(replacement, database); !s) {
      if (!keepCurrentAs.isEmpty())
        QFile::remove(keepCurrentAs); // the register is as it was: its copy is not needed
      return fail(F::ReplaceFailed, s.failure());
    }
    return {};
  };
  if (!QFileInfo::exists(database)) { // nothing to keep
    if (auto s = renameOver(replacement, database); !s)
      return fail(F::ReplaceFailed, s.failure());
    return {};
  }
#ifdef Q_OS_WIN
  // Windows renames no file over one that is open (SQLite opens its files without the sharing that
  // would allow it): the register is copied aside under the hold, closed, checked to be still the
  // file that was copied, and only then replaced. The folder lock the caller holds keeps the
  // program's own processes out of the register meanwhile.
  Fingerprint copied;
  if (auto held = underExclusiveHold(database, unfinished,
                                     [&](QFile &f) {
                                       copied = fingerprint(f);
                                       return ReplaceOutcome{};
                                     });
      !held.ok())
    return held;
  if (!(fingerprint(database) == copied))
    return fail(F::InUse, vorp::Failure(QStringLiteral("%1 was written to while it was being replaced; nothing was "
                                                       "changed")
                                            .arg(database)));
  return rename();
#else
  return underExclusiveHold(database, unfinished, [&](QFile &) { return rename(); });
#endif
}

} // namespace vorp::store
