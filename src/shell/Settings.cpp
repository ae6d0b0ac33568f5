#include "shell/Settings.h"
#include "base/SafeFile.h"
#include "store/ProgramFiles.h"

#include <QFile>
#include <algorithm>

namespace vorp::shell::settings {

int clampedNumber(const QString &text, int lo, int hi) {
  const QString t = text.trimmed();
  if (t.isEmpty())
    return lo;
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  if (!ok) {
    // Digits beyond what a number holds are still a number: far above the range.
    const bool allDigits = std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    return allDigits ? hi : lo;
  }
  return n < lo ? lo : (n > hi ? hi : static_cast<int>(n));
}

namespace {
QString workstationFile(const ProgramDir &dir) { return dir.file(QString::fromLatin1(store::WorkstationFile)); }
} // namespace

// Read from the file each time, not through QSettings: its cache of a file within one process takes
// a rewrite of the same size in the same second for no change, and the new time would be missed.
int idleLockMinutes(const ProgramDir &dir) {
  QFile file(workstationFile(dir));
  if (!file.open(QIODevice::ReadOnly))
    return DefaultIdleLockMinutes;
  bool inLock = false;
  for (const QByteArray &raw : file.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('['))
      inLock = line == "[lock]";
    else if (inLock && line.startsWith("idleMinutes=")) {
      bool ok = false;
      const int minutes = line.mid(int(qstrlen("idleMinutes="))).trimmed().toInt(&ok);
      return ok ? std::clamp(minutes, MinIdleLockMinutes, MaxIdleLockMinutes) : DefaultIdleLockMinutes;
    }
  }
  return DefaultIdleLockMinutes;
}

Status setIdleLockMinutes(const ProgramDir &dir, int minutes) {
  const int held = std::clamp(minutes, MinIdleLockMinutes, MaxIdleLockMinutes);
  return writeWholeFile(workstationFile(dir), QStringLiteral("[lock]\nidleMinutes=%1\n").arg(held).toUtf8());
}

} // namespace vorp::shell::settings
