#include "base/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorp {

std::optional<FileId> fileIdOf(const QString &path) {
  if (path.isEmpty())
    return std::nullopt;
#ifdef Q_OS_WIN
  // No access asked for, every sharing allowed: looking at a file never stands in anyone's way.
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too.
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(QFileInfo(path).absoluteFilePath().utf16()), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok)
    return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return std::nullopt;
  return FileId{quint64(st.st_dev), quint64(st.st_ino)};
#endif
}

namespace {

bool isSymLink(const QString &path) {
#ifdef Q_OS_WIN
  return QFileInfo(path).isSymLink();
#else
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
#endif
}

// The path a symbolic link points at, relative targets taken from the link's folder.
QString linkTarget(const QString &link) {
#ifdef Q_OS_WIN
  return QFileInfo(link).symLinkTarget();
#else
  QByteArray buffer(4096, '\0');
  const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer.data(), size_t(buffer.size()));
  if (n <= 0)
    return QString();
  const QString target = QFile::decodeName(buffer.left(n));
  if (target.startsWith(QLatin1Char('/')))
    return target;
  const qsizetype slash = link.lastIndexOf(QLatin1Char('/'));
  return (slash < 0 ? QString() : link.left(slash + 1)) + target;
#endif
}

// The folder part of an absolute path up to its last "/", the root kept whole ("/", "C:/").
QString folderPart(const QString &p, qsizetype slash) {
  return slash == 0 || p.at(slash - 1) == QLatin1Char(':') ? p.left(slash + 1) : p.left(slash);
}

} // namespace

QString systemPath(const QString &path) {
  if (path.isEmpty())
    return QString();
#ifdef Q_OS_WIN
  // Windows itself removes "." and ".." from a path as text before it looks at any part of it.
  QString p = QFileInfo(path).absoluteFilePath();
#else
  // Never cleaned as text: "a/link/../b" is where the system takes it, which need not be "a/b".
  QString p = path.startsWith(QLatin1Char('/')) ? path : QDir::currentPath() + QLatin1Char('/') + path;
#endif
  for (int hops = 0; hops < 40 && isSymLink(p); ++hops) {
    const QString next = linkTarget(p);
    if (next.isEmpty())
      break;
    p = next;
  }
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  if (slash < 0)
    return QString();
  const QString name = p.mid(slash + 1);
#ifdef Q_OS_WIN
  const QString folder = QFileInfo(folderPart(p, slash)).canonicalFilePath();
  if (folder.isEmpty())
    return QString();
#else
  const QByteArray given = QFile::encodeName(folderPart(p, slash));
  char resolved[PATH_MAX];
  if (!::realpath(given.constData(), resolved))
    return QString();
  const QString folder = QFile::decodeName(resolved);
#endif
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::optional<FilePlace> placeOf(const QString &path) {
  const QString p = systemPath(path);
  if (p.isEmpty())
    return std::nullopt;
  const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
  const auto id = fileIdOf(folderPart(p, slash));
  if (!id)
    return std::nullopt;
  return FilePlace{*id, p.mid(slash + 1)};
}

bool sameFile(const QString &a, const QString &b) {
  const auto idA = fileIdOf(a);
  const auto idB = fileIdOf(b);
  if (idA && idB)
    return *idA == *idB;
  const auto placeA = placeOf(a);
  const auto placeB = placeOf(b);
  if (!placeA || !placeB || !(placeA->folder == placeB->folder))
    return false;
#ifdef Q_OS_WIN
  return placeA->name.compare(placeB->name, Qt::CaseInsensitive) == 0;
#else
  return placeA->name == placeB->name;
#endif
}

bool placedIn(const QString &path, const QString &folder) {
  const auto place = placeOf(path);
  const auto id = fileIdOf(folder);
  return place && id && place->folder == *id;
}

} // namespace vorp
