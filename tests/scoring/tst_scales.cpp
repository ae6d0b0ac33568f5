/*
 * Checks scale scoring. compute turns an Answer row into raw scores by scale code, and readAnswer
 * and answerValue judge one answer text. score and answerNotices count invalid and missing items
 * and word the notices, while unansweredItems and unansweredList report empty items. Most tests
 * start from a row built by all(), which gives every item field one text, then change a few
 * fields. Two tests check the scale table itself: that syndrome lists are disjoint, that item
 * counts are as expected, and that it agrees with the store's highest raw scores.
 */
#include "scoring/Scales.h"
#include "store/DataFiles.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QSet>
#include <QTest>

using namespace vorp;
using namespace vorp::scoring;

namespace {
store::Row all(const QString &v) {
  // Fills fields "1".."113", which include plain "56", plus each Item56SubFields name.
  store::Row r;
  for (int i = 1; i <= 113; ++i)
    r.insert(QString::number(i), v);
  for (auto s : store::schema::Item56SubFields)
    r.insert(QLatin1String(s), v);
  return r;
}
} // namespace

class TestScales : public QObject {
  Q_OBJECT
private slots:
  void allTwos() {
    const Scores s = compute(all("2"));
    // With every answer 2, a scale of n items scores 2n: AD's 13 items give 26.
    const QList<QPair<QString, int>> expected{
        {"AD", 26},  {"WD", 16},  {"SC", 22},  {"SP", 22},  {"TP", 28},  {"AP", 20},  {"RB", 34},  {"AG", 36},
        {"AFP", 26}, {"ANP", 12}, {"SOP", 14}, {"ADH", 14}, {"OPP", 10}, {"COP", 34}, {"Int", 64}, {"Ext", 70}};
    for (const auto &[code, value] : expected)
      QVERIFY2(s.byCode(code) == value, qPrintable(code));
  }

