#include "store/Waiting.h"
#include "base/Result.h"
#include "store/FileWait.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadStorage>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace vorp::store {

bool reportWait(const WaitState &state) {
  const WaitObserver &observe = hooks<WaitHooks>().observeWait;
  return !observe || observe(state);
}

namespace detail {
namespace {

// Who holds a lock on the file, as the system lists it (Linux's /proc/locks: the process of a
// POSIX lock on the file's device and inode), and how much processor time it has used so far. A
// file is never opened for this: closing a descriptor of the file would drop SQLite's own locks.
struct Holder {
  qint64 pid = 0;
  QByteArray cpu; // changes while the holder works
};

#ifdef Q_OS_LINUX
Holder lockHolder(const QString &path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return {};
  const QByteArray id = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                        QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                        QByteArray::number(qulonglong(st.st_ino));
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly))
    return {};
  const qint64 self = QCoreApplication::applicationPid();
  Holder h;
  for (const QByteArray &line : locks.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 1073741824 1073741825"; a "->" marks a waiter
    if (f.size() < 6 || f.value(1) == "->" || f.value(1) != "POSIX" || f.value(5) != id)
      continue;
    const qint64 pid = f.value(4).toLongLong();
    if (pid == self || pid <= 0)
      continue;
    if (h.pid == 0 || f.value(3) == "WRITE")
      h.pid = pid;
  }
  if (h.pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(h.pid));
    if (stat.open(QIODevice::ReadOnly)) {
      const QByteArray s = stat.readAll();
      const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
      h.cpu = f.value(11) + '/' + f.value(12); // utime/stime
    }
  }
  return h;
}

// "vorp-cli import-workbook (process 1234)": the program and the command it runs.
QString describe(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return QStringLiteral("another program (process %1)").arg(pid);
  const QList<QByteArray> args = f.readAll().split('\0');
  QString name = QFileInfo(QString::fromLocal8Bit(args.value(0))).fileName();
  for (int i = 1; i < args.size(); ++i) {
    const QByteArray a = args[i];
    if (a == "--dir" || a == "--server" || a == "-platform") {
      ++i;
      continue;
    }
    if (!a.isEmpty() && !a.startsWith('-')) {
      name += QLatin1Char(' ') + QString::fromLocal8Bit(a);
      break;
    }
  }
  return QStringLiteral("%1 (process %2)").arg(name.isEmpty() ? QStringLiteral("another program") : name).arg(pid);
}
#else
Holder lockHolder(const QString &) { return {}; }
QString describe(qint64) { return QStringLiteral("another program"); }
#endif

// What changes while whoever holds the file works on it: the file and its journal, and the
// holder's processor time where the system says who the holder is.
QByteArray signOfWork(const QString &path, const Holder &holder) {
  QByteArray sign = QByteArray::number(holder.pid) + ':' + holder.cpu;
  for (const char *suffix : {"", "-journal", "-wal"}) {
    const QFileInfo f(path + QLatin1String(suffix));
    sign += '|' + QByteArray::number(f.exists() ? f.size() : -1) + ':' +
            QByteArray::number(f.exists() ? f.lastModified().toMSecsSinceEpoch() : 0);
  }
  return sign;
}

struct Waiting {
  QString path;
  QElapsedTimer since;
  qint64 lastLook = -1000;
  qint64 lastSign = 0;
  QByteArray sign;
  QString holder;
  BusyOutcome outcome;
};
// Qt's thread storage, not thread_local: MinGW's runtime frees a thread's thread_local memory
// before it destroys the objects in it, and a worker thread then crashed as it ended.
QThreadStorage<Waiting> t_wait;

} // namespace

int sqliteBusyHandler(void *arg, int count) {
  const QString &path = *static_cast<const QString *>(arg);
  Waiting &w = t_wait.localData();
  if (count == 0 || w.path != path) {
    w = Waiting{};
    w.path = path;
    w.since.start();
  }
  const qint64 now = w.since.elapsed();
  // A look at the holder every tenth of a second; most waits are over long before.
  if (now - w.lastLook >= 100) {
    w.lastLook = now;
    const Holder h = lockHolder(path);
    if (h.pid)
      w.holder = describe(h.pid);
    const QByteArray sign = signOfWork(path, h);
    if (sign != w.sign) {
      w.sign = sign;
      w.lastSign = now;
    }
  }
  w.outcome = BusyOutcome{w.holder, now, false, false, QDateTime::currentMSecsSinceEpoch()};
  if (now - w.lastSign > StuckAfterMs) {
    w.outcome.stuck = true;
    return 0;
  }
  if (!reportWait({w.outcome.holder, now})) {
    w.outcome.cancelled = true;
    return 0;
  }
  QThread::msleep(std::min(20, 1 + count));
  return 1;
}

BusyOutcome lastBusyOutcome() {
  if (!t_wait.hasLocalData())
    return {};
  const BusyOutcome o = t_wait.localData().outcome;
  return QDateTime::currentMSecsSinceEpoch() - o.endedAtMs < 1000 ? o : BusyOutcome{};
}

} // namespace detail
} // namespace vorp::store
