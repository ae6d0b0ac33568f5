/*
 * Runs the vorp-cli commands import-workbook and blank-workbook, and in the load test also score,
 * norms-import, export-scores and backup, as child processes on a ProgramDirFixture folder. Each
 * test checks the exit code, the stdout and stderr text against the translated message constants,
 * and the rows stored afterwards. Workbooks are built with the workbook test helpers, so each
 * answer's value can be predicted from its slot number. The last two tests start many processes
 * before any is finished, so writers on one database must wait for each other instead of failing.
 */
#include "base/Texts.h"
#include "cli/Commands.h"
#include "store/Administrations.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "subjects/Texts.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_workbookfixtures.h"
#include "workbook/Texts.h"
#include "workbook/WorkbookLayout.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;
namespace wt = vorp::test::workbook;
namespace rt = vorp::workbook::texts;

// vorp-cli import-workbook and blank-workbook: the window's steps and messages, for scripts.
class TestWorkbookCli : public QObject {
  Q_OBJECT
private slots:
  void importFailures_data() {
    // Each row holds the arguments after import-workbook and the text expected on stderr. The
    // placeholders FILE, MARKER, TEXT and MISSING are replaced with temporary paths.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty code") << QStringList{"", "FILE"} << vorp::t(vorp::subjects::texts::MustEnterCode);
    QTest::newRow("unknown code") << QStringList{"42", "FILE"} << vorp::t(vorp::subjects::texts::NoSuchSubject);
    QTest::newRow("wrong marker") << QStringList{"1", "MARKER"} << vorp::t(rt::WrongMarkerText);
    QTest::newRow("not a workbook") << QStringList{"1", "TEXT"} << vorp::t(rt::UnreadableLine1);
    QTest::newRow("no such file") << QStringList{"1", "MISSING"} << vorp::t(rt::UnreadableLine1);
    // With the file argument left out, the command prints its usage.
    QTest::newRow("missing argument") << QStringList{"1"} << "usage";
  }
  void importFailures() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    // All of subject 1's answers are 0, so any import that got through would show up as a changed
    // item 1.
    fx.answerAll("1", "0");
    QTemporaryDir tmp;
    wt::AnswerSheet wrong = wt::defaultSheet();
    wrong.marker = "other";
    // Slot 1 answers 2 in the wrong-marker workbook, so importing it would change item 1.
    wrong.answers.insert(1, 2);
    QVERIFY(wt::writeAnswerXlsx(tmp.filePath("marker.xlsx"), wrong));
    // Plain text under an .xlsx name cannot be read as a workbook.
    QVERIFY(wt::writeFile(tmp.filePath("text.xlsx"), "1;2;3"));
    args.replaceInStrings("MARKER", tmp.filePath("marker.xlsx"));
    args.replaceInStrings("TEXT", tmp.filePath("text.xlsx"));
    args.replaceInStrings("MISSING", tmp.filePath("missing.xlsx"));
    // FILE points at the wrong-marker workbook, but the code rows expect the code message.
    args.replaceInStrings("FILE", tmp.filePath("marker.xlsx"));
    const CliRun r = runCli(fx, QStringList{"import-workbook"} + args);
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!r.out.contains(vorp::t(rt::Saved)));
    // Item 1 is still 0 after every failure.
    QCOMPARE(fx.answerRow("1").value("1"), QStringLiteral("0"));
  }

  // The whole round: the blank workbook from the program, answers typed into it, read and saved.
  void blankThenImport() {
    test::ProgramDirFixture fx;
    fx.addSubject("3");
    QTemporaryDir tmp;
    const QString blank = tmp.filePath("VORP-Excel.xlsx");
    CliRun r = runCli(fx, {"blank-workbook", blank});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), vorp::t(rt::BlankSaved));

    wt::AnswerSheet filled = wt::defaultSheet();
    for (int slot = 1; slot <= workbook::SlotCount; ++slot)
      filled.answers.insert(slot, (slot * 7) % 3);
    const QString answers = tmp.filePath("filled.xlsx");
    QVERIFY(wt::writeAnswerXlsx(answers, filled));
    r = runCli(fx, {"import-workbook", "3", answers});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(vorp::t(rt::Saved)));
    QVERIFY(r.err.isEmpty());
    const store::Row a = fx.answerRow("3");
    QCOMPARE(a.value("1"), QString::number(7 % 3));
    // Item 56b is read from slot 57, which answers (57 × 7) mod 3 = 399 mod 3 = 0, so item names
    // and slot numbers differ.
    QCOMPARE(a.value("56b"), QString::number((57 * 7) % 3));
    // Item 113 comes from slot 119, (119 × 7) mod 3 = 833 mod 3 = 2. The concurrency test reads
    // the same item from the SlotCount slot.
    QCOMPARE(a.value("113"), QString::number((119 * 7) % 3));

    // Without an output path the command fails.
    r = runCli(fx, {"blank-workbook"});
    QVERIFY(r.code != 0);
    // A path inside a folder that does not exist fails, and nothing goes to stdout.
    r = runCli(fx, {"blank-workbook", tmp.filePath("no folder/x.xlsx")});
    QVERIFY(r.code != 0);
    QVERIFY(r.out.isEmpty());
  }

  // A workbook as a new administration: the latest is set aside as it was, the new one holds the
  // workbook's answers, today's date and the informant given; a workbook that cannot be read adds none.
  void importAsNewAdministration_data() { test::addEngineRows(); }
  void importAsNewAdministration() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("3");
    // Every answer of subject 3 starts at 2, which tells the old administration from the
    // workbook's answers of 1.
    fx.answerAll("3", "2");
    QTemporaryDir tmp;
    wt::AnswerSheet filled = wt::defaultSheet();
    for (int slot = 1; slot <= workbook::SlotCount; ++slot)
      filled.answers.insert(slot, 1);
    const QString answers = tmp.filePath("filled.xlsx");
    QVERIFY(wt::writeAnswerXlsx(answers, filled));
    const QString broken = tmp.filePath("broken.xlsx");
    QVERIFY(wt::writeFile(broken, "not a workbook"));
    QVERIFY(runCli(fx, {"import-workbook", "3", broken, "--new-administration"}).code != 0);
    // The failed import left the current answers at 2.
    QCOMPARE(fx.answerRow("3").value("1"), QStringLiteral("2"));

    CliRun r = runCli(fx, {"import-workbook", "3", answers, "--new-administration", "--informant", "پدر رضا"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The output reports administration 2, which then holds the workbook's answers of 1.
    QVERIFY(r.out.contains("administration 2"));
    QCOMPARE(fx.answerRow("3").value("1"), QStringLiteral("1"));
    QCOMPARE(fx.ideRow("3").value(store::schema::field::Informant), QStringLiteral("پدر رضا"));
    auto c = fx.subjects();
    auto all = store::administrationsOf(*c, "3");
    QVERIFY(all.ok());
    QCOMPARE(all->size(), 2);
    // The first administration keeps its earlier answers. The second was entered by workbook and
    // dated with the subject's completion date.
    QCOMPARE(all->at(0).answers.value("1"), QStringLiteral("2"));
    QCOMPARE(all->at(1).entry, store::EntryRoute::Workbook);
    QCOMPARE(all->at(1).date, fx.ideRow("3").value(store::schema::field::CompletionDate));
    QVERIFY(all->at(1).date != QStringLiteral("1402/05/09"));
    // The options belong to a new administration only.
    QCOMPARE(runCli(fx, {"import-workbook", "3", answers, "--informant", "x"}).code, 2);
  }

  // Several programs on one folder (or workstations on one server) at once, each importing a workbook
  // for its own subject: every one of them waits for the others' writes instead of failing with
  // "database is locked".
  void concurrentImportsAllSucceed_data() { test::addEngineRows(); }
  void concurrentImportsAllSucceed() {
    constexpr int Programs = 10;
    VORP_ENGINE_FIXTURE(fx);
    QTemporaryDir tmp;
    for (int s = 1; s <= Programs; ++s) {
      fx.addSubject(QString::number(s));
      wt::AnswerSheet filled = wt::defaultSheet();
      for (int slot = 1; slot <= workbook::SlotCount; ++slot)
        filled.answers.insert(slot, (slot + s) % 3);
      QVERIFY(wt::writeAnswerXlsx(tmp.filePath(QStringLiteral("%1.xlsx").arg(s)), filled));
    }
    std::vector<std::unique_ptr<QProcess>> running;
    // All ten processes are started before any is finished, so their writes overlap.
    for (int s = 1; s <= Programs; ++s)
      running.push_back(test::startCliProcess(
          fx, {"import-workbook", QString::number(s), tmp.filePath(QStringLiteral("%1.xlsx").arg(s))}));
    for (int s = 1; s <= Programs; ++s) {
      // Finished in start order; a failure reports the subject number and its stderr.
      const CliRun r = test::finishCliProcess(*running[s - 1]);
      QVERIFY2(r.code == 0, qPrintable(QStringLiteral("subject %1: %2").arg(s).arg(r.err)));
      QVERIFY(r.out.contains(vorp::t(rt::Saved)));
    }
    for (int s = 1; s <= Programs; ++s) {
      const store::Row a = fx.answerRow(QString::number(s));
      QCOMPARE(a.value("1"), QString::number((1 + s) % 3));
      // The last slot, SlotCount, holds item 113.
      QCOMPARE(a.value("113"), QString::number((workbook::SlotCount + s) % 3));
    }
  }

  // Ten different writers at once on one folder, round after round: workbook imports, scoring,
  // norms imports, a score export and backups. Each waits while another works, however long its
  // work takes, so none fails; and what each wrote is there afterwards.
  void mixedWritersAllSucceed() {
    constexpr int Rounds = 10;
    test::ProgramDirFixture fx;
    QTemporaryDir tmp;
    {
      // A register large enough that an export, a backup and a norms import take a while.
      auto c = fx.subjects();
      // One transaction for the 3000 subjects, each with a subject row, a full answer row and an
      // activity row.
      store::Transaction tx(*c);
      for (int i = 1; i <= 3000; ++i) {
        const QString code = QString::number(i);
        QVERIFY(store::insertRow(*c, store::schema::table::Subject,
                                 {{store::schema::field::Code, code},
                                  {store::schema::field::FirstName, "نام"},
                                  {store::schema::field::Sex, "پسر"},
                                  {store::schema::field::Age, "9"}}));
        store::Row answers{{store::schema::field::Code, code}};
        for (int item = 1; item <= store::schema::ItemCount; ++item)
          answers.insert(QString::number(item), QString::number((item + i) % 3));
        QVERIFY(store::insertRow(*c, store::schema::table::Answer, answers));
        QVERIFY(store::insertRow(*c, store::schema::table::Activity, {{store::schema::field::Code, code}}));
      }
      QVERIFY(tx.commit());
    }
    for (int s = 1; s <= 3; ++s) {
      wt::AnswerSheet filled = wt::defaultSheet();
      for (int slot = 1; slot <= workbook::SlotCount; ++slot)
        filled.answers.insert(slot, (slot + s) % 3);
      QVERIFY(wt::writeAnswerXlsx(tmp.filePath(QStringLiteral("%1.xlsx").arg(s)), filled));
    }
    const QString boys = test::writeDemonstrationNormFile(tmp.filePath("boys.csv"), false);
    const QString girls = test::writeDemonstrationNormFile(tmp.filePath("girls.csv"), true);
    int failed = 0;
    QStringList why;
    QElapsedTimer clock;
    clock.start();
    qint64 serialMs = 0;
    // The rounds at once, then the same ten writers one after another: the floor the load is set
    // against (what the work costs with nobody waiting for anybody).
    for (int round = 0; round <= Rounds; ++round) {
      const bool serial = round == Rounds;
      if (serial)
        clock.restart();
      const QString r = QString::number(round);
      const QList<QStringList> writers{
          {"import-workbook", "1", tmp.filePath("1.xlsx")},
          {"import-workbook", "2", tmp.filePath("2.xlsx")},
          {"import-workbook", "3", tmp.filePath("3.xlsx")},
          {"score", QString::number(10 + round)},
          {"score", QString::number(100 + round)},
          {"norms-import", "--boys", boys, "--girls", girls},
          {"norms-import", "--boys", boys, "--girls", girls},
          {"export-scores", tmp.filePath("scores-" + r + ".csv")},
          {"backup", tmp.filePath("a-" + r + ".VORP_121")},
          {"backup", tmp.filePath("b-" + r + ".VORP_121")},
      };
      std::vector<std::unique_ptr<QProcess>> running;
      QList<CliRun> ran;
      for (const QStringList &w : writers) {
        running.push_back(test::startCliProcess(fx, w));
        if (serial)
          ran << test::finishCliProcess(*running.back());
      }
      // Concurrent rounds wait for all ten processes only after starting them all.
      for (int i = 0; !serial && i < writers.size(); ++i)
        ran << test::finishCliProcess(*running[i]);
      for (int i = 0; i < writers.size(); ++i) {
        if (ran[i].code != 0) {
          ++failed;
          why << writers[i].first() + ": " + ran[i].err.trimmed();
        }
      }
      // After the last concurrent round, the average time per round is printed.
      if (round == Rounds - 1)
        qInfo("%d rounds of ten writers at once: %lld ms a round", Rounds, clock.elapsed() / Rounds);
      if (serial)
        serialMs = clock.elapsed();
    }
    qInfo("the same ten writers one after another: %lld ms", serialMs);
    // Ten writers in each of the Rounds concurrent passes plus the serial pass: 110 runs in all.
    QVERIFY2(failed == 0, qPrintable(QStringLiteral("%1 of %2 writers failed:\n").arg(failed).arg(Rounds * 10 + 10) +
                                     why.join('\n')));
    // Subject 2's item 113 holds (SlotCount + 2) mod 3; with SlotCount at 119 that is 121 mod 3 =
    // 1.
    QCOMPARE(fx.answerRow("2").value("113"), QString::number((workbook::SlotCount + 2) % 3));
    // Scoring code 10 + Rounds − 1, subject 19, in the last concurrent round left a raw score
    // behind.
    QVERIFY(!fx.ideRow(QString::number(10 + Rounds - 1)).value(store::schema::field::RawAD).isEmpty());
  }
};

VORP_TEST_CLASS(TestWorkbookCli)
#include "tst_workbookcli.moc"
