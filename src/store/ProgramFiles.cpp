/*
 * Lists the paths that belong to a program directory and refuses write targets that coincide with
 * any of them. programFiles builds the list from the directory's fixed names plus the safety
 * copies and skin files present now. refuseProgramFile compares a target against that list by file
 * identity, then catches names not yet on disk by their place and prefix, and finally checks the
 * command's other outputs.
 */
#include "store/ProgramFiles.h"
#include "base/FileIdentity.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"

#include <QDir>
#include <QFileInfo>

namespace vorp::store {

// completeBaseName drops only the last suffix, so a file named "a.b.db" yields
// "a.b-before-restore-".
QString safetyCopyStem() {
  return QFileInfo(QString::fromLatin1(schema::file::Subjects)).completeBaseName() + QStringLiteral("-before-restore-");
}

QStringList programFiles(const ProgramDir &dir) {
  QStringList files;
  for (const char *name : {schema::file::Subjects, schema::file::Settings, schema::file::Norms}) {
    const QString path = dir.file(QString::fromLatin1(name));
    files << path;
    // What SQLite keeps beside a database while it writes: replacing one loses or damages a commit.
    for (const char *companion : {"-journal", "-wal", "-shm"})
      files << path + QLatin1String(companion);
  }
  files << dir.logoFile() << dir.file(QString::fromLatin1(ConnectionFile)) << dir.file(QString::fromLatin1(LockFile))
        << dir.file(QString::fromLatin1(WorkstationFile))
        << dir.file(QString::fromLatin1(schema::file::Subjects) + QStringLiteral(".restoring"));
  const QDir folder(dir.path());
  // Safety copies are matched by pattern in the folder as it stands now, hidden ones included; one
  // made later is caught by the name check in refuseProgramFile instead.
  for (const QString &name : folder.entryList({safetyCopyStem() + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
    files << folder.filePath(name);
  const QDir skins(dir.skinDir());
  for (const QString &name : skins.entryList(QDir::Files | QDir::Hidden))
    files << skins.filePath(name);
  return files;
}

Status refuseProgramFile(const ProgramDir &dir, const QString &target, const QStringList &otherOutputs) {
  auto refuse = [&](const QString &what) {
    return Status::failure(QStringLiteral("%1 is %2; choose another file, nothing was written")
                               .arg(QDir::toNativeSeparators(target), what));
  };
  // An invalid directory has nothing to protect, so every target passes.
  if (!dir.isValid())
    return Status::success();
  for (const QString &file : programFiles(dir))
    if (sameFile(target, file))
      return refuse(QStringLiteral("the program's own file %1").arg(QFileInfo(file).fileName()));
  // A file not there yet is still one of the program's: a skin, a safety copy.
  if (placedIn(target, dir.skinDir()))
    return refuse(QStringLiteral("in the program's skin folder"));
  // The stem is compared without regard to case, so a target in the program folder whose name
  // spells the stem differently is still refused.
  if (const auto place = placeOf(target);
      place && placedIn(target, dir.path()) && place->name.startsWith(safetyCopyStem(), Qt::CaseInsensitive))
    return refuse(QStringLiteral("a safety copy of the register"));
  // Empty entries are skipped, so callers may pass output paths they have not set.
  for (const QString &other : otherOutputs)
    if (!other.isEmpty() && sameFile(target, other))
      return refuse(QStringLiteral("also %1, another file this command writes").arg(QDir::toNativeSeparators(other)));
  return Status::success();
}

} // namespace vorp::store
