#include "store/FolderLock.h"
#include "base/Temporaries.h"
#include "store/ProgramFiles.h"
#include "store/Waiting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// What the holder writes: "<process>\n<name>\n<computer>\n<kind>\n<heartbeat>\n". The heartbeat
// is a fixed-width counter at the end, rewritten in place every second while an operation holds
// the folder, so a waiter sees that the holder still runs even on another computer.
constexpr int BeatWidth = 20;
constexpr int BeatIntervalMs = 1000;
constexpr auto KindOperation = "operation";
constexpr auto KindProgram = "program";

QByteArray holderPrefix(const QString &holder, FolderLock::Kind kind) {
  return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + holder.toUtf8() + '\n' +
         QSysInfo::machineHostName().toUtf8() + '\n' +
         (kind == FolderLock::Kind::Program ? KindProgram : KindOperation) + '\n';
}

QByteArray beatText(qint64 beat) { return QByteArray::number(beat).rightJustified(BeatWidth, '0') + '\n'; }

struct HolderInfo {
  QString pid;
  QString name;
  QString host;
  bool operation = false;
  bool complete = false; // the holder has written what it is; before that it has only just taken the lock
  QByteArray beat;       // changes while the holder runs
};

HolderInfo readHolder(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QList<QByteArray> lines = f.read(2048).split('\n');
  HolderInfo info;
  if (lines.size() >= 2) { // a name is only trusted once its line has begun
    info.pid = QString::fromUtf8(lines[0]).trimmed();
    info.name = QString::fromUtf8(lines[1]).trimmed();
  }
  if (lines.size() >= 5) { // the kind's line has ended
    info.host = QString::fromUtf8(lines[2]).trimmed();
    info.operation = lines[3].trimmed() == KindOperation;
    info.complete = !info.name.isEmpty();
  }
  if (lines.size() >= 5)
    info.beat = lines[4];
  return info;
}

QString describe(const HolderInfo &info) {
  if (info.name.isEmpty())
    return QStringLiteral("another program");
  QString where = QStringLiteral("process %1").arg(info.pid);
  if (!info.host.isEmpty() && info.host != QSysInfo::machineHostName())
    where += QStringLiteral(" on %1").arg(info.host);
  return QStringLiteral("%1 (%2)").arg(info.name, where);
}

QString systemError() {
#ifdef Q_OS_WIN
  return QStringLiteral("system error %1").arg(GetLastError());
#else
  return QString::fromLocal8Bit(std::strerror(errno));
#endif
}

// Why the lock file at `path` could not be opened, and what to do about it, for what stands there
// and cannot be taken: a folder of that name, or another account's file this one may not read.
QString lockFileProblem(const QString &path, const QString &reason) {
  const QString shown = QDir::toNativeSeparators(path);
  const QFileInfo info(path);
  if (info.isDir())
    return QStringLiteral("%1 is a folder, where the program keeps the file it locks the folder with; move that "
                          "folder elsewhere or rename it (it is none of the program's), then try again")
        .arg(shown);
  if (info.exists() && !info.isReadable()) {
    const QString owner =
        info.owner().isEmpty() ? QStringLiteral("another account") : QStringLiteral("the account ") + info.owner();
    return QStringLiteral("the lock file %1 belongs to %2, and this account may not open it (%3); when no program is "
                          "at work on this folder, %2 or an administrator may delete that file, or let every account "
                          "read it, and it is taken again")
        .arg(shown, owner, reason);
  }
  return QStringLiteral("%1: %2").arg(shown, reason);
}

#ifdef Q_OS_WIN
// The lock covers one byte far past the text, so that the text stays readable to those refused.
constexpr DWORD LockOffset = 0x40000000;

bool writeAt(qintptr handle, qint64 offset, const QByteArray &bytes) {
  OVERLAPPED at{};
  at.Offset = DWORD(offset);
  DWORD written = 0;
  return WriteFile(reinterpret_cast<HANDLE>(handle), bytes.constData(), DWORD(bytes.size()), &written, &at) &&
         written == DWORD(bytes.size());
}

bool lockNative(const QString &path, const QByteArray &text, qintptr &handle, bool &busy, QString &error) {
  const auto native = reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16());
  constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  bool writable = true;
  HANDLE h =
      CreateFileW(native, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    // Another account's lock file: a byte of it can be locked through a handle that only reads.
    writable = false;
    h = CreateFileW(native, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) {
    error = lockFileProblem(path, systemError());
    return false;
  }
  OVERLAPPED at{};
  at.Offset = LockOffset;
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    busy = GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING;
    error = lockFileProblem(path, systemError());
    CloseHandle(h);
    return false;
  }
  handle = reinterpret_cast<qintptr>(h);
  if (writable) { // only informative
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    writeAt(handle, 0, text);
  }
  return true;
}

