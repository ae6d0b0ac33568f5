#include "store/RegisterBackup.h"
#include "store/Audit.h"
#include "store/AuditAnchor.h"
#include "store/Backup.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Deidentified.h"
#include "store/FolderLock.h"
#include "store/ProgramFiles.h"
#include "store/RegisterAddress.h"
#include "store/Schema.h"
#include "store/ServerMigration.h"
#include "store/SqlAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorp::store {
namespace {

QString subjectsPath(const ProgramDir &dir) { return dir.file(QString::fromLatin1(schema::file::Subjects)); }

QString megabytes(qint64 bytes) {
  return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Bytes free on the disk of `folder`, or -1 when the system does not say.
qint64 freeSpace(const QString &folder) {
  const QStorageInfo info(folder);
  return info.isValid() && info.isReady() ? info.bytesAvailable() : -1;
}

using F = RestoreOutcome::Failure;

RestoreOutcome failed(F f, vorp::Failure why) {
  RestoreOutcome out;
  out.failure = f;
  out.status = std::move(why);
  return out;
}

RestoreOutcome restoreOnServer(const ProgramDir &dir, const QString &source, const SafetyCopyReservation &reserve) {
  if (auto s = checkRegister(source); !s)
    return failed(F::NotSubjectDatabase, s.failure());
  // The register as it was is kept in the folder as a backup file first; it takes its own name
  // once the server has the restored register (one killed before leaves only an unfinished copy).
  auto reserved = reserve();
  if (!reserved)
    return failed(F::SafetyCopyFailed, reserved.failure());
  const QString unfinished = *reserved + QLatin1String(UnfinishedSuffix);
  struct RemoveUnfinished {
    QString path;
    ~RemoveUnfinished() {
      if (!path.isEmpty())
        QFile::remove(path);
    }
  } removeUnfinished{unfinished};
  if (auto s = backupServerRegister(dir, unfinished); !s)
    return failed(F::SafetyCopyFailed, s.failure());
  if (auto s = restoreServerRegister(dir, source); !s)
    return failed(s.busy() ? F::DatabaseInUse : F::CopyFailed, s.failure()); // unchanged: no copy needed
  // The register was replaced: its copy stays whatever happens to the rename (one that fails
  // leaves it under the unfinished name, which is then said).
  removeUnfinished.path.clear();
  RestoreOutcome out;
  out.safetyCopy = QFile::rename(unfinished, *reserved) ? *reserved : unfinished;
  return out;
}

// Gives `file` the access `model` has (its mode, owner and group on Unix), so that a register put in
// place of another is readable by exactly whom the one it replaces was. Nothing to do when there is
// no model. (On Windows both take the access list of the folder they lie in.)
Status takeAccessOf(const QString &model, const QString &file) {
#ifdef Q_OS_WIN
  Q_UNUSED(model);
  Q_UNUSED(file);
  return Status::success();
#else
  struct stat was;
  if (::stat(QFile::encodeName(model).constData(), &was) != 0)
    return Status::success();
  const QByteArray path = QFile::encodeName(file);
  // The owner first: a change of owner may clear the set-id bits the mode then gives back. Only
  // root may give a file away; anyone else keeps the register's group where the system allows it.
  if (::chown(path.constData(), ::geteuid() == 0 ? was.st_uid : uid_t(-1), was.st_gid) != 0 && ::geteuid() == 0)
    return Status::failure(QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
  if (::chmod(path.constData(), was.st_mode & 07777) != 0)
    return Status::failure(QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
  return Status::success();
#endif
}

// A folder's trail lives in its file, so the restored file brings the backup's trail: it says, as
// its next entry, that it was restored (the entries made since the backup stay in the safety copy of
// the register it replaces). A backup made before the trail gets the trail first. The file is
// closed again before it is renamed into place.
// The register's pseudonyms' key goes with it into the restored file: a child's pseudonym stays
// what the clinic's earlier research exports gave it.
Status recordRestoreIn(const QString &staged, const QString &current) {
  auto c = Connection::openFile(staged);
  if (!c)
    return c.status();
  if (auto s = addLaterTables(**c, QLatin1String(schema::file::Subjects)); !s)
    return s;
  if (auto s = ensureFolderTrail(**c); !s)
    return s;
  // The head a backup carries is the backup's, not the register's it becomes.
  if (auto s = dropBackupAnchor(**c); !s)
    return s;
  if (QFileInfo::exists(current)) {
    auto was = Connection::openFile(current);
    if (!was)
      return was.status();
    if (auto s = carryPseudonymKey(**was, **c); !s)
      return s;
  }
  return recordAudit(**c, AuditedAction::Restore);
}

RestoreOutcome restoreInFolder(const ProgramDir &dir, const QString &source, const SafetyCopyReservation &reserve,
                               const CopyProgress &progress) {
  if (auto s = checkRegister(source); !s)
    return failed(F::NotSubjectDatabase, s.failure());

  const QString database = subjectsPath(dir);
  // Room for the restored file and for the safety copy, before anything is written.
  const qint64 free = freeSpace(dir.path());
  const qint64 incoming = QFileInfo(source).size();
  const qint64 current = QFileInfo::exists(database) ? QFileInfo(database).size() : 0;
  if (free >= 0 && free < incoming)
    return failed(F::CopyFailed,
                  vorp::Failure(QStringLiteral("%1: not enough free space for the restored file (%2 needed, %3 free)")
                                    .arg(dir.path(), megabytes(incoming), megabytes(free))));
  if (free >= 0 && free < incoming + current)
    return failed(F::SafetyCopyFailed,
                  vorp::Failure(QStringLiteral("%1: not enough free space for a safety copy of the current database "
                                               "(%2 needed, %3 free)")
                                    .arg(dir.path(), megabytes(incoming + current), megabytes(free))));

  // The new file is put together beside the database, so that the final rename stays on one disk.
  const QString staged = database + QStringLiteral(".restoring");
  struct RemoveStaged {
    QString path;
    ~RemoveStaged() { QFile::remove(path); }
  } removeStaged{staged};
  // Owner-only from its first byte, as every copy of the register; it takes the register's own
  // access below, once it is whole.
  if (auto s = copyWholeFile(source, staged, progress, FileAccess::OwnerOnly); !s)
    return failed(F::CopyFailed, s.failure());
  if (auto s = takeAccessOf(database, staged); !s)
    return failed(F::CopyFailed, s.failure());
  // What lies beside the database now is what will replace it: check those bytes, not the source's.
  if (auto s = checkRegister(staged); !s)
    return failed(F::NotSubjectDatabase, s.failure());
  if (auto s = recordRestoreIn(staged, database); !s)
    return failed(F::CopyFailed, s.failure());

  QString safety;
  if (QFileInfo::exists(database)) {
    auto reserved = reserve();
    if (!reserved)
      return failed(F::SafetyCopyFailed, reserved.failure());
    safety = *reserved;
  }
  const ReplaceOutcome replaced = replaceRegister(database, staged, safety);
  // (A register that was not replaced leaves no copy: replaceRegister removes what it made.)
  using RF = ReplaceOutcome::Failure;
  switch (replaced.failure) {
  case RF::None: {
    RestoreOutcome out;
    out.safetyCopy = safety;
    return out;
  }
  case RF::InUse:
    return failed(F::DatabaseInUse, replaced.status.failure());
  case RF::KeepFailed:
    return failed(F::SafetyCopyFailed, replaced.status.failure());
  case RF::ReplaceFailed:
    return failed(F::CopyFailed, replaced.status.failure());
  }
  return RestoreOutcome{};
}

} // namespace

Status backupRegister(const ProgramDir &dir, const QString &target, const CopyProgress &progress) {
  if (RegisterAddress::onServer(dir)) {
    Status made = backupServerRegister(dir, target);
    if (made)
      anchorAuditHead(dir);
    return made;
  }
  // Recorded once the copy is whole (a backup that failed changed nothing), so the copy is the
  // register as it stood, and before the copy takes its name: a backup the trail cannot name is not
  // kept, and one killed in between leaves no backup behind its entry's back.
  if (auto s = copyRegister(subjectsPath(dir), target, progress,
                            [&]() -> Status {
                              auto c = Connection::open(dir, QLatin1String(schema::file::Subjects));
                              Status recorded = c ? recordAudit(**c, AuditedAction::Backup) : c.status();
                              if (!recorded)
                                return Failure(
                                    QStringLiteral("the backup was not kept: the audit trail could not record it: %1")
                                        .arg(recorded.error()),
                                    recorded.failure().kind());
                              return Status::success();
                            });
      !s)
    return s;
  // (The copy carries the trail's head as it stood: its own, in the register's file.) This
  // workstation's anchor follows the register's head (an anchor that cannot be kept leaves the
  // backup as good as it is).
  if (auto c = Connection::open(dir, QLatin1String(schema::file::Subjects)))
    anchorAuditHead(**c);
  return Status::success();
}

RestoreOutcome restoreRegister(const ProgramDir &dir, const QString &source, const SafetyCopyReservation &reserve,
                               const CopyProgress &progress) {
  // Held until the end: no program opens the folder while its register is being replaced, and
  // the safety copy made in it is not taken for an interrupted one's leftover.
  FolderLock lock(dir.path(), QStringLiteral("a restore"), FolderLock::Share::WithOwnProcess,
                  FolderLock::Kind::Operation, FolderLock::Wait::WhileWorking);
  if (!lock.acquired())
    return failed(F::FolderInUse, lock.failure());
  if (RegisterAddress::onServer(dir))
    return restoreOnServer(dir, source, reserve);
  RestoreOutcome restored = restoreInFolder(dir, source, reserve, progress);
  // The folder's trail is now the backup's: this workstation's anchor starts again from its head
  // (the trail replaced, and what anchored it, stay in the safety copy).
  if (restored.ok())
    if (auto c = Connection::open(dir, QLatin1String(schema::file::Subjects)))
      if (auto head = auditHead(**c))
        keepWorkstationAnchor(**c, *head, true);
  return restored;
}

} // namespace vorp::store