  void singleItems_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("expected");
    QTest::newRow("59 is in no scale") << "59"
                                       << "2"
                                       << "" << 0;
    QTest::newRow("93 counts for ADH only") << "93"
                                            << "2"
                                            << "ADH" << 2;
    // 56d appears in two rows because it counts both in SC and in SOP.
    QTest::newRow("56d counts in SC") << "56d"
                                      << "1"
                                      << "SC" << 1;
    QTest::newRow("56d counts in SOP") << "56d"
                                       << "1"
                                       << "SOP" << 1;
    QTest::newRow("Persian digit") << "5"
                                   << "۲"
                                   << "WD" << 2;
    // A leading digit followed by more text counts 0, not 2.
    QTest::newRow("a number with more after it is 0") << "5"
                                                      << "2x"
                                                      << "WD" << 0;
    QTest::newRow("non-numeric is 0") << "5"
                                      << "x"
                                      << "WD" << 0;
    // 3 lies outside 0..2 and counts nothing.
    QTest::newRow("3 is no answer and counts 0") << "5"
                                                 << "3"
                                                 << "WD" << 0;
    QTest::newRow("a damaged huge value counts 0") << "5"
                                                   << "99999999999999"
                                                   << "WD" << 0;
  }
  void singleItems() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, scale);
    QFETCH(int, expected);
    // Every other field is "0", so any non-zero score comes from the one changed field.
    store::Row r = all("0");
    r.insert(field, value);
    const Scores s = compute(r);
    int total = 0;
    // Only these 14 codes are summed; Int and Ext are left out.
    for (const char *c : {"AD", "WD", "SC", "SP", "TP", "AP", "RB", "AG", "AFP", "ANP", "SOP", "ADH", "OPP", "COP"}) {
      const int v = s.byCode(c);
      if (scale == QLatin1String(c))
        QCOMPARE(v, expected);
      total += v;
    }
    // For a field in no scale, the total over all 14 must stay 0.
    if (scale.isEmpty())
      QCOMPARE(total, 0);
    // 93 is worth 2 in ADH, so a total of 2 shows no other scale counted it.
    if (field == "93")
      QCOMPARE(total, 2);
  }

  // Only 0, 1 and 2 are answers; blanks around them and the two other digit scripts are allowed.
  void answerTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");
    const int empty = int(AnswerState::Empty), valid = int(AnswerState::Valid), invalid = int(AnswerState::Invalid);
    QTest::newRow("empty") << "" << 0 << empty;
    QTest::newRow("0") << "0" << 0 << valid;
    QTest::newRow("1") << "1" << 1 << valid;
    QTest::newRow("2") << "2" << 2 << valid;
    QTest::newRow("blanks around") << " 1 " << 1 << valid;
    QTest::newRow("tab and line break") << "\t2\r\n" << 2 << valid;
    QTest::newRow("Persian 0") << "۰" << 0 << valid;
    QTest::newRow("Persian 1") << "۱" << 1 << valid;
    QTest::newRow("Persian 2 with blanks") << " ۲ " << 2 << valid;
    QTest::newRow("Arabic-Indic 0") << "٠" << 0 << valid;
    QTest::newRow("Arabic-Indic 1") << "١" << 1 << valid;
    QTest::newRow("Arabic-Indic 2") << "٢" << 2 << valid;
    // Blanks alone are Invalid, not Empty; only the empty text itself is Empty.
    QTest::newRow("only blanks") << "  " << 0 << invalid;
    QTest::newRow("3") << "3" << 0 << invalid;
    QTest::newRow("Persian 3") << "۳" << 0 << invalid;
    QTest::newRow("12") << "12" << 0 << invalid;
    QTest::newRow("2x") << "2x" << 0 << invalid;
    // After trimming, anything but a lone 0, 1 or 2 is Invalid with value 0, including 12, -1 and
    // 1.5.
    QTest::newRow("1.5") << "1.5" << 0 << invalid;
    QTest::newRow("-1") << "-1" << 0 << invalid;
    QTest::newRow("two answers") << "1 2" << 0 << invalid;
    QTest::newRow("letter") << "x" << 0 << invalid;
  }
  void answerTexts() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, state);
    const AnswerReading a = readAnswer(text);
    QCOMPARE(int(a.state), state);
    QCOMPARE(a.value, value);
    // answerValue must agree with readAnswer's value, giving 0 for empty and invalid texts.
    QCOMPARE(answerValue(text), value);
  }

  // Invalid answers are named as their fields are, in item order; the warning counts items 1..112
  // that are empty or invalid, item 56 once for its seven parts.
  void invalidAndMissingItems_data() {
    QTest::addColumn<store::Row>("changes"); // to a row answered "0" throughout
    QTest::addColumn<QStringList>("invalid");
    QTest::addColumn<int>("unanswered");
    QTest::addColumn<int>("missing");
    QTest::newRow("all answered") << store::Row() << QStringList() << 0 << 0;
    // The changes are given out of order, yet invalidItems comes sorted by item, with 56c between
    // 12 and 57; all three count as missing and none as unanswered.
    QTest::newRow("invalid, kept in item order")
        << store::Row{{"57", "3"}, {"56c", "2x"}, {"12", "12"}} << QStringList{"12", "56c", "57"} << 0 << 3;
    // Item 113 is checked for a valid answer but left out of both counts.
    QTest::newRow("item 113 is named but not counted") << store::Row{{"113", "5"}} << QStringList{"113"} << 0 << 0;
    QTest::newRow("empty sub-items do not count") << store::Row{{"56b", ""}, {"56g", ""}} << QStringList() << 0 << 0;
    // Item 56 is empty and two of its parts are invalid: both parts are named, yet item 56 adds 1
    // to unanswered and 1 to missing, not 3.
    QTest::newRow("item 56 counts once") << store::Row{{"56", ""}, {"56b", "x"}, {"56d", "9"}}
                                         << QStringList{"56b", "56d"} << 1 << 1;
    QTest::newRow("eight unanswered") << test::emptyItems(1, 8) << QStringList() << 8 << 8;
    QTest::newRow("nine unanswered") << test::emptyItems(1, 9) << QStringList() << 9 << 9;
    store::Row eightAndOne = test::emptyItems(1, 8);
    eightAndOne.insert("100", "1.5");
    // Eight empty items plus one invalid make 9 missing, past the limit of 8, while unanswered
    // stays 8.
    QTest::newRow("eight unanswered and one invalid") << eightAndOne << QStringList{"100"} << 8 << 9;
  }
  void invalidAndMissingItems() {
    QFETCH(store::Row, changes);
    QFETCH(QStringList, invalid);
    QFETCH(int, unanswered);
    QFETCH(int, missing);
    store::Row answers = all("0");
    answers.insert(changes);
    const ScoringResult r = score(store::Row(), answers);
    QCOMPARE(r.invalidItems, invalid);
    QCOMPARE(r.unanswered, unanswered);
    QCOMPARE(r.missingItems, missing);
    // The warning applies only above 8 missing items: 8 gives false, 9 true.
    QCOMPARE(r.tooManyUnanswered(), missing > 8);
    // The notices say exactly what applies, warning first.
    QStringList notices;
    // The too-many warning comes first, then the line naming invalid items, each only when it
    // applies.
    if (missing > 8)
      notices << QString::fromUtf8(texts::TooManyUnanswered);
    if (!invalid.isEmpty())
      notices << invalidItemsLine(invalid);
    QCOMPARE(answerNotices(r), notices);
  }

  void syndromeListsAreDisjointAndCoverTheRightItems() {
    QSet<QString> seen;
    for (const Scale *s : scalesOf(ScaleKind::Syndrome))
      for (const QString &f : s->itemFields()) {
        // A field seen twice would mean two syndrome scales share an item.
        QVERIFY2(!seen.contains(f), qPrintable(f));
        seen.insert(f);
      }
    QSet<QString> dsm;
    for (const Scale *s : scalesOf(ScaleKind::Dsm))
      for (const QString &f : s->itemFields())
        dsm.insert(f);
    // Items that neither a syndrome scale nor a DSM scale may count.
    for (const char *none : {"6", "7", "44", "53", "55", "59", "74", "98", "107", "108", "109", "110", "113"})
      QVERIFY2(!seen.contains(none) && !dsm.contains(none), none);
    // Items counted only by a DSM scale.
    for (const char *dsmOnly : {"15", "24", "77", "93"})
      QVERIFY2(!seen.contains(dsmOnly) && dsm.contains(dsmOnly), dsmOnly);
    // Item counts in scalesOf order, syndrome scales first; each count times 2 equals the allTwos
    // value at the same position, e.g. 13 gives AD's 26 and 17 gives COP's 34.
    const QList<int> counts{13, 8, 11, 11, 14, 10, 17, 18, 13, 6, 7, 7, 5, 17};
    const QList<const Scale *> itemScales = scalesOf(ScaleKind::Syndrome) + scalesOf(ScaleKind::Dsm);
    QCOMPARE(itemScales.size(), counts.size());
    for (int i = 0; i < itemScales.size(); ++i)
      QCOMPARE(itemScales[i]->itemFields().size(), counts[i]);
  }

  // The demonstration norms are made in the store, which cannot read the scale table: its idea of
  // each scale's highest raw score must be the table's.
  void demonstrationNormsKnowEachScalesTop() {
    for (const Scale &s : Scales) {
      // A scale's top raw score is 2 per own item plus 2 per item of each member scale; 13 own
      // items and no members give 26.
      int top = 2 * static_cast<int>(s.items.size());
      for (const char *m : s.members)
        top += 2 * static_cast<int>(Scales[scaleIndex(m)].items.size());
      QVERIFY2(store::maxRawScore(QLatin1String(s.code)) == top, s.code);
    }
  }

  void unanswered() {
    store::Row r = all("0");
    // Items 113 and 56b are emptied too but not reported; only 5 and 17 are, in ascending order.
    r.insert("17", "");
    r.insert("5", "");
    r.insert("113", "");
    r.insert("56b", "");
    QCOMPARE(unansweredItems(r), (QList<int>{5, 17}));
    // The exact spacing of the list text around each number is pinned here.
    QCOMPARE(unansweredList({5, 17}), QStringLiteral(" 5   17  "));
    // With everything empty, 112 items are reported: 113 never is, and the 56 sub-fields are not
    // reported on their own.
    QCOMPARE(unansweredItems(all("")).size(), 112);
    // A row with no fields at all counts as fully empty.
    QCOMPARE(unansweredItems(store::Row()).size(), 112);
    store::Row only = all("0");
    only.insert("113", "");
    for (auto s : store::schema::Item56SubFields)
      only.insert(QLatin1String(s), "");
    QVERIFY(unansweredItems(only).isEmpty());
    // Empty 56 sub-fields add nothing to SOP, which counts 56d.
    QCOMPARE(compute(only).byCode("SOP"), 0);
  }
};

VORP_TEST_CLASS(TestScales)
#include "tst_scales.moc"