void unlockNative(const QString &, qintptr handle) {
  HANDLE h = reinterpret_cast<HANDLE>(handle);
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  CloseHandle(h); // drops the lock
}
#else
bool writeAt(qintptr handle, qint64 offset, const QByteArray &bytes) {
  return ::pwrite(int(handle), bytes.constData(), size_t(bytes.size()), off_t(offset)) == ssize_t(bytes.size());
}

bool lockNative(const QString &path, const QByteArray &text, qintptr &handle, bool &busy, QString &error) {
  const QByteArray name = QFile::encodeName(path);
  // The holder removes the file when it lets go. A file locked just as it was removed is no hold:
  // it is only one when the name still leads to the locked file, else the lock is taken again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool writable = true;
    // Readable by all who share the folder, so that a refused one can say who holds it.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES) { // another user's lock file: it can still be locked, not written
      writable = false;
      fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
      error = lockFileProblem(path, systemError());
      return false;
    }
    // Readable by every account, whatever the umask made it: whoever finds it left by a killed
    // holder of this account locks it through a descriptor that only reads.
    struct stat own;
    if (writable && ::fstat(fd, &own) == 0 && own.st_uid == ::geteuid() && (own.st_mode & 0444) != 0444) {
      [[maybe_unused]] const int readable = ::fchmod(fd, (own.st_mode | 0444) & 07777);
    }
    int rc;
    do
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      busy = errno == EWOULDBLOCK;
      error = lockFileProblem(path, systemError());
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
      [[maybe_unused]] const bool written = ::ftruncate(fd, 0) == 0 && writeAt(fd, 0, text);
    }
    handle = fd;
    return true;
  }
  error = QStringLiteral("%1: the lock file kept being replaced").arg(QDir::toNativeSeparators(path));
  return false;
}

void unlockNative(const QString &path, qintptr handle) {
  // Removed while still locked, so that whoever opened it meanwhile sees that it is gone; a holder
  // that is killed leaves the file, and the next one simply locks it.
  ::unlink(QFile::encodeName(path).constData());
  ::close(int(handle)); // drops the lock
}
#endif

// The folders this process holds: the system's lock belongs to one open file, so a second hold
// inside the same process is counted here rather than taken again.
struct Held {
  qintptr handle = -1;
  int count = 0;
  QString holder;
  qint64 beatOffset = -1; // where the heartbeat stands in the file; -1 for a program's hold
};

class Holds {
public:
  static Holds &instance() {
    static Holds h;
    return h;
  }
  std::mutex mutex;
  QHash<QString, Held> held;

  // Starts the heartbeat once some operation holds a folder; it keeps beating, cheaply, until the
  // process ends.
  void startBeating() {
    if (!m_beater.joinable())
      m_beater = std::thread([this] { run(); });
  }
  ~Holds() {
    {
      std::lock_guard<std::mutex> guard(mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    if (m_beater.joinable())
      m_beater.join();
  }

private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    qint64 beat = 0;
    while (!m_stop) {
      m_wake.wait_for(lock, std::chrono::milliseconds(BeatIntervalMs));
      ++beat;
      for (const Held &h : std::as_const(held))
        if (h.beatOffset >= 0)
          writeAt(h.handle, h.beatOffset, beatText(beat)); // a failed beat only makes a waiter wait less
    }
  }
  std::thread m_beater;
  std::condition_variable m_wake;
  bool m_stop = false;
};

} // namespace

QString FolderLock::lockPathFor(const QString &folder) { return QDir(folder).filePath(QLatin1String(LockFile)); }

bool FolderLock::isLeftoverName(const QString &name) {
  // Exactly the names the operations that hold the folder make, and nothing a clinic might have
  // named alike: what a restore stages beside the register (and the temporary file the system's
  // save makes of it), what a conversion and a first start build under a temporary name (each with
  // what SQLite keeps beside it), and the copy a restore keeps aside until it has replaced the
  // register.
  static const QRegularExpression staged(
      QStringLiteral("^(?:TELMAR\\.mdb|Theme\\.skn|Tgreen\\.adz)\\.(?:restoring(?:\\.[A-Za-z0-9]{6})?|"
                     "converting-[0-9a-f]{8}|new-[0-9a-f]{8})(?:-journal|-wal|-shm)?$"));
  static const QRegularExpression unfinishedCopy(QStringLiteral("^") + QRegularExpression::escape(safetyCopyStem()) +
                                                 QStringLiteral("\\d{8}-\\d{6}(?:-\\d+)?\\.[A-Za-z0-9_]+") +
                                                 QRegularExpression::escape(QLatin1String(UnfinishedSuffix)) +
                                                 QStringLiteral("$"));
  return staged.match(name).hasMatch() || unfinishedCopy.match(name).hasMatch();
}

