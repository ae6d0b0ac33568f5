/*
 * Tests the Persian calendar conversions: formatting a QDate or QDateTime with persianDate in
 * numbered formats, the leap-year rule, the toPersian/fromPersian round trip and parsePersianDate.
 * The rows in conversion_data feed conversion through QFETCH, and rows with an invalid date, a day
 * before 1953-03-21 or an unknown format expect an empty string.
 */
#include "calendar/PersianDate.h"
#include "support/TestMain.h"

#include <QTest>

using namespace vorp::calendar;

class TestPersianDate : public QObject {
  Q_OBJECT
private slots:
  void conversion_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    // 1953-03-21 maps to 1332/01/01 and is the earliest day that converts; the row for the day
    // before expects an empty string.
    QTest::newRow("epoch") << QDate(1953, 3, 21) << 0 << "1332/01/01";
    QTest::newRow("last day of month 6") << QDate(1953, 9, 22) << 0 << "1332/06/31";
    QTest::newRow("first day of month 7") << QDate(1953, 9, 23) << 0 << "1332/07/01";
    QTest::newRow("end of 1402") << QDate(2024, 3, 19) << 0 << "1402/12/29";
    QTest::newRow("new year 1403") << QDate(2024, 3, 20) << 0 << "1403/01/01";
    // 2025-03-20 gives 1403/12/30, a 30th day of month 12 that appears only in years listed as
    // leap in leapRule.
    QTest::newRow("leap day 1403") << QDate(2025, 3, 20) << 0 << "1403/12/30";
    QTest::newRow("new year 1404") << QDate(2025, 3, 21) << 0 << "1404/01/01";
    QTest::newRow("1437 is leap") << QDate(2059, 3, 21) << 0 << "1437/12/30";
    // Format 0 pads month and day to two digits ("05/09"), while formats 2 and 4 print them
    // unpadded ("5/9").
    QTest::newRow("format 0") << QDate(2023, 7, 31) << 0 << "1402/05/09";
    QTest::newRow("format 1") << QDate(2023, 7, 31) << 1 << "9 مرداد 1402";
    QTest::newRow("format 2") << QDate(2023, 7, 31) << 2 << "دوشنبه 1402/5/9";
    QTest::newRow("format 3") << QDate(2023, 7, 31) << 3 << "دوشنبه 9 مرداد 1402";
    QTest::newRow("format 4") << QDate(2023, 7, 31) << 4 << "1402.5.9";
    QTest::newRow("saturday") << QDate(2023, 7, 29) << 2 << "شنبه 1402/5/7";
    QTest::newRow("sunday") << QDate(2023, 7, 30) << 2 << "یکشنبه 1402/5/8";
    QTest::newRow("unknown format") << QDate(2023, 7, 31) << 5 << "";
    QTest::newRow("negative format") << QDate(2023, 7, 31) << -1 << "";
    QTest::newRow("day before epoch") << QDate(1953, 3, 20) << 0 << "";
    QTest::newRow("long before epoch") << QDate(1900, 1, 1) << 4 << "";
    QTest::newRow("invalid date") << QDate() << 0 << "";
  }
  void conversion() {
    QFETCH(QDate, date);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(persianDate(date, format), expected);
  }

  void timeOfDayIgnored() {
    const QDate d(2024, 3, 20);
    // 23:59:59 and midnight give the same text, so only the date part of the QDateTime is
    // converted.
    QCOMPARE(persianDate(QDateTime(d, QTime(23, 59, 59))), persianDate(d));
    QCOMPARE(persianDate(QDateTime(d, QTime(0, 0))), QStringLiteral("1403/01/01"));
  }

  void leapRule() {
    const QList<int> leap{1333, 1337, 1342, 1346, 1350, 1354, 1358, 1362, 1366, 1370, 1375,
                          1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1416, 1420};
    // Every year in the range that is missing from the list must be common; the gaps between leap
    // years are 4 or 5 years, for example 1370 to 1375.
    for (int y = 1332; y <= 1420; ++y)
      QVERIFY2(isPersianLeapYear(y) == leap.contains(y), qPrintable(QString::number(y)));
  }

  // Walking day by day, the Persian date must advance by exactly one day every time.
  void continuity() {
    PersianYmd prev;
    QVERIFY(toPersian(QDate(1953, 3, 21), prev));
    for (QDate d(1953, 3, 22); d <= QDate(2100, 1, 1); d = d.addDays(1)) {
      PersianYmd cur;
      QVERIFY(toPersian(d, cur));
      const bool nextDay = cur.year == prev.year && cur.month == prev.month && cur.day == prev.day + 1;
      const bool nextMonth = cur.year == prev.year && cur.month == prev.month + 1 && cur.day == 1;
      // A new year is accepted only when the previous day was in month 12, so a reset to 1/1 from
      // any other month fails.
      const bool nextYear = cur.year == prev.year + 1 && cur.month == 1 && cur.day == 1 && prev.month == 12;
      QVERIFY2(nextDay || nextMonth || nextYear, qPrintable(d.toString(Qt::ISODate)));
      prev = cur;
    }
  }

  // A typed Persian date back to the day it names: every day of several years, leap years and
  // the epoch included, and what names no day.
  void typedDateBack() {
    for (QDate d(1953, 3, 21); d < QDate(1960, 1, 1); d = d.addDays(1)) {
      PersianYmd p;
      QVERIFY(toPersian(d, p));
      QCOMPARE(fromPersian(p), d);
    }
    for (QDate d(2024, 1, 1); d < QDate(2027, 1, 1); d = d.addDays(1))
      QCOMPARE(parsePersianDate(persianDate(d)), d);
    // Persian digits are read like ASCII ones.
    QCOMPARE(parsePersianDate(QStringLiteral("۱۴۰۳/۱/۱")), QDate(2024, 3, 20));
    QCOMPARE(parsePersianDate(QStringLiteral(" 1403-12-30 ")), QDate(2025, 3, 20));
    // These fail for different reasons: 1404 is not a leap year, there is no month 13, month 7 has
    // no 31st day, 1331 is before the first convertible day, and the rest are incomplete or not
    // dates.
    for (const char *none : {"1404/12/30", "1403/13/1", "1403/7/31", "1331/12/29", "1403/1", "x", ""})
      QVERIFY2(parsePersianDate(QString::fromUtf8(none)).isNull(), none);
  }
};

VORP_TEST_CLASS(TestPersianDate)
#include "tst_persiandate.moc"
