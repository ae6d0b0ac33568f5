#include "maintenance/Backup.h"
#include "calendar/PersianDate.h"
#include "maintenance/Texts.h"
#include "base/Clock.h"
#include "store/Backup.h"
#include "store/FolderLock.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"
#include "store/ServerMigration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>

namespace vorp::maintenance {
namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

QString subjectsPath(const ProgramDir &dir) { return dir.file(QString::fromLatin1(schema::file::Subjects)); }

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

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB"); }

// Bytes free on the disk of `folder`, or -1 when the system does not say.
qint64 freeSpace(const QString &folder) {
  const QStorageInfo info(folder);
  return info.isValid() && info.isReady() ? info.bytesAvailable() : -1;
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
  // A register on a server is written out as the same file, so that one backup serves both.
  if (dir.onServer())
    return store::backupServerRegister(dir, target);
  return store::copyRegister(subjectsPath(dir), target, progress);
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
  using F = RestoreOutcome::Failure;
  RestoreOutcome out;
  auto fail = [&out](F f, const QString &e) {
    out.failure = f;
    out.error = e;
    out.safetyCopy.clear();
    return out;
  };
  // Held until the end: no program opens the folder while its register is being replaced, and
  // the safety copy made in it is not taken for an interrupted one's leftover.
  store::FolderLock lock(dir.path(), QStringLiteral("a restore"), store::FolderLock::Share::WithOwnProcess,
                         store::FolderLock::Kind::Operation, store::FolderLock::Wait::WhileWorking);
  if (!lock.acquired())
    return fail(F::FolderInUse, lock.error());
  if (dir.onServer()) {
    if (auto s = checkSubjectDatabase(source); !s)
      return fail(F::NotSubjectDatabase, s.error());
    // The register as it was is kept in the folder as a backup file first; it takes its own name
    // once the server has the restored register (one killed before leaves only an unfinished copy).
    auto reserved = reserveSafetyCopy(dir, Clock::now());
    if (!reserved)
      return fail(F::SafetyCopyFailed, reserved.error());
    const QString unfinished = *reserved + QLatin1String(store::UnfinishedSuffix);
    struct RemoveUnfinished {
      QString path;
      ~RemoveUnfinished() { QFile::remove(path); }
    } removeUnfinished{unfinished};
    if (auto s = store::backupServerRegister(dir, unfinished); !s)
      return fail(F::SafetyCopyFailed, s.error());
    if (auto s = store::restoreServerRegister(dir, source); !s)
      return fail(s.busy() ? F::DatabaseInUse : F::CopyFailed, s.error()); // unchanged: no copy needed
    // The register was replaced: its copy stays whatever happens to the rename (one that fails
    // leaves it under the unfinished name, which is then said).
    removeUnfinished.path.clear();
    out.safetyCopy = QFile::rename(unfinished, *reserved) ? *reserved : unfinished;
    return out;
  }
  if (auto s = checkSubjectDatabase(source); !s)
    return fail(F::NotSubjectDatabase, s.error());

  const QString database = subjectsPath(dir);
  // Room for the restored file and for the safety copy, before anything is written.
  const qint64 free = freeSpace(dir.path());
  const qint64 incoming = QFileInfo(source).size();
  const qint64 current = QFileInfo::exists(database) ? QFileInfo(database).size() : 0;
  if (free >= 0 && free < incoming)
    return fail(F::CopyFailed, QStringLiteral("%1: not enough free space for the restored file (%2 needed, %3 free)")
                                   .arg(dir.path(), megabytes(incoming), megabytes(free)));
  if (free >= 0 && free < incoming + current)
    return fail(F::SafetyCopyFailed,
                QStringLiteral("%1: not enough free space for a safety copy of the current database (%2 needed, %3 free)")
                    .arg(dir.path(), megabytes(incoming + current), megabytes(free)));

  // The new file is put together beside the database, so that the final rename stays on one disk.
  const QString staged = database + QStringLiteral(".restoring");
  struct RemoveStaged {
    QString path;
    ~RemoveStaged() { QFile::remove(path); }
  } removeStaged{staged};
  if (auto s = copyWholeFile(source, staged, progress); !s)
    return fail(F::CopyFailed, s.error());
  // What lies beside the database now is what will replace it: check those bytes, not the source's.
  if (auto s = checkSubjectDatabase(staged); !s)
    return fail(F::NotSubjectDatabase, s.error());

  QString safety;
  if (QFileInfo::exists(database)) {
    auto reserved = reserveSafetyCopy(dir, Clock::now());
    if (!reserved)
      return fail(F::SafetyCopyFailed, reserved.error());
    safety = *reserved;
  }
  const store::ReplaceOutcome replaced = store::replaceRegister(database, staged, safety);
  // (A register that was not replaced leaves no copy: replaceRegister removes what it made.)
  using RF = store::ReplaceOutcome::Failure;
  switch (replaced.failure) {
  case RF::None:
    out.safetyCopy = safety;
    return out;
  case RF::InUse:
    return fail(F::DatabaseInUse, replaced.error);
  case RF::KeepFailed:
    return fail(F::SafetyCopyFailed, replaced.error);
  case RF::ReplaceFailed:
    return fail(F::CopyFailed, replaced.error);
  }
  return out;
}

} // namespace vorp::maintenance
