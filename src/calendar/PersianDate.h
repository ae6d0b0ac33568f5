#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vorp::calendar {

// Persian (solar hijri) date text with the program's fixed epoch (21 March 1953 = 1332/1/1) and
// arithmetic leap rule. Formats: 0 "1402/05/09", 1 "9 مرداد 1402", 2 "دوشنبه 1402/5/9",
// 3 "دوشنبه 9 مرداد 1402", 4 "1402.5.9". Dates before the epoch, invalid dates and unknown formats
// give the empty text.
QString persianDate(const QDate &date, int format = 0);
inline QString persianDate(const QDateTime &when, int format = 0) { return persianDate(when.date(), format); }

bool isPersianLeapYear(int year);

struct PersianYmd {
  int year = 0;
  int month = 0;
  int day = 0;
};
// false for dates before the epoch.
bool toPersian(const QDate &date, PersianYmd &out);
// The Gregorian date of a Persian one; a null date for a day that does not exist or lies before
// the epoch.
QDate fromPersian(const PersianYmd &p);
// "1403/1/15" (Persian or Latin digits, "/" "-" or "." between) as a date; null when it is none.
QDate parsePersianDate(const QString &text);

} // namespace vorp::calendar
