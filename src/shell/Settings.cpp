#include "shell/Settings.h"
#include "base/SafeFile.h"
#include "store/ProgramFiles.h"

#include <QSettings>
#include <algorithm>

namespace vorp::settings {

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
constexpr auto IdleKey = "lock/idleMinutes";
} // namespace

int idleLockMinutes(const ProgramDir &dir) {
  const QSettings file(workstationFile(dir), QSettings::IniFormat);
  bool ok = false;
  const int minutes = file.value(QLatin1String(IdleKey)).toInt(&ok);
  if (!ok || file.status() != QSettings::NoError)
    return DefaultIdleLockMinutes;
  return std::clamp(minutes, MinIdleLockMinutes, MaxIdleLockMinutes);
}

Status setIdleLockMinutes(const ProgramDir &dir, int minutes) {
  const int held = std::clamp(minutes, MinIdleLockMinutes, MaxIdleLockMinutes);
  return writeWholeFile(workstationFile(dir), QStringLiteral("[lock]\nidleMinutes=%1\n").arg(held).toUtf8());
}

} // namespace vorp::settings
