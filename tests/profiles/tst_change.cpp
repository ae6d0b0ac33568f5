/*
 * Checks how the change between two T-scores is judged and how reliabilities are read, with Qt's
 * data-driven tests. Each `_data` slot builds rows that its paired slot reads back through QFETCH.
 * scaleChange gets two optional T-scores and an optional reliability, and must return the index,
 * the direction, the clinical mark and the difference. reliabilityOf reads one text,
 * demonstrationReliability gives a fixed value for each scale code, and readReliabilityFile reads
 * a CSV written first into a temporary folder.
 */
#include "profiles/Change.h"
#include "profiles/NormsImport.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace vorp;
using namespace vorp::profiles;

// These declarations let QTest::addColumn and QFETCH carry optional doubles and Change values
// through the data table.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(vorp::profiles::Change)

// The Reliable Change Index and what it says, against values worked out by hand:
// RCI = (T2 - T1) / (10 * sqrt(2 * (1 - r))).
class TestChange : public QObject {
  Q_OBJECT
private slots:
  void reliableChange_data() {
    QTest::addColumn<std::optional<double>>("t1");
    QTest::addColumn<std::optional<double>>("t2");
    QTest::addColumn<std::optional<double>>("r");
    QTest::addColumn<std::optional<double>>("rci");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("significant");
    using O = std::optional<double>;
    // 10 / (10 * sqrt(0.2)) = 10 / 4.4721
    QTest::newRow("reliably worse") << O(60) << O(70) << O(0.90) << O(2.2361) << Change::Worse << false;
    // -12 / 4.4721: clinical to normal
    QTest::newRow("clinical to normal") << O(72) << O(60) << O(0.90) << O(-2.6833) << Change::Better << true;
    // -7 / (10 * sqrt(0.1)) = -7 / 3.1623: borderline to normal
    QTest::newRow("borderline to normal") << O(67) << O(60) << O(0.95) << O(-2.2136) << Change::Better << true;
    // -5 / 3.1623: to normal, but within the measurement error
    QTest::newRow("to normal, not reliable") << O(67) << O(62) << O(0.95) << O(-1.5811) << Change::None << false;
    // -9 / 4.4721: reliable, but still borderline
    QTest::newRow("clinical to borderline") << O(75) << O(66) << O(0.90) << O(-2.0125) << Change::Better << false;
    // -20 / (10 * sqrt(1.0)): exactly 2
    QTest::newRow("r of one half") << O(80) << O(60) << O(0.50) << O(-2.0) << Change::Better << true;
    // -9 / (10 * sqrt(0.4)) = -9 / 6.3246: normal all along
    QTest::newRow("normal, not reliable") << O(64) << O(55) << O(0.80) << O(-1.4230) << Change::None << false;
    // A difference of zero gives an index of exactly 0 and no reliable change.
    QTest::newRow("no change") << O(50) << O(50) << O(0.85) << O(0.0) << Change::None << false;
    // This row has the same index as "clinical to normal" (-12 / 4.4721), but it starts at 62, so
    // the row expects a reliable Better with no clinical mark.
    QTest::newRow("reliably better within normal")
        << O(62) << O(50) << O(0.90) << O(-2.6833) << Change::Better << false;
    QTest::newRow("no reliability") << O(72) << O(50) << O() << O() << Change::None << false;
    // A missing second score leaves neither an index nor a difference, even though r is given.
    QTest::newRow("no norm for the second") << O(72) << O() << O(0.9) << O() << Change::None << false;
  }
  void reliableChange() {
    QFETCH(std::optional<double>, t1);
    QFETCH(std::optional<double>, t2);
    QFETCH(std::optional<double>, r);
    QFETCH(std::optional<double>, rci);
    QFETCH(Change, change);
    QFETCH(bool, significant);
    const ScaleChange c = scaleChange("AD", t1, t2, r);
    QCOMPARE(c.rci.has_value(), rci.has_value());
    if (rci)
      QVERIFY2(std::abs(*c.rci - *rci) < 5e-5, qPrintable(QString::number(*c.rci)));
    QCOMPARE(c.change, change);
    QCOMPARE(c.clinicallySignificant, significant);
    QCOMPARE(c.reliability, r);
    QCOMPARE(c.difference.has_value(), t1 && t2);
    if (t1 && t2)
      QCOMPARE(*c.difference, *t2 - *t1);
  }

  void reliabilityTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("reliability");
    using O = std::optional<double>;
    QTest::newRow("plain") << "0.85" << O(0.85);
    QTest::newRow("blanks") << " 0.7 " << O(0.7);
    // Together with "zero" and "negative", this row shows that only values strictly between 0 and
    // 1 are accepted; the "blanks" row shows surrounding spaces are trimmed.
    QTest::newRow("one") << "1" << O();
    QTest::newRow("zero") << "0" << O();
    QTest::newRow("negative") << "-0.2" << O();
    QTest::newRow("a word") << "high" << O();
    QTest::newRow("empty") << "" << O();
  }
  void reliabilityTexts() {
    QFETCH(QString, text);
    QFETCH(std::optional<double>, reliability);
    QCOMPARE(reliabilityOf(text), reliability);
  }

  // The demonstration values are the documented ones, for every scale.
  void demonstrationReliabilities() {
    QCOMPARE(demonstrationReliability("AD"), std::optional<double>(0.85));
    QCOMPARE(demonstrationReliability("Ext"), std::optional<double>(0.90));
    QCOMPARE(demonstrationReliability("COP"), std::optional<double>(0.80));
    // A code that is not a scale gives no value rather than a default.
    QVERIFY(!demonstrationReliability("XX"));
  }

  void reliabilityFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::newRow("two scales") << QByteArray("scale,reliability\nAD,0.82\nCOP,0.9\n") << QString();
    QTest::newRow("wrong header") << QByteArray("code,r\nAD,0.8\n") << "the header";
    QTest::newRow("unknown scale") << QByteArray("scale,reliability\nXY,0.8\n") << "\"XY\" is not a scale code";
    QTest::newRow("twice") << QByteArray("scale,reliability\nAD,0.8\nAD,0.7\n") << "appears twice";
    QTest::newRow("out of range") << QByteArray("scale,reliability\nAD,1.2\n") << "line 2: the reliability \"1.2\"";
    QTest::newRow("empty") << QByteArray() << "empty";
  }
  void reliabilityFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    // The temporary folder, and the file in it, are removed when the slot returns.
    QTemporaryDir dir;
    QFile f(dir.filePath("r.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    auto read = readReliabilityFile(f.fileName());
    if (error.isEmpty()) {
      QVERIFY2(read.ok(), qPrintable(read.error()));
      // Only the "two scales" row succeeds, so its size and its AD value are fixed here; the
      // reliability is kept as text, not as a number.
      QCOMPARE(read->size(), 2);
      QCOMPARE(read->value("AD"), QStringLiteral("0.82"));
    } else {
      QVERIFY(!read.ok());
      // Only a substring is matched, so the wording around the expected part may change.
      QVERIFY2(read.error().contains(error), qPrintable(read.error()));
    }
  }
};

VORP_TEST_CLASS(TestChange)
#include "tst_change.moc"
