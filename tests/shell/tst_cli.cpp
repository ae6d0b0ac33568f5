#include "cli/Commands.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;


class TestCli : public QObject {
  Q_OBJECT
private slots:
  void initCreatesMissingFiles() {
    test::ProgramDirFixture fx(false);
    auto r = runCli({"--dir", fx.path(), "init"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.count("created "), 3);
    r = runCli({"--dir", fx.path(), "init"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("all data files exist"));
  }

  void dates() {
    auto r = runCli({"date", "--format", "3", "2023-07-31", "1900-01-01", "2024-03-20"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("دوشنبه 9 مرداد 1402\n\n") + "چهارشنبه 1 فروردین 1403\n");
    test::FixedClock clock(QDateTime(QDate(2025, 3, 21), QTime(9, 0)));
    QCOMPARE(runCli({"date"}).out, QStringLiteral("1404/01/01\n"));
  }

  void errorsGoToStderr_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("bad date") << QStringList{"date", "2023-13-01"};
    QTest::newRow("bad format") << QStringList{"date", "--format", "9"};
    QTest::newRow("dir without folder") << QStringList{"--dir"};
  }
  void errorsGoToStderr() {
    QFETCH(QStringList, args);
    auto r = runCli(args);
    QVERIFY(r.code != 0);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(r.out.isEmpty());
  }
};

VORP_TEST_CLASS(TestCli)
#include "tst_cli.moc"