QStringList FolderLock::removeLeftovers(const QString &folder) {
  // The temporary files of writers that were killed (a safety copy's, a backup's or an export's
  // made in the folder), each only once its writer has ended.
  QStringList problems = removeStaleTemporaries(folder);
  const QDir dir(folder);
  for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!isLeftoverName(name))
      continue;
    QFile f(dir.filePath(name));
    if (!f.remove())
      problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString());
  }
  return problems;
}

FolderLock::FolderLock(const QString &folder, const QString &holder, Share share, Kind kind, Wait wait)
    : m_path(lockPathFor(folder)) {
  const QString shown = QDir::toNativeSeparators(folder);
  Holds &holds = Holds::instance();
  {
    std::lock_guard<std::mutex> guard(holds.mutex);
    auto it = holds.held.find(m_path);
    if (it != holds.held.end()) {
      if (share == Share::WithOwnProcess) {
        ++it->count;
        m_acquired = true;
      } else {
        m_heldByAnother = true;
        m_holder = it->holder;
        m_error = QStringLiteral("the program folder %1 is in use by %2 in this process; try again when it has ended")
                      .arg(shown, it->holder);
      }
      return;
    }
  }
  const QByteArray prefix = holderPrefix(holder, kind);
  const QByteArray text = prefix + (kind == Kind::Operation ? beatText(0) : QByteArray());
  QElapsedTimer waited;
  waited.start();
  QByteArray lastBeat;
  qint64 lastSignOfWork = 0;
  for (;;) {
    qintptr handle = -1;
    bool busy = false;
    QString why;
    std::unique_lock<std::mutex> guard(holds.mutex);
    if (lockNative(m_path, text, handle, busy, why)) {
      holds.held.insert(m_path, Held{handle, 1, holder, kind == Kind::Operation ? prefix.size() : -1});
      if (kind == Kind::Operation)
        holds.startBeating();
      guard.unlock();
      m_acquired = true;
      if (const QStringList left = removeLeftovers(folder); !left.isEmpty())
        m_leftoverProblem = QStringLiteral("what an interrupted operation left in %1 could not be removed: %2")
                                .arg(shown, left.join(QStringLiteral("; ")));
      return;
    }
    guard.unlock();
    if (!busy) {
      m_error = QStringLiteral("the program folder %1 cannot be reserved: %2").arg(shown, why);
      return;
    }
    const HolderInfo info = readHolder(m_path);
    m_heldByAnother = true;
    m_holder = info.name;
    if (info.beat != lastBeat) {
      lastBeat = info.beat;
      lastSignOfWork = waited.elapsed();
    }
    // A holder that has not yet written what it is took the lock a moment ago (or the file was
    // just removed by one letting go): no reason to refuse, so a waiter waits for it as for an
    // operation, within the same bound.
    const bool settling = !info.complete;
    const bool working = (info.operation || settling) && waited.elapsed() - lastSignOfWork < StuckAfterMs;
    if (wait == Wait::WhileWorking && working) {
      if (reportWait({info.name.isEmpty() ? QString() : describe(info), waited.elapsed()})) {
        QThread::msleep(100);
        continue;
      }
      m_error = QStringLiteral("the program folder %1 is in use by %2; the wait for it was cancelled")
                    .arg(shown, describe(info));
      return;
    }
    if (wait == Wait::WhileWorking && info.operation)
      m_error = QStringLiteral("the program folder %1 is held by %2, which has shown no sign of work for %3 seconds; "
                               "try again when it has ended")
                    .arg(shown, describe(info))
                    .arg(StuckAfterMs / 1000);
    else
      m_error = QStringLiteral("the program folder %1 is in use by %2; try again when it has ended")
                    .arg(shown, describe(info));
    return;
  }
}

FolderLock::~FolderLock() {
  if (!m_acquired)
    return;
  Holds &holds = Holds::instance();
  std::lock_guard<std::mutex> guard(holds.mutex);
  auto it = holds.held.find(m_path);
  if (it == holds.held.end() || --it->count > 0)
    return;
  unlockNative(m_path, it->handle);
  holds.held.erase(it);
}

} // namespace vorp::store
