/*
 * Tests profile building, interpretation text, the subject line and chart painting directly,
 * without the command line. Norms come from a ProgramDirFixture whose boys' table setNorm edits
 * row by row and boysTable loads as a NormTable. buildProfile then turns scoring::Scores into
 * ScaleLines, whose T text, marker, percentile and Range are checked, and
 * interpretationLines/interpretationText turn a Profile into headings and status lines. The chart
 * tests paint hand-built profiles into a QImage at one pixel per 15 twips and sample pixels to see
 * whether a line passes there.
 */
#include "profiles/Profile.h"
#include "profiles/ProfileChart.h"
#include "profiles/Texts.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace vorp;
using namespace vorp::profiles;

namespace {
// Sets norm cells of one row (by raw-score code) of a norm table.
void setNorm(const test::ProgramDirFixture &fx, const char *table, const QString &code, const store::Row &cells) {
  auto c = fx.norms();
  auto n = store::updateByCode(*c, table, code, cells);
  // Exactly one row must change; a missing code would otherwise leave the norms untouched and the
  // test would check the wrong values.
  if (!n || *n != 1)
    qFatal("cannot set norms of code %s", qPrintable(code));
}

// The two norm cells of a scale in an age group.
store::Row cells(const QString &scale, bool older, const QString &t, const QString &percentile) {
  // normColumns gives the T-score and percentile column names of a scale in the young or the older
  // age group.
  const auto cols = store::schema::normColumns(scale, older);
  return {{cols.tScore, t}, {cols.percentile, percentile}};
}
// Combines the cells of several scales into one row update for setNorm.
store::Row operator+(store::Row a, const store::Row &b) {
  a.insert(b);
  return a;
}

NormTable boysTable(const test::ProgramDirFixture &fx) {
  auto c = fx.norms();
  auto t = NormTable::load(*c, store::schema::table::BoysNorms);
  if (!t)
    qFatal("cannot read norms: %s", qPrintable(t.error()));
  return t.value();
}

// The expected status text of each Range; None falls out of the switch to the no-norm status.
QString status(Range r) {
  switch (r) {
  case Range::Normal:
    return QString::fromUtf8(profiles::texts::StatusNormal);
  case Range::Borderline:
    return QString::fromUtf8(profiles::texts::StatusBorderline);
  case Range::Clinical:
    return QString::fromUtf8(profiles::texts::StatusClinical);
  case Range::None:
    break;
  }
  return QString::fromUtf8(profiles::texts::StatusNoNorm);
}
} // namespace

