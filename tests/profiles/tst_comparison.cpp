#include "base/Texts.h"
#include "profiles/Comparison.h"
#include "support/TestMain.h"

#include <QTest>
#include <cmath>

using namespace vorp;
using namespace vorp::profiles;

Q_DECLARE_METATYPE(QList<vorp::store::AdministrationRecord>)

namespace {

// A profile of the given T-scores in chart order; nothing for a scale without a norm.
Profile profileOf(ProfileKind kind, const QList<std::optional<double>> &ts) {
  Profile p;
  p.kind = kind;
  const QStringList codes = profileCodes(kind);
  for (int i = 0; i < codes.size(); ++i) {
    ScaleLine l;
    l.code = codes[i];
    const auto t = ts.value(i, 50.0);
    l.hasNorm = t.has_value();
    l.t = t.value_or(0);
    l.tText = t ? markedTScore(numberText(*t)) : QStringLiteral("بدون هنجار");
    p.scales << l;
  }
  return p;
}

SubjectProfiles profilesOf(const QList<std::optional<double>> &syndrome) {
  SubjectProfiles s;
  s.syndrome = profileOf(ProfileKind::Syndrome, syndrome);
  s.dsm = profileOf(ProfileKind::Dsm, {});
  return s;
}

store::AdministrationRecord administration(const QString &date, const QString &relation, const QString &name = {}) {
  store::AdministrationRecord a;
  a.date = date;
  a.relation = relation;
  a.informant = name;
  return a;
}

store::Row allAnswered(const QString &value) {
  store::Row r;
  for (const QString &field : scoring::problemItemFields())
    r.insert(field, value);
  return r;
}

} // namespace

// The change table and the comparison of two informants, against figures worked out by hand.
class TestComparison : public QObject {
  Q_OBJECT
private slots:
  // One row per scale: T1, T2, the signed difference, the reliability (marked when it is a
  // demonstration value), the index to two places, what changed and the clinically significant mark.
  // A scale without a reliability says so and has no index; one without a norm has no figures.
  void changeTableRows() {
    using O = std::optional<double>;
    const SubjectProfiles before = profilesOf({72, 60, 70, 67, 55, 60});
    const SubjectProfiles after = profilesOf({60, 66, 60, 61, 75, O()});
    Reliabilities r;
    r.demonstration = true;
    r.byScale = {{"AD", 0.85}, {"WD", 0.85}, {"SP", 0.90}, {"TP", 0.80}, {"AP", 0.85}};
    ChangeTable table = changeTable(before, after, r);
    // The figures are set left to right inside the row; what they say is read without the marks.
    for (QStringList &row : table.rows)
      for (QString &cell : row)
        cell.remove(QChar(0x202a)).remove(QChar(0x202c));
    QCOMPARE(table.headings.size(), 8);
    QCOMPARE(table.rows.size(), 16);
    QVERIFY(table.demonstrationReliabilities);
    // -12 / (10 sqrt 0.3) = -12 / 5.4772 = -2.19: reliable, from the clinical range to the normal one.
    QCOMPARE(table.rows[0], (QStringList{"AD", "72-C", "60", "-12", "0.85 (نمایشی)", "-2.19", "بهتر", "بله"}));
    // 6 / 5.4772 = 1.10: within the measurement error.
    QCOMPARE(table.rows[1], (QStringList{"WD", "60", "66-B", "+6", "0.85 (نمایشی)", "1.10", "بدون تغییر پایا", ""}));
    QCOMPARE(table.rows[2], (QStringList{"SC", "70-C", "60", "-10", "پایایی ندارد", "محاسبه نمی‌شود",
                                         "بدون تغییر پایا", ""}));
    // -6 / (10 sqrt 0.2) = -6 / 4.4721 = -1.34: to normal, but not reliably, so not significant.
    QCOMPARE(table.rows[3], (QStringList{"SP", "67-B", "61", "-6", "0.90 (نمایشی)", "-1.34", "بدون تغییر پایا", ""}));
    // 20 / (10 sqrt 0.4) = 20 / 6.3246 = 3.16
    QCOMPARE(table.rows[4], (QStringList{"TP", "55", "75-C", "+20", "0.80 (نمایشی)", "3.16", "بدتر", ""}));
    QCOMPARE(table.rows[5], (QStringList{"AP", "60", "-", "-", "0.85 (نمایشی)", "-", "بدون تغییر پایا", ""}));
    QCOMPARE(table.changes[0].rci.value(), -12 / (10 * std::sqrt(0.3)));

    r.demonstration = false;
    QCOMPARE(changeTable(before, after, r).rows[0][4], QStringLiteral("\u202a0.85\u202c"));
  }

