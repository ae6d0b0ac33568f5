#include "MaintenanceTestSupport.h"
#include "cli/Commands.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;

namespace {
} // namespace

class TestMaintenanceCli : public QObject {
  Q_OBJECT
private slots:
  void backupThenRestore() {
    test::ProgramDirFixture fx;
    fx.addSubject("5");
    QTemporaryDir out;
    const QString file = out.filePath("clinic.VORP_121");
    CliRun r = runCli(fx, {"backup", file});
    QCOMPARE(r.code, 0);
    QCOMPARE(test::readBytes(file), test::readBytes(fx.dir().file(schema::file::Subjects)));

    // An existing backup is not replaced unless asked.
    fx.addSubject("6");
    r = runCli(fx, {"backup", file});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("--overwrite"));
    const QByteArray withFive = test::readBytes(file);
    QVERIFY(withFive != test::readBytes(fx.dir().file(schema::file::Subjects)));

    const QByteArray withSix = test::readBytes(fx.dir().file(schema::file::Subjects));
    r = runCli(fx, {"restore", file});
    QCOMPARE(r.code, 0);
    QCOMPARE(test::readBytes(fx.dir().file(schema::file::Subjects)), withFive);
    QVERIFY(r.out.contains("TELMAR-before-restore-"));
    QStringList kept = test::filesIn(fx.path()).filter("TELMAR-before-restore-");
    QCOMPARE(kept.size(), 1);
    QCOMPARE(test::readBytes(fx.dir().file(kept.first())), withSix);

    r = runCli(fx, {"backup", file, "--overwrite"});
    QCOMPARE(r.code, 0);
    QCOMPARE(test::readBytes(file), withFive);
  }

  void refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("backup without a file") << QStringList{"backup"} << 2;
    QTest::newRow("restore without a file") << QStringList{"restore"} << 2;
    QTest::newRow("restore of a text file") << QStringList{"restore", "TEXT"} << 1;
    QTest::newRow("restore of a missing file") << QStringList{"restore", "MISSING"} << 1;
    QTest::newRow("backup into a missing folder") << QStringList{"backup", "NOFOLDER"} << 1;
  }
  void refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    QTemporaryDir out;
    QVERIFY(test::writeBytes(out.filePath("notes.txt"), "not a database"));
    args.replaceInStrings("TEXT", out.filePath("notes.txt"));
    args.replaceInStrings("MISSING", out.filePath("gone.VORP_121"));
    args.replaceInStrings("NOFOLDER", out.filePath("none/b.VORP_121"));
    const QByteArray before = test::readBytes(fx.dir().file(schema::file::Subjects));
    const QStringList files = test::filesIn(fx.path());
    const CliRun r = runCli(fx, args);
    QCOMPARE(r.code, code);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(test::readBytes(fx.dir().file(schema::file::Subjects)), before);
    QCOMPARE(test::filesIn(fx.path()), files);
    QCOMPARE(test::filesIn(out.path()), QStringList({"notes.txt"}));
  }
};

VORP_TEST_CLASS(TestMaintenanceCli)
#include "tst_cli.moc"
