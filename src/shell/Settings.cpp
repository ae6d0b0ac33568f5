#include "shell/Settings.h"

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

} // namespace vorp::settings