  // Items two points apart, in item order, and per scale the share of the items both answered on
  // which they gave the same answer. The second informant: item 5 and 14 at 2, 29 at 1, 31 empty.
  void informantsCompared() {
    store::Row first = allAnswered("0");
    store::Row second = allAnswered("0");
    second.insert("5", "2");
    second.insert("14", "2");
    second.insert("29", "1");
    second.insert("31", "");
    const InformantComparison c = compareInformants(first, second);
    QStringList apart;
    for (const ItemDisagreement &d : c.twoPointsApart)
      apart << QStringLiteral("%1:%2-%3").arg(d.item).arg(d.first).arg(d.second);
    QCOMPARE(apart, (QStringList{"5:0-2", "14:0-2"}));
    QHash<QString, ScaleAgreement> by;
    for (const ScaleAgreement &s : c.scales)
      by.insert(s.scale, s);
    QCOMPARE(c.scales.size(), 16);
    const auto check = [&](const char *scale, int compared, int agreed) {
      QCOMPARE(by.value(scale).compared, compared);
      QCOMPARE(by.value(scale).agreed, agreed);
      QCOMPARE(by.value(scale).percent().value(), 100.0 * agreed / compared);
    };
    check("AD", 12, 10); // 13 items, 31 unanswered; 14 and 29 differ
    check("WD", 8, 7);   // item 5
    check("SC", 11, 11);
    check("Int", 31, 28); // AD + WD + SC
    check("AFP", 13, 11); // items 5 and 14
    check("ANP", 6, 5);   // item 29
    QVERIFY(!compareInformants(store::Row(), first).scales[0].percent());
  }

  // The closest two administrations by different informants (relation or name, Persian letters
  // folded), by their dates; none when one informant gave them all.
  void closestPairOfInformants_data() {
    QTest::addColumn<QList<store::AdministrationRecord>>("all");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    const auto a = [](const QString &date, const QString &relation, const QString &name = {}) {
      return administration(date, relation, name);
    };
    QTest::newRow("mother then father") << QList<store::AdministrationRecord>{a("1402/01/10", "مادر"),
                                                                              a("1402/06/01", "مادر"),
                                                                              a("1402/06/20", "پدر"),
                                                                              a("1403/01/01", "پدر")}
                                        << 1 << 2;
    QTest::newRow("across the year's end")
        << QList<store::AdministrationRecord>{a("1402/12/25", "مادر"), a("1403/01/05", "پدر"), a("1403/03/01", "مادر")}
        << 0 << 1;
    QTest::newRow("Persian digits, names told apart")
        << QList<store::AdministrationRecord>{a("۱۴۰۲/۰۱/۱۰", "مادر", "زهرا"), a("۱۴۰۲/۰۲/۱۰", "مادر", "مريم"),
                                              a("1402/09/10", "مادر", "زهرا")}
        << 0 << 1;
    QTest::newRow("one informant, letters typed two ways")
        << QList<store::AdministrationRecord>{a("1402/01/10", "مادر", "مریم"), a("1402/05/10", "مادر", "مريم")} << -1
        << -1;
  }
  void closestPairOfInformants() {
    QFETCH(QList<store::AdministrationRecord>, all);
    QFETCH(int, first);
    QFETCH(int, second);
    const auto pair = closestInformantPair(all);
    QCOMPARE(pair.has_value(), first >= 0);
    if (pair)
      QCOMPARE(*pair, std::make_pair(first, second));
  }
};

VORP_TEST_CLASS(TestComparison)
#include "tst_comparison.moc"
