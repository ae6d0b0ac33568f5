/*
 * Makes and recognizes the names of the temporary files a writer puts beside its target, and
 * deletes those left by ended processes. temporaryName joins four hex digits from a hash of the
 * host name, the process id and eight random hex digits, and pattern() accepts exactly that form.
 * removeStaleTemporaries lists matching hidden files, checks each against the pattern, and skips
 * any from another host or from a process still running. It deletes the rest.
 */
#include "base/Temporaries.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <signal.h>
#endif

namespace vorp {
namespace {

// Lowercase hex of the SHA-256 of the UTF-8 text, cut to `digits` characters, so 4 digits give 16
// bits of the hash.
QString shortHash(const QString &text, int digits) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(digits));
}

QString hostKey() { return shortHash(QSysInfo::machineHostName(), 4); }

const QRegularExpression &pattern() {
  // The hex groups are lowercase only, matching both toHex and arg() with base 16.
  static const QRegularExpression re(QStringLiteral("^\\.vorp-([0-9a-f]{4})-([0-9]{1,10})-[0-9a-f]{8}\\.tmp$"));
  return re;
}

} // namespace

QString temporaryName() {
  return QStringLiteral(".vorp-%1-%2-%3.tmp")
      .arg(hostKey())
      .arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

bool isTemporaryName(const QString &name) { return pattern().match(name).hasMatch(); }

bool processRunning(qint64 pid) {
  // A pid of 0, which the pattern allows, counts as running, so its file is kept.
  if (pid <= 0)
    return true; // no process of ours: not to be judged
  // This process's own temporaries may still be in use.
  if (pid == QCoreApplication::applicationPid())
    return true;
#ifdef Q_OS_WIN
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
  // Only ERROR_INVALID_PARAMETER means no such process; a refusal such as access denied keeps the
  // file.
  if (!h)
    return GetLastError() != ERROR_INVALID_PARAMETER; // no such process; any other refusal: one runs
  DWORD code = 0;
  // If GetExitCodeProcess fails, `ended` stays false and the process counts as running.
  const bool ended = GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
  CloseHandle(h);
  return !ended;
#else
  // Signal 0 only tests existence; EPERM means the process exists under another user, so only
  // ESRCH counts as ended.
  return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#endif
}

QStringList removeStaleTemporaries(const QString &folder) {
  QStringList problems;
  const QDir dir(folder);
  for (const QString &name :
       dir.entryList({QStringLiteral(".vorp-*.tmp")}, QDir::Files | QDir::Hidden | QDir::System)) {
    // The glob also lets through names of other forms, so the strict pattern decides.
    const auto m = pattern().match(name);
    if (!m.hasMatch() || m.captured(1) != hostKey() || processRunning(m.captured(2).toLongLong()))
      continue;
    QFile f(dir.filePath(name));
    // A failed removal is reported and the scan goes on.
    if (!f.remove())
      problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString());
  }
  return problems;
}

} // namespace vorp