class TestProfiles : public QObject {
  Q_OBJECT
private slots:
  // The T-score text, its marker and the interpretation's status follow the stored T-score.
  void markersAndStatus_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("range");
    // Below 65 has no marker and is normal, 65 to 69 is "-B" borderline, and 70 and up is "-C"
    // clinical.
    QTest::newRow("64") << "64"
                        << "64" << int(Range::Normal);
    QTest::newRow("65") << "65"
                        << "65-B" << int(Range::Borderline);
    QTest::newRow("69") << "69"
                        << "69-B" << int(Range::Borderline);
    QTest::newRow("70") << "70"
                        << "70-C" << int(Range::Clinical);
    QTest::newRow("100") << "100"
                         << "100-C" << int(Range::Clinical);
    // An existing marker is kept, not doubled, and the range follows it.
    QTest::newRow("marked already") << "67-B"
                                    << "67-B" << int(Range::Borderline);
    QTest::newRow("below 50") << "45"
                              << "45" << int(Range::Normal);
    // "065" is read as 65, so it gets the borderline marker.
    QTest::newRow("leading zero") << "065"
                                  << "65-B" << int(Range::Borderline);
    // 69.5 is above 69, so it counts as clinical.
    QTest::newRow("decimal") << "69.5"
                             << "69.5-C" << int(Range::Clinical);
  }
  void markersAndStatus() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, range);
    test::ProgramDirFixture fx;
    setNorm(fx, store::schema::table::BoysNorms, "5", cells("AD", false, stored, "93"));
    scoring::Scores s;
    s[scoring::scale("AD")] = 5;
    // false selects the plain (under twelve) columns, where raw 5 of AD was set.
    const Profile p = buildProfile(ProfileKind::Syndrome, s, boysTable(fx), false);
    QCOMPARE(p.scales[0].tText, shown);
    QCOMPARE(p.scales[0].percentileText, QStringLiteral("93"));
    QCOMPARE(int(p.scales[0].range), range);
    const QStringList lines = interpretationLines(p);
    // lines[0] is the disclaimer, followed by a heading and a status per scale.
    QCOMPARE(lines[1], QString::fromUtf8(scoring::scale("AD").texts.heading));
    QCOMPARE(lines[2], status(Range(range)));
  }

  // Under 12 the plain columns, from 12 the "2" columns; ADH's young percentile column is ADHD.
  void ageSelectsColumns_data() {
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("adT");
    QTest::addColumn<QString>("adhPercentile");
    QTest::newRow("11") << "11"
                        << "61"
                        << "young ADHD";
    QTest::newRow("12") << "12"
                        << "71-C"
                        << "old ADH2D";
    QTest::newRow("12.5") << "12.5"
                          << "71-C"
                          << "old ADH2D";
  }
  void ageSelectsColumns() {
    QFETCH(QString, age);
    QFETCH(QString, adT);
    QFETCH(QString, adhPercentile);
    test::ProgramDirFixture fx;
    // Raw 4 gets AD 61 (young, normal) and 71 (older, clinical), with a percentile text per age
    // group of ADH that names its column.
    setNorm(fx, store::schema::table::BoysNorms, "4",
            cells("AD", false, "61", "") + cells("AD", true, "71", "") + cells("ADH", false, "55", "young ADHD") +
                cells("ADH", true, "56", "old ADH2D"));
    scoring::Scores s;
    s[scoring::scale("AD")] = 4;
    s[scoring::scale("ADH")] = 4;
    // ageInYears parses the age text; twelveOrOver then picks the "2" columns from 12, so 12.5
    // counts as older.
    const auto years = scoring::ageInYears(age);
    QVERIFY(years.has_value());
    const bool older = twelveOrOver(*years);
    const NormTable norms = boysTable(fx);
    QCOMPARE(buildProfile(ProfileKind::Syndrome, s, norms, older).scales[0].tText, adT);
    // scales[3] of the DSM profile is ADH.
    QCOMPARE(buildProfile(ProfileKind::Dsm, s, norms, older).scales[3].percentileText, adhPercentile);
  }

  void sexAndAgeProblems_data() {
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("age");
    QTest::addColumn<int>("problem");
    QTest::newRow("boy") << QString::fromUtf8(profiles::texts::SexBoy) << "8" << int(ProfileProblem::None);
    QTest::newRow("girl") << QString::fromUtf8(profiles::texts::SexGirl) << "15" << int(ProfileProblem::None);
    QTest::newRow("other sex") << "x"
                               << "8" << int(ProfileProblem::Sex);
    QTest::newRow("empty sex") << ""
                               << "8" << int(ProfileProblem::Sex);
    QTest::newRow("age in words") << QString::fromUtf8(profiles::texts::SexBoy) << "ده" << int(ProfileProblem::Age);
    QTest::newRow("empty age") << QString::fromUtf8(profiles::texts::SexGirl) << "" << int(ProfileProblem::Age);
  }
  void sexAndAgeProblems() {
    QFETCH(QString, sex);
    QFETCH(QString, age);
    QFETCH(int, problem);
    const scoring::ScoringResult r =
        scoring::particulars({{store::schema::field::Sex, sex}, {store::schema::field::Age, age}});
    QCOMPARE(int(problemOf(r)), problem);
  }

  // AD 5, WD 3, SC 2, RB 4, AG 6: Int 10 and Ext 10, looked up with those sums.
  void compositesFromSyndromeScores() {
    test::ProgramDirFixture fx;
    setNorm(fx, store::schema::table::BoysNorms, "10",
            cells("Ext", false, "58", "79") + cells("Int", false, "66", "95"));
    scoring::Scores s;
    for (auto [code, raw] : {std::pair{"AD", 5}, {"WD", 3}, {"SC", 2}, {"RB", 4}, {"AG", 6}})
      s.values[scoring::scaleIndex(code)] = raw;
    s[scoring::scale("Int")] = 99; // never trusted: the profile sums the syndrome scores itself
    s[scoring::scale("Ext")] = 99;
    const Profile p = buildProfile(ProfileKind::Syndrome, s, boysTable(fx), false);
    // Index 8 is Ext and index 9 is Int, following the eight syndrome scales.
    QCOMPARE(p.scales[8].code, QStringLiteral("Ext"));
    QCOMPARE(p.scales[8].raw, 10);
    QCOMPARE(p.scales[8].tText, QStringLiteral("58"));
    QCOMPARE(p.scales[8].percentileText, QStringLiteral("79"));
    QCOMPARE(p.scales[9].code, QStringLiteral("Int"));
    QCOMPARE(p.scales[9].raw, 10);
    // A T of 66 gets the borderline marker.
    QCOMPARE(p.scales[9].tText, QStringLiteral("66-B"));
  }

  // A raw score without a norm row must not pass for a normal one.
  void missingNormRow() {
    test::ProgramDirFixture fx;
    {
      auto c = fx.norms();
      // Removes the row of raw 7, so WD at 7 has no norm while AD at 0 still has one.
      QCOMPARE(store::deleteByCode(*c, store::schema::table::BoysNorms, "7").valueOr(0), 1);
    }
    scoring::Scores s;
    s[scoring::scale("WD")] = 7;
    const Profile p = buildProfile(ProfileKind::Syndrome, s, boysTable(fx), false);
    QVERIFY(!p.scales[1].hasNorm);
    QCOMPARE(p.scales[1].range, Range::None);
    QCOMPARE(p.scales[1].tText, QString::fromUtf8(profiles::texts::NoNormMark));
    QVERIFY(p.scales[0].hasNorm);
    const QStringList lines = interpretationLines(p);
    // One disclaimer plus a heading and a status for each of ten scales: 1 + 10 * 2 = 21.
    QCOMPARE(lines.size(), 21);
    // lines[3] is WD's heading and lines[4] its status.
    QCOMPARE(lines[4], QString::fromUtf8(profiles::texts::StatusNoNorm));
    QCOMPARE(lines[2], QString::fromUtf8(profiles::texts::StatusNormal));
    QCOMPARE(rangeName(p.scales[1].range), QStringLiteral("none"));
  }

  void interpretationHasItsLines_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines");
    QTest::newRow("syndrome") << int(ProfileKind::Syndrome) << 21;
    QTest::newRow("dsm") << int(ProfileKind::Dsm) << 13;
  }
  void interpretationHasItsLines() {
    QFETCH(int, kind);
    QFETCH(int, lines);
    test::ProgramDirFixture fx;
    // Empty scores are raw 0 on every scale.
    const Profile p = buildProfile(ProfileKind(kind), scoring::Scores{}, boysTable(fx), false);
    const QString text = interpretationText(p);
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    const QStringList split = text.split(QStringLiteral("\r\n"));
    // The text ends with CRLF, so splitting yields one empty part more than there are lines.
    QCOMPARE(split.size(), lines + 1);
    QCOMPARE(split.first(), QString::fromUtf8(profiles::texts::Disclaimer));
    QVERIFY(split.last().isEmpty());
    // Every scale at T 50: all normal.
    for (int i = 2; i < lines; i += 2)
      QCOMPARE(split[i], QString::fromUtf8(profiles::texts::StatusNormal));
  }

  void subjectLineIsExact() {
    scoring::ScoringResult r;
    r.code = "12";
    r.firstName = QStringLiteral("علي");
    r.surname = QStringLiteral("احمدي");
    r.gender = QString::fromUtf8(profiles::texts::SexBoy);
    r.age = "9";
    r.education = QStringLiteral("سوم");
    r.relation = QStringLiteral("مادر");
    // Labels and values are separated by a double space, except before the education and informant
    // values.
    QCOMPARE(subjectLine(r), QStringLiteral("کد آزمودنی:  12 -  نام و نام خانوادگی:  علي احمدي -  جنس:  پسر -  سن:  9"
                                            " -  تحصیلات: سوم -  تکمیل‌کننده: مادر"));
  }

  // A T-score below 50 is drawn on the 50 line; its text still shows the real value.
  void lowTScoreSitsOnTheFiftyLine_data() {
    QTest::addColumn<double>("t");
    QTest::addColumn<bool>("onFiftyLine");
    // 45 is drawn on the 50 line, while 58 is drawn higher, leaving the sampled pixel white.
    QTest::newRow("45") << 45.0 << true;
    QTest::newRow("50") << 50.0 << true;
    QTest::newRow("58") << 58.0 << false;
  }
  void lowTScoreSitsOnTheFiftyLine() {
    QFETCH(double, t);
    QFETCH(bool, onFiftyLine);
    Profile p;
    for (const QString &code : profileCodes(ProfileKind::Syndrome))
      p.scales << ScaleLine{code, 1, true, t, numberText(t), "50", Range::Normal};
    const ChartGeometry &g = chartGeometry(ProfileKind::Syndrome);
    // One pixel per 15 twips: the window at 96 dots per inch.
    QImage img(g.window / 15, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      QPainter painter(&img);
      paintProfileInto(painter, p, QRectF(img.rect()), true);
    }
    // Between the AD and WD vertices, away from grid lines: the 4-pixel line 2 pixels above the 50 line.
    const int x = 2250 / 15;
    const int y = g.yT50 / 15 - 2;
    // A gray below 80 means a line passes through the sampled pixel.
    QCOMPARE(qGray(img.pixel(x, y)) < 80, onFiftyLine);
    QCOMPARE(p.scales[0].tText, numberText(t));
  }

  // Without a norm the line breaks at that scale instead of drawing a vertex.
  void missingNormLeavesTheVertexOut() {
    Profile p;
    for (const QString &code : profileCodes(ProfileKind::Dsm))
      p.scales << ScaleLine{code, 1, true, 80, "80-C", "99", Range::Clinical};
    p.kind = ProfileKind::Dsm;
    const ChartGeometry &g = chartGeometry(ProfileKind::Dsm);
    auto lineAt = [&](const Profile &prof, int twipsX) {
      QImage img(g.window / 15, QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter painter(&img);
      paintProfileInto(painter, prof, QRectF(img.rect()), true);
      painter.end();
      // Samples at the vertex height of T 80, where the segment between two scales with norms
      // runs.
      return qGray(img.pixel(twipsX / 15, qRound(g.vertexY(80) / 15))) < 80;
    };
    // 200 twips right of the midpoint between vertices 1 and 2, the segment into scale 2.
    const int betweenAnpAndSop = (g.vertexX[1] + g.vertexX[2]) / 2 + 200;
    QVERIFY(lineAt(p, betweenAnpAndSop));
    // Without a norm, scale 2 loses its vertex, and the segment leading to it goes with it.
    p.scales[2].hasNorm = false;
    p.scales[2].range = Range::None;
    QVERIFY(!lineAt(p, betweenAnpAndSop));
  }
};

VORP_TEST_CLASS(TestProfiles)
#include "tst_profiles.moc"
