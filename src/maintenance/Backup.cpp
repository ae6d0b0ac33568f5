#include "maintenance/Backup.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "calendar/PersianDate.h"
#include "maintenance/Texts.h"
#include "store/Administrations.h"
#include "store/Backup.h"
#include "store/FolderLock.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

namespace vorp::maintenance {
namespace {

using store::safetyCopyStem;

const QRegularExpression &safetyCopyPattern() {
  static const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(safetyCopyStem()) +
                                     QStringLiteral("(\\d{8}-\\d{6})(?:-(\\d+))?") +
                                     QRegularExpression::escape(t(texts::BackupExtension)) + QStringLiteral("$"));
  return re;
}

// Takes a safety copy name no file has yet. The copy is made under that name with
// store::UnfinishedSuffix after it, and that file is created empty at once (create-new), so that
// not even a program outside ours can take the name between the choice and the copy.
Result<QString> reserveSafetyCopy(const ProgramDir &dir, const QDateTime &when) {
  for (int n = 1; n < 10000; ++n) {
    const QString path = dir.file(safetyCopyName(when, n));
    if (QFileInfo::exists(path))
      continue;
    const QString unfinished = path + QLatin1String(store::UnfinishedSuffix);
    QFile f(unfinished);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return path;
    if (!QFileInfo::exists(unfinished))
      return Result<QString>::failure(QStringLiteral("%1: %2").arg(unfinished, f.errorString()));
  }
  return Result<QString>::failure(QStringLiteral("no free name for a safety copy in %1").arg(dir.path()));
}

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
  if (auto s = store::refuseProgramFile(dir, target); !s)
    return s;
  return store::backupRegister(dir, target, progress);
}

Status checkSubjectDatabase(const QString &path) { return store::checkRegister(path); }

QString safetyCopyName(const QDateTime &when, int number) {
  QString name = safetyCopyStem() + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (number > 1)
    name += QStringLiteral("-%1").arg(number);
  return name + t(texts::BackupExtension);
}

QList<SafetyCopy> safetyCopies(const ProgramDir &dir) {
  QList<SafetyCopy> copies;
  const QFileInfoList files = QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo &f : files) {
    const auto m = safetyCopyPattern().match(f.fileName());
    if (!m.hasMatch())
      continue;
    QDateTime when = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    if (!when.isValid())
      when = f.lastModified();
    copies.append({f.fileName(), when, f.size()});
  }
  // Newest first; copies of the same second in the order they were made.
  std::stable_sort(copies.begin(), copies.end(), [](const SafetyCopy &a, const SafetyCopy &b) {
    if (a.when != b.when)
      return a.when > b.when;
    const auto number = [](const QString &name) { return safetyCopyPattern().match(name).captured(2).toInt(); };
    return number(a.name) > number(b.name);
  });
  return copies;
}

Status deleteSafetyCopies(const ProgramDir &dir, const QStringList &names) {
  QStringList failed;
  for (const QString &name : names) {
    // Only a safety copy's own name, in the program folder: never a path, never another file.
    if (!safetyCopyPattern().match(name).hasMatch()) {
      failed << QStringLiteral("%1: not a safety copy").arg(name);
      continue;
    }
    QFile f(dir.file(name));
    if (!f.remove())
      failed << QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
  }
  if (!failed.isEmpty())
    return Status::failure(failed.join(QLatin1Char('\n')));
  return Status::success();
}

RestoreOutcome restoreDatabase(const ProgramDir &dir, const QString &source, const CopyProgress &progress) {
  return store::restoreRegister(
      dir, source, [&dir] { return reserveSafetyCopy(dir, Clock::now()); }, progress);
}

Result<QString> deleteAdministrationKeepingCopy(const ProgramDir &dir, const QString &code, int id) {
  using R = Result<QString>;
  // Held as a restore holds it: the unfinished copy being made is not taken for a killed
  // operation's leftover by a program starting meanwhile.
  store::FolderLock lock(dir.path(), QStringLiteral("a deletion"), store::FolderLock::Share::WithOwnProcess,
                         store::FolderLock::Kind::Operation, store::FolderLock::Wait::WhileWorking);
  if (!lock.acquired())
    return R(lock.failure());
  auto reserved = reserveSafetyCopy(dir, Clock::now());
  if (!reserved)
    return reserved.failure();
  const QString unfinished = *reserved + QLatin1String(store::UnfinishedSuffix);
  bool deleted = false;
  const auto leaveNoCopy = qScopeGuard([&] {
    if (!deleted)
      QFile::remove(unfinished);
  });
  if (auto s = store::backupRegister(dir, unfinished); !s)
    return s.failure();
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  if (auto s = store::deleteAdministration(*conn.value(), code, id); !s)
    return s.failure();
  deleted = true;
  // Deleted: the copy keeps what was deleted, under its own name (or, should the rename fail, under
  // the unfinished one, which is then what is said).
  return R(QFile::rename(unfinished, *reserved) ? *reserved : unfinished);
}

} // namespace vorp::maintenance
