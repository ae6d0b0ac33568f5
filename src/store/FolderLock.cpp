#include "store/FolderLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorp::store {
namespace {

// The folders this process holds: the system's lock belongs to one open file, so a second hold
// inside the same process is counted here rather than taken again.
struct Held {
  qintptr handle = -1;
  int count = 0;
  QString holder;
};
std::mutex s_mutex;
QHash<QString, Held> &held() {
  static QHash<QString, Held> h;
  return h;
}

QString systemError() {
#ifdef Q_OS_WIN
  return QStringLiteral("system error %1").arg(GetLastError());
#else
  return QString::fromLocal8Bit(std::strerror(errno));
#endif
}

// What the holder wrote: "<process number>\n<name>\n"; an empty or cut-off text reads as unknown.
struct HolderInfo {
  QString pid;
  QString name;
};
HolderInfo readHolder(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QStringList lines = QString::fromUtf8(f.read(512)).split(QLatin1Char('\n'));
  HolderInfo info;
  if (lines.size() >= 2) { // a name is only trusted once its line has begun
    info.pid = lines[0].trimmed();
    info.name = lines[1].trimmed();
  }
  return info;
}

QByteArray holderText(const QString &holder) {
  return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + holder.toUtf8() + '\n';
}

#ifdef Q_OS_WIN
// The lock covers one byte far past the text, so that the text stays readable to those refused.
constexpr DWORD LockOffset = 0x40000000;

bool lockNative(const QString &path, const QString &holder, qintptr &handle, bool &busy, QString &error) {
  HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = systemError();
    return false;
  }
  OVERLAPPED at{};
  at.Offset = LockOffset;
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    busy = GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING;
    error = systemError();
    CloseHandle(h);
    return false;
  }
  const QByteArray text = holderText(holder);
  DWORD written = 0;
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  WriteFile(h, text.constData(), DWORD(text.size()), &written, nullptr); // only informative
  handle = reinterpret_cast<qintptr>(h);
  return true;
}

void unlockNative(const QString &, qintptr handle) {
  HANDLE h = reinterpret_cast<HANDLE>(handle);
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  CloseHandle(h); // drops the lock
}
#else
bool lockNative(const QString &path, const QString &holder, qintptr &handle, bool &busy, QString &error) {
  const QByteArray name = QFile::encodeName(path);
  // The holder removes the file when it lets go. A file locked just as it was removed is no hold:
  // it is only one when the name still leads to the locked file, else the lock is taken again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES) { // another user's lock file: it can still be locked, not written
      writable = false;
      fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
      error = systemError();
      return false;
    }
    int rc;
    do
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      busy = errno == EWOULDBLOCK;
      error = systemError();
      ::close(fd);
      return false;
    }
    struct stat locked, named;
    if (::fstat(fd, &locked) != 0 || ::stat(name.constData(), &named) != 0 || locked.st_dev != named.st_dev ||
        locked.st_ino != named.st_ino) {
      ::close(fd);
      continue;
    }
    if (writable) { // only informative: a failure here changes nothing about the hold
      const QByteArray text = holderText(holder);
      [[maybe_unused]] const bool written =
          ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.constData(), size_t(text.size()), 0) == ssize_t(text.size());
    }
    handle = fd;
    return true;
  }
  error = QStringLiteral("the lock file kept being replaced");
  return false;
}

void unlockNative(const QString &path, qintptr handle) {
  // Removed while still locked, so that whoever opened it meanwhile sees that it is gone; a holder
  // that is killed leaves the file, and the next one simply locks it.
  ::unlink(QFile::encodeName(path).constData());
  ::close(int(handle)); // drops the lock
}
#endif

} // namespace

QString FolderLock::lockPathFor(const QString &folder) {
  const QFileInfo info(folder);
  const QString where = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
  const QByteArray key = QDir::cleanPath(where).toUtf8();
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
  return QDir(QDir::tempPath()).filePath(QStringLiteral("vorp-%1.lock").arg(hash));
}

FolderLock::FolderLock(const QString &folder, const QString &holder, Share share) : m_path(lockPathFor(folder)) {
  const QString shown = QDir::toNativeSeparators(folder);
  std::lock_guard<std::mutex> guard(s_mutex);
  auto it = held().find(m_path);
  if (it != held().end()) {
    if (share == Share::WithOwnProcess) {
      ++it->count;
      m_acquired = true;
    } else {
      m_holder = it->holder;
      m_error = QStringLiteral("the program folder %1 is in use by %2 in this process; try again when it has ended")
                    .arg(shown, it->holder);
    }
    return;
  }
  qintptr handle = -1;
  bool busy = false;
  QString why;
  if (!lockNative(m_path, holder, handle, busy, why)) {
    if (!busy) {
      m_error = QStringLiteral("the program folder %1 cannot be reserved (%2: %3)").arg(shown, m_path, why);
      return;
    }
    const HolderInfo info = readHolder(m_path);
    m_holder = info.name;
    m_error = (info.name.isEmpty()
                   ? QStringLiteral("the program folder %1 is in use by another program").arg(shown)
                   : QStringLiteral("the program folder %1 is in use by %2 (process %3)").arg(shown, info.name, info.pid)) +
              QStringLiteral("; try again when it has ended");
    return;
  }
  held().insert(m_path, Held{handle, 1, holder});
  m_acquired = true;
}

FolderLock::~FolderLock() {
  if (!m_acquired)
    return;
  std::lock_guard<std::mutex> guard(s_mutex);
  auto it = held().find(m_path);
  if (it == held().end() || --it->count > 0)
    return;
  unlockNative(m_path, it->handle);
  held().erase(it);
}

} // namespace vorp::store
