#include "base/ProgramDir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorp {

ProgramDir ProgramDir::ofExecutable() { return ProgramDir(QCoreApplication::applicationDirPath()); }

bool ProgramDir::isInstalledLocation(const QString &folder) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
#ifdef Q_OS_WIN
  for (const char *var : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
    const QString base = QDir::cleanPath(QDir::fromNativeSeparators(qEnvironmentVariable(var)));
    if (!base.isEmpty() && path.startsWith(base + QLatin1Char('/'), Qt::CaseInsensitive))
      return true;
  }
  return false;
#else
  // What a package installs: the system's folders. A folder a user unpacked or built the program
  // in is never one of them.
  for (const char *base : {"/usr/", "/opt/", "/snap/"})
    if (path.startsWith(QLatin1String(base)))
      return true;
  return false;
#endif
}

QString ProgramDir::machineDataFolder() {
#ifdef Q_OS_WIN
  // Every user of the computer shares one register, as with the earlier program.
  const QString base = qEnvironmentVariable("ProgramData");
  if (!base.isEmpty())
    return QDir(QDir::fromNativeSeparators(base)).filePath(QStringLiteral("VORP"));
#endif
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("VORP"));
}

ProgramDir ProgramDir::forExecutableIn(const QString &executableFolder) {
  const QFileInfo folder(executableFolder);
  if (isInstalledLocation(executableFolder) || !folder.isDir())
    return ProgramDir(machineDataFolder());
  // A register beside the program is the clinic's, even where this account may not write it: the
  // start says so rather than open another, empty register elsewhere.
  if (folder.isWritable())
    return ProgramDir(executableFolder);
  const QDir d(executableFolder);
  for (const char *name : {"TELMAR.mdb", "Theme.skn", "Tgreen.adz"})
    if (QFileInfo::exists(d.filePath(QLatin1String(name))))
      return ProgramDir(executableFolder);
  return ProgramDir(machineDataFolder());
}

ProgramDir ProgramDir::forThisProgram() { return forExecutableIn(QCoreApplication::applicationDirPath()); }

} // namespace vorp
