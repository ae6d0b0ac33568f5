/*
 * Converts between Gregorian QDates and Persian year, month and day by counting days from a fixed
 * epoch taken as 1332/1/1. Months 1-6 have 31 days, months 7-11 have 30, and the last month has 29
 * or 30 by the leap rule. The same arithmetic also parses Persian date text and formats it.
 */
#include "calendar/PersianDate.h"
#include "base/Digits.h"

#include <QRegularExpression>

#include <array>

namespace vorp::calendar {
namespace {
const QDate kEpoch(1953, 3, 21);

const std::array<const char *, 12> kMonths = {"فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور",
                                              "مهر",     "آبان",     "آذر",   "دی",  "بهمن",  "اسفند"};
// Sunday first, as the weekday table is ordered.
const std::array<const char *, 7> kWeekdays = {"یکشنبه", "دوشنبه", "سه‌شنبه", "چهارشنبه", "پنج‌شنبه",
                                               "جمعه",   "شنبه"};

QString twoDigits(int n) { return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n); }
} // namespace

bool isPersianLeapYear(int year) {
  // C++ division and remainder truncate toward zero, exactly as the rule is stated.
  const int d = year - 1309;
  // Example: 1403 gives d = 94, 94 % 32 = 30 and 94 / 32 = 2, and 28 % 4 = 0, so it is leap. 1402
  // gives 29 - 2 = 27, remainder 3, so it is not.
  return ((d % 32) - (d / 32)) % 4 == 0;
}

bool toPersian(const QDate &date, PersianYmd &out) {
  if (!date.isValid())
    return false;
  qint64 n = kEpoch.daysTo(date);
  if (n < 0)
    return false;
  // Whole years are taken off one at a time from the epoch year, so n ends as the zero-based day
  // within year y.
  int y = 1332;
  for (;;) {
    const int len = isPersianLeapYear(y) ? 366 : 365;
    if (n - len < 0)
      break;
    n -= len;
    ++y;
  }
  int month, day;
  // The first six months fill days 0-185. For example, n = 185 is month 6 day 31 and n = 186 is
  // month 7 day 1.
  if (n <= 185) {
    month = static_cast<int>(n / 31) + 1;
    day = static_cast<int>(n % 31) + 1;
  } else {
    n -= 186;
    month = static_cast<int>(n / 30) + 7;
    day = static_cast<int>(n % 30) + 1;
  }
  out = {y, month, day};
  return true;
}

QDate fromPersian(const PersianYmd &p) {
  if (p.year < 1332 || p.month < 1 || p.month > 12 || p.day < 1)
    return QDate();
  const int monthLength = p.month <= 6 ? 31 : p.month <= 11 ? 30 : (isPersianLeapYear(p.year) ? 30 : 29);
  if (p.day > monthLength)
    return QDate();
  qint64 n = 0;
  for (int y = 1332; y < p.year; ++y)
    n += isPersianLeapYear(y) ? 366 : 365;
  // This mirrors the month split in toPersian: month 7 starts at day 186 = 6 × 31.
  n += p.month <= 7 ? (p.month - 1) * 31 : 186 + (p.month - 7) * 30;
  n += p.day - 1;
  return kEpoch.addDays(n);
}

QDate parsePersianDate(const QString &text) {
  static const QRegularExpression shape(
      QStringLiteral("^\\s*(\\d{4})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*$"));
  // Persian and Arabic-Indic digits become Latin first, so one pattern and toInt read both. Month
  // and day ranges are left to fromPersian, so "1403/13/1" gives a null date.
  const auto m = shape.match(digits::toLatin(text));
  if (!m.hasMatch())
    return QDate();
  return fromPersian({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()});
}

QString persianDate(const QDate &date, int format) {
  PersianYmd p;
  if (format < 0 || format > 4 || !toPersian(date, p))
    return QString();
  const QString monthName = QString::fromUtf8(kMonths[p.month - 1]);
  // dayOfWeek() % 7 maps Sunday 7 to 0 and Monday 1 to 1, which matches the Sunday-first table.
  const QString weekday = QString::fromUtf8(kWeekdays[date.dayOfWeek() % 7]); // Qt: Monday 1 .. Sunday 7
  const QString y = QString::number(p.year), m = QString::number(p.month), d = QString::number(p.day);
  switch (format) {
  case 0:
    return y + QLatin1Char('/') + twoDigits(p.month) + QLatin1Char('/') + twoDigits(p.day);
  case 1:
    return d + QLatin1Char(' ') + monthName + QLatin1Char(' ') + y;
  case 2:
    return weekday + QLatin1Char(' ') + y + QLatin1Char('/') + m + QLatin1Char('/') + d;
  case 3:
    return weekday + QLatin1Char(' ') + d + QLatin1Char(' ') + monthName + QLatin1Char(' ') + y;
  default:
    return y + QLatin1Char('.') + m + QLatin1Char('.') + d;
  }
}

} // namespace vorp::calendar
