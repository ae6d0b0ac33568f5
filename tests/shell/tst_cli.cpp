/*
 * Checks the command-line entry point through runCli, which returns the exit code and the captured
 * standard output and error. For find, it runs a separate process started on a fixture's program
 * folder. Each slot builds its own fixture or clock, so no state passes between slots. The
 * data-driven error slot pairs each errorsGoToStderr_data row with one check that a failure writes
 * only to standard error and exits non-zero.
 */
#include "cli/Commands.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;

class TestCli : public QObject {
  Q_OBJECT
private slots:
  // The fixture is built with false, and the first init is expected to report three files as
  // created. A second init on the same folder exits zero and reports that all files already exist
  // instead.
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
    // Several dates in one call are converted in order, and format 3 prints each one in long form.
    // The second date yields an empty line, yet the exit code stays zero and the third date is
    // still printed.
    auto r = runCli({"date", "--format", "3", "2023-07-31", "1900-01-01", "2024-03-20"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("دوشنبه 9 مرداد 1402\n\n") + "چهارشنبه 1 فروردین 1403\n");
    // While the clock is held, date with no argument prints the held moment in the default
    // slash-separated form.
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
  // Every row must exit non-zero, write something to standard error and leave standard output
  // empty, so output never carries error text.
  void errorsGoToStderr() {
    QFETCH(QStringList, args);
    auto r = runCli(args);
    QVERIFY(r.code != 0);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(r.out.isEmpty());
  }

  // find, run as a process of its own: the subjects whose name or group begins with the text as a
  // Persian reader takes it, as lines or as JSON; bad usage refused.
  void findPrintsTheMatchingSubjects() {
    test::ProgramDirFixture fx;
    fx.addSubject("1", QString::fromUtf8("علي"), QString::fromUtf8("كاظمي"));
    fx.addSubject("2", QString::fromUtf8("علی‌رضا"), QString::fromUtf8("نوری"));
    fx.addSubject("3", QString::fromUtf8("مریم"), QString::fromUtf8("عليزاده"));
    const auto run = [&](const QStringList &args) {
      auto p = test::startCliProcess(fx, QStringList{"find"} + args);
      return test::finishCliProcess(*p);
    };
    // The query uses Persian ye. It matches subject 1, written with the Arabic letters, and
    // subject 2, whose name goes on past a zero-width non-joiner. It also matches subject 3
    // through its last name. Each output line is code, first name, last name and an empty group,
    // separated by tabs.
    CliRun r = run({QString::fromUtf8("علی")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString::fromUtf8("1\tعلي\tكاظمي\t\n2\tعلی\u200cرضا\tنوری\t\n3\tمریم\tعليزاده\t\n"));
    // With --field first only first names are searched, and the space in the query matches the
    // zero-width non-joiner, so only subject 2 remains. JSON output is an array of objects with
    // code, firstName, lastName and group.
    r = run({QString::fromUtf8("علی ر"), "--field", "first", "--json"});
    QCOMPARE(r.code, 0);
    const QJsonArray found = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(found.size(), 1);
    const QJsonObject one = found.first().toObject();
    QCOMPARE(one.value("code").toString(), QStringLiteral("2"));
    QCOMPARE(one.value("firstName").toString(), QString::fromUtf8("علی\u200cرضا"));
    QCOMPARE(one.value("lastName").toString(), QString::fromUtf8("نوری"));
    QCOMPARE(one.value("group").toString(), QString());
    // The query begins only subject 1's last name, so with the search limited to first names it
    // finds nothing and prints an empty array.
    r = run({QString::fromUtf8("کاظ"), "--field", "first", "--json"});
    QCOMPARE(r.code, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), 0);
    // Each of these is a usage error: no text, two texts, an unknown field, and --field with no
    // value. Each must exit with 2, put a message prefixed by the program name on standard error,
    // and print nothing on standard output.
    for (const QStringList &bad :
         {QStringList{}, QStringList{"a", "b"}, QStringList{"a", "--field", "age"}, QStringList{"a", "--field"}}) {
      r = run(bad);
      QCOMPARE(r.code, 2);
      QVERIFY(r.err.contains("vorp-cli find: "));
      QVERIFY(r.out.isEmpty());
    }
  }
};

VORP_TEST_CLASS(TestCli)
#include "tst_cli.moc"
