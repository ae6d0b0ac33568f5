#include "maintenance/Backup.h"
#include "calendar/PersianDate.h"
#include "maintenance/Texts.h"
#include "base/Clock.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlAccess.h" // until backup and restore speak through store operations of their own

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <filesystem>
#include <system_error>

namespace vorp::maintenance {
namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

QString describe(const QSqlError &e) {
  const QString s = e.text().trimmed();
  return s.isEmpty() ? QStringLiteral("unknown database error") : s;
}

// Runs one statement on a connection; the error text names the database problem.
Status exec(QSqlDatabase db, const QString &sql) {
  QSqlQuery q(db);
  if (!q.exec(sql))
    return Status::failure(describe(q.lastError()));
  while (q.next()) {
  }
  return Status::success();
}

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

QString subjectsPath(const ProgramDir &dir) { return dir.file(QString::fromLatin1(schema::file::Subjects)); }

} // namespace

QString defaultBackupFolder(const ProgramDir &dir) { return dir.file(t(texts::BackupFolder)); }

Status ensureBackupFolder(const ProgramDir &dir) {
  const QString folder = defaultBackupFolder(dir);
  if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
    return Status::success();
  return Status::failure(QStringLiteral("cannot create the folder %1").arg(folder));
}

QString backupTimeText(const QTime &time) { return QLocale::c().toString(time, t(texts::BackupTimeFormat)); }

QString defaultBackupName(const QDate &date, const QTime &time) {
  return t(texts::BackupNameStart) + t(texts::BackupNameOnDate) + calendar::persianDate(date, 4) +
         t(texts::BackupNameAtHour) + backupTimeText(time) + t(texts::BackupNameClose) + t(texts::BackupExtension);
}

Status backupDatabase(const ProgramDir &dir, const QString &target, const CopyProgress &progress) {
  auto conn = store::Connection::open(dir, QString::fromLatin1(schema::file::Subjects));
  if (!conn)
    return conn.status();
  QSqlDatabase db = store::sqlDatabase(**conn);
  // A read transaction: once the first read has taken the shared lock, no other connection can
  // commit until we end it, and reading first rolls back a journal a crash may have left behind.
  if (auto s = exec(db, QStringLiteral("BEGIN")); !s)
    return s;
  if (auto s = exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master")); !s) {
    exec(db, QStringLiteral("ROLLBACK"));
    return s;
  }
  const Status copied = copyFile(subjectsPath(dir), target, progress);
  exec(db, QStringLiteral("ROLLBACK"));
  return copied;
}

Status checkSubjectDatabase(const QString &path) {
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
  QStringList tables;
  {
    QSqlQuery q(conn.db());
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
      return Status::failure(QStringLiteral("%1: %2").arg(path, describe(q.lastError())));
    while (q.next())
      tables << q.value(0).toString();
  }
  for (const char *table : {schema::table::IDE, schema::table::Answer, schema::table::Activity, schema::table::QUS}) {
    if (!tables.contains(QLatin1String(table), Qt::CaseInsensitive))
      return Status::failure(QStringLiteral("%1 has no table %2: it is not a subject database").arg(path, table));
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

QString safetyCopyName(const QDateTime &when) {
  return QFileInfo(QString::fromLatin1(schema::file::Subjects)).completeBaseName() +
         QStringLiteral("-before-restore-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
         t(texts::BackupExtension);
}

RestoreOutcome restoreDatabase(const ProgramDir &dir, const QString &source, const CopyProgress &progress) {
  using F = RestoreOutcome::Failure;
  RestoreOutcome out;
  auto fail = [&out](F f, const QString &e) {
    out.failure = f;
    out.error = e;
    out.safetyCopy.clear();
    return out;
  };
  if (auto s = checkSubjectDatabase(source); !s)
    return fail(F::NotSubjectDatabase, s.error());

  const QString database = subjectsPath(dir);
  // The new file is put together beside the database, so that the final rename stays on one disk.
  const QString staged = database + QStringLiteral(".restoring");
  struct RemoveStaged {
    QString path;
    ~RemoveStaged() { QFile::remove(path); }
  } removeStaged{staged};
  if (auto s = copyFile(source, staged, progress); !s)
    return fail(F::CopyFailed, s.error());
  // What lies beside the database now is what will replace it: check those bytes, not the source's.
  if (auto s = checkSubjectDatabase(staged); !s)
    return fail(F::NotSubjectDatabase, s.error());

  if (!QFileInfo::exists(database)) {
    if (auto s = renameOver(staged, database); !s)
      return fail(F::CopyFailed, s.error());
    return out;
  }

  auto conn = store::Connection::openFile(database);
  if (!conn)
    return fail(F::DatabaseInUse, conn.error());
  QSqlDatabase db = store::sqlDatabase(**conn);
  // Nobody reads or writes the database between the safety copy and the rename.
  if (auto s = exec(db, QStringLiteral("BEGIN EXCLUSIVE")); !s)
    return fail(F::DatabaseInUse, s.error());
  struct EndTransaction {
    QSqlDatabase db;
    ~EndTransaction() { exec(db, QStringLiteral("ROLLBACK")); }
  } endTransaction{db};
  if (auto s = exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master")); !s)
    return fail(F::DatabaseInUse, s.error());

  const QString safety = dir.file(safetyCopyName(Clock::now()));
  if (auto s = copyFile(database, safety); !s)
    return fail(F::CopyFailed, s.error());
  if (auto s = renameOver(staged, database); !s)
    return fail(F::CopyFailed, s.error());
  out.safetyCopy = safety;
  return out;
}

} // namespace vorp::maintenance
