/*
 * Builds the title caption and decides whether a version file's text names a newer version,
 * reading both versions as plain numbers.
 */
#include "base/Version.h"

namespace vorp::version {

QString caption(int major, int minor) {
  return QStringLiteral("%1 %2.%3").arg(QLatin1String(Title)).arg(major).arg(minor);
}

// The digits are concatenated, not read as a decimal: 2.4 gives "24", which is 24.
double localNumber(int major, int minor) { return (QString::number(major) + QString::number(minor)).toDouble(); }

// Strips blanks, tabs and line feeds, finds the longest numeric prefix by hand, then converts only
// that prefix; " 2 5x" becomes "25x" and gives 25.
double leadingNumber(const QString &text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
      s.append(c);
  int i = 0;
  const int n = s.size();
  auto digit = [&](int k) { return k < n && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
  if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
    ++i;
  const int startDigits = i;
  while (digit(i))
    ++i;
  bool any = i > startDigits;
  if (i < n && s[i] == QLatin1Char('.')) {
    const int afterDot = i + 1;
    int j = afterDot;
    while (digit(j))
      ++j;
    // A dot counts only beside a digit: "5." and ".5" are numbers, a lone "." is not.
    if (j > afterDot || any) {
      any = any || j > afterDot;
      i = j;
    }
  }
  if (!any)
    return 0.0;
  if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    int j = i + 1;
    if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
      ++j;
    const int expDigits = j;
    while (digit(j))
      ++j;
    // The exponent is taken only with digits after it, so "3e" reads as 3.
    if (j > expDigits)
      i = j;
  }
  bool ok = false;
  const double v = s.left(i).toDouble(&ok);
  // A prefix that QString cannot convert gives 0.
  return ok ? v : 0.0;
}

bool isNewer(const QString &versionFileText, int major, int minor) {
  return leadingNumber(versionFileText) > localNumber(major, minor);
}

} // namespace vorp::version
