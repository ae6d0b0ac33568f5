#include "profiles/Csv.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QTest>

using namespace vorp;

// The comma-separated text the score export writes and the norm import reads.
class TestCsv : public QObject {
  Q_OBJECT
private slots:
  // What a spreadsheet program would run as a formula stays text; control characters go.
  void spreadsheetText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\",\"y\")"
                             << "'=HYPERLINK(\"http://x\",\"y\")";
    QTest::newRow("plus") << "+1+1"
                          << "'+1+1";
    QTest::newRow("minus") << "-2+3"
                           << "'-2+3";
    QTest::newRow("at") << "@SUM(1,1)"
                        << "'@SUM(1,1)";
    QTest::newRow("tab first") << "\t=1"
                               << "'\t=1";
    QTest::newRow("carriage return first") << "\r=1"
                                           << "'\r=1";
    QTest::newRow("NUL dropped") << QStringLiteral("ع") + QChar(0) + QStringLiteral("لي") << QStringLiteral("علي");
    QTest::newRow("control hiding a formula") << QStringLiteral("\x01=1+1") << "'=1+1";
    QTest::newRow("C1 control dropped") << QStringLiteral("a\u0085b") << "ab";
    QTest::newRow("Persian name") << QStringLiteral("آرش") << QStringLiteral("آرش");
    QTest::newRow("inner signs") << "1-2=3"
                                 << "1-2=3";
    QTest::newRow("T-score with marker") << "72-C"
                                         << "72-C";
    QTest::newRow("percentile below") << "<=50"
                                      << "<=50";
    QTest::newRow("empty") << ""
                           << "";
  }
  void spreadsheetText() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QCOMPARE(profiles::csv::spreadsheetText(typed), written);
    // The writer for spreadsheets gives the same, quoted where the value needs it.
    QByteArray bytes;
    profiles::csv::RecordWriter(bytes, true).text(typed).end();
    QCOMPARE(QString::fromUtf8(bytes), profiles::csv::record({written}));
  }

  // The file is read a piece at a time: a character, a doubled quote or a line end cut by the end of
  // a piece is read as if the file were read whole.
  void recordsAcrossPieces() {
    constexpr int Piece = 64 * 1024;
    QByteArray bytes = QByteArray("\xEF\xBB\xBF") + "a,b\r\n";
    QList<QStringList> expected{{"a", "b"}};
    QList<int> lines{1};
    // A two-byte letter whose second byte starts the next piece.
    const QByteArray fill1(Piece - 1 - bytes.size(), 'x');
    bytes += fill1 + QString(QChar(0x0622)).toUtf8() + ",1\r\n";
    expected << QStringList{QString::fromLatin1(fill1) + QChar(0x0622), "1"};
    lines << 2;
    // A doubled quote whose second quote starts the next piece.
    const QByteArray fill2(2 * Piece - 1 - bytes.size() - 1, 'y');
    bytes += "\"" + fill2 + "\"\"z\",2\r\n";
    expected << QStringList{QString::fromLatin1(fill2) + "\"z", "2"};
    lines << 3;
    // CR at the end of a piece, LF at the start of the next: one line end.
    const QByteArray fill3(3 * Piece - 1 - bytes.size() - 2, 'w');
    bytes += "3," + fill3 + "\r\n4,\"two\nlines\"\r\n";
    expected << QStringList{"3", QString::fromLatin1(fill3)} << QStringList{"4", "two\nlines"};
    lines << 4 << 5;
    QCOMPARE(bytes.indexOf("\r\n", 3 * Piece - 1 - 2), qsizetype(3 * Piece - 1));

    auto parsed = profiles::csv::parse(bytes);
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    QCOMPARE(parsed->rows, expected);
    QCOMPARE(parsed->lines, lines);
  }

  void readFailures_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("not UTF-8") << QByteArray("a,\xFF\r\n") << qint64(100) << "not UTF-8" << false;
    QTest::newRow("cut letter at the end") << QByteArray("a,\xD8") << qint64(100) << "not UTF-8" << false;
    QTest::newRow("open quote") << QByteArray("a\r\n\"b,c\r\n") << qint64(100) << "line 2" << false;
    QTest::newRow("over the limit") << QByteArray(5000, 'a') << qint64(4096) << "larger than 4096" << true;
  }
  void readFailures() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, limit);
    QFETCH(QString, said);
    QFETCH(bool, tooLarge);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    profiles::csv::RecordReader reader(in, limit);
    QStringList record;
    int line = 0;
    while (reader.next(record, line)) {
    }
    QVERIFY2(reader.error().contains(said), qPrintable(reader.error()));
    QCOMPARE(reader.tooLarge(), tooLarge);
  }
};

VORP_TEST_CLASS(TestCsv)
#include "tst_csv.moc"
