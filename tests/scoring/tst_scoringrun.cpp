/*
 * Checks scoring of one subject end to end against a fixture program directory. scoreSubject
 * computes the scores and writes the eight syndrome scores into the subject's row, computeSubject
 * only computes them, and the CLI score command prints the result as JSON and stores it. Each test
 * builds its own fixture, adds subjects and answers, and runs one call. It then compares the
 * returned ScoringRun (outcome, result, status, unanswered items) with what the tables hold
 * afterwards. Refusals and failures must leave both tables exactly as they were, which
 * everything() checks by being taken before and after.
 */
#include "cli/Commands.h"
#include "scoring/ScoringRun.h"
#include "scoring/ScoringTestHelpers.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;
using namespace vorp::scoring;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
// Everything the subject database holds, to show that a run changed nothing.
QList<store::Row> everything(const test::ProgramDirFixture &fx) {
  // Subject rows come first, then answer rows, so two snapshots compare equal only if both tables
  // read back the same rows in the same order.
  auto c = fx.subjects();
  QList<store::Row> rows = store::selectAll(*c, t::Subject).value();
  rows += store::selectAll(*c, t::Answer).value();
  return rows;
}

} // namespace

class TestScoringRun : public QObject {
  Q_OBJECT
private slots:
  void storesTheEightSyndromeScoresAsDecimalText() {
    test::ProgramDirFixture fx;
    fx.addSubject("12", "سارا", "كريمي", "دختر", "12");
    fx.answerAll("12", "2");
    {
      // Old scores, one with a leading zero, are overwritten.
      auto c = fx.subjects();
      // These stale values are not what scoring would produce. Seeing them replaced, including the
      // zero-padded "099" and the blank-led " 7", shows that the run rewrites each syndrome field
      // rather than keeping one that already holds a value.
      QVERIFY(store::updateByCode(*c, t::Subject, "12", {{f::RawAD, "099"}, {f::RawAG, " 7"}}).ok());
    }
    const store::Row before = fx.ideRow("12");

    const ScoringRun run = scoreSubject(fx.dir(), "12");
    QCOMPARE(run.outcome, RunOutcome::Scored);
    QCOMPARE(run.result.code, QStringLiteral("12"));
    QCOMPARE(run.result.firstName, QStringLiteral("سارا"));
    QCOMPARE(run.result.gender, QStringLiteral("دختر"));
    // With every item answered 2, Int is the sum of AD, WD and SC as stored below: 26 + 16 + 22 =
    // 64.
    QCOMPARE(run.result.scores[scale("Int")], 64);
    QCOMPARE(run.result.unanswered, 0);

    store::Row after = fx.ideRow("12");
    QCOMPARE(test::storedScores(after), (QStringList{"26", "16", "22", "22", "28", "20", "34", "36"}));
    // Nothing else in the row moves.
    for (const char *field : store::schema::SyndromeScoreFields)
      after.insert(QLatin1String(field), before.value(QLatin1String(field)));
    // The old syndrome values are copied back first, so the rows compare equal only if the run
    // touched no other field.
    QCOMPARE(after, before);
  }

  void missingAnswerRowScoresAndStoresZeros() {
    test::ProgramDirFixture fx;
    fx.addSubject("5");
    fx.answerAll("5", "2");
    QVERIFY(scoreSubject(fx.dir(), "5").outcome == RunOutcome::Scored);
    // A first run has already stored non-zero scores, so the zeros checked below can only come
    // from this second run after the answer row is gone.
    QVERIFY(store::deleteByCode(*fx.subjects(), t::Answer, "5").ok());

    const ScoringRun run = scoreSubject(fx.dir(), "5");
    QCOMPARE(run.outcome, RunOutcome::Scored);
    // With no answer row at all, every item from 1 to 112 counts as unanswered, listed in
    // ascending order.
    QCOMPARE(run.result.unanswered, 112);
    QCOMPARE(run.unansweredItems.size(), 112);
    QCOMPARE(run.unansweredItems.first(), 1);
    QCOMPARE(run.unansweredItems.last(), 112);
    QCOMPARE(test::storedScores(fx.ideRow("5")), QStringList(8, "0"));
  }

  void aDuplicatedCodeScoresAndStoresTheFirstRowOnly() {
    test::ProgramDirFixture fx;
    fx.addSubject("7", "اول");
    fx.addSubject("7", "دوم");
    fx.answerAll("7", "1");
    // Answering "1" everywhere halves the all-"2" scores (AD 26 becomes 13), which makes the first
    // row's stored values easy to check.
    const ScoringRun run = scoreSubject(fx.dir(), "7");
    QCOMPARE(run.outcome, RunOutcome::Scored);
    QCOMPARE(run.result.firstName, QStringLiteral("اول"));
    const auto rows = store::selectByCode(*fx.subjects(), t::Subject, "7").value();
    QCOMPARE(test::storedScores(rows[0]), (QStringList{"13", "8", "11", "11", "14", "10", "17", "18"}));
    // The second row with the same code keeps eight empty score fields, so only the first match is
    // written.
    QCOMPARE(test::storedScores(rows[1]), QStringList(8, ""));
  }

  void codesThatMatchNobodyChangeNothing_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<RunOutcome>("outcome");
    // Quotes and an OR clause are matched literally as codes and find nobody. A leading zero or a
    // trailing blank makes a different code, so codes compare as exact text.
    QTest::newRow("unknown") << "999" << RunOutcome::NotFound;
    QTest::newRow("quote") << "1'" << RunOutcome::NotFound;
    QTest::newRow("injection") << "' OR '1'='1" << RunOutcome::NotFound;
    QTest::newRow("double quote") << "1\"" << RunOutcome::NotFound;
    QTest::newRow("leading zero is another code") << "01" << RunOutcome::NotFound;
    QTest::newRow("blank is part of the code") << "1 " << RunOutcome::NotFound;
    // Only the empty code gets its own outcome, EmptyCode, instead of NotFound.
    QTest::newRow("empty") << "" << RunOutcome::EmptyCode;
  }
  void codesThatMatchNobodyChangeNothing() {
    QFETCH(QString, code);
    QFETCH(RunOutcome, outcome);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    fx.answerAll("1", "2");
    const auto before = everything(fx);
    const ScoringRun run = scoreSubject(fx.dir(), code);
    QCOMPARE(run.outcome, outcome);
    // Neither outcome carries a result: hasResult() is false and the result's code stays empty.
    QVERIFY(!run.hasResult());
    QVERIFY(run.result.code.isEmpty());
    QCOMPARE(everything(fx), before);
  }

  void aFailedWriteIsReportedAndKeepsTheScores() {
    test::ProgramDirFixture fx;
    fx.addSubject("3");
    fx.answerAll("3", "2");
    // Writes to the subject table fail with this message while reads still succeed, so scoring
    // itself completes.
    test::refuseIdeWrites(fx, "disk is read-only");
    const ScoringRun run = scoreSubject(fx.dir(), "3");
    // NotStored still carries the computed scores (AG 36 with all answers 2) and the write error
    // text in status, while the row's score fields stay blank.
    QCOMPARE(run.outcome, RunOutcome::NotStored);
    QVERIFY(run.hasResult());
    QVERIFY2(run.status.error().contains("read-only"), qPrintable(run.status.error()));
    QCOMPARE(run.result.scores[scale("AG")], 36);
    QCOMPARE(test::storedScores(fx.ideRow("3")), QStringList(8, ""));
  }

  void anUnreadableRegisterFails() {
    test::ProgramDirFixture fx;
    // Removing the subjects file makes reading the register fail. The last check shows that a
    // Failed run does not create the file again.
    QVERIFY(QFile::remove(fx.dir().file(store::schema::file::Subjects)));
    const ScoringRun run = scoreSubject(fx.dir(), "1");
    QCOMPARE(run.outcome, RunOutcome::Failed);
    QVERIFY(!run.status.error().isEmpty());
    QVERIFY(!QFile::exists(fx.dir().file(store::schema::file::Subjects)));
  }

  void computingAloneStoresNothing() {
    test::ProgramDirFixture fx;
    fx.addSubject("4");
    fx.answerAll("4", "2");
    const ScoringRun run = computeSubject(fx.dir(), "4");
    QCOMPARE(run.outcome, RunOutcome::Scored);
    // Ext is RB + AG, 34 + 36 = 70, yet the row's eight score fields stay empty because computing
    // alone writes nothing.
    QCOMPARE(run.result.scores[scale("Ext")], 70);
    QCOMPARE(test::storedScores(fx.ideRow("4")), QStringList(8, ""));
  }

  void cliScorePrintsTheSubjectAndStores() {
    test::ProgramDirFixture fx;
    fx.addSubject("21", "آرش", "رحيمي", "پسر", "9");
    fx.answerAll("21", "2");
    // Blanking items 5 and 17 makes them unanswered, while 93 set to "0" is still an answer, so
    // unanswered is 2. Compared with all 2, WD and AP each drop by 2 and Int drops from 64 to 62.
    fx.setAnswers("21", {{"17", ""}, {"5", ""}, {"93", "0"}});
    const CliRun r = runCli(fx, {"score", "21"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QJsonParseError perr;
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &perr).object();
    QCOMPARE(perr.error, QJsonParseError::NoError);
    // Twelve keys: eight subject fields, unanswered, unansweredItems, invalidItems and raw.
    // Relation, education and date are filled by the fixture, since addSubject was given only five
    // values.
    QCOMPARE(o.keys().size(), 12);
    QCOMPARE(o["code"].toString(), QStringLiteral("21"));
    QCOMPARE(o["firstName"].toString(), QStringLiteral("آرش"));
    QCOMPARE(o["lastName"].toString(), QStringLiteral("رحيمي"));
    QCOMPARE(o["sex"].toString(), QStringLiteral("پسر"));
    QCOMPARE(o["age"].toString(), QStringLiteral("9"));
    QCOMPARE(o["relation"].toString(), QStringLiteral("مادر"));
    QCOMPARE(o["education"].toString(), QStringLiteral("2"));
    QCOMPARE(o["date"].toString(), QStringLiteral("1402/05/09"));
    QCOMPARE(o["unanswered"].toInt(), 2);
    // Unanswered items come out as numbers in ascending order, although 17 was listed before 5
    // when blanked.
    QCOMPARE(o["unansweredItems"].toArray(), (QJsonArray{5, 17}));
    QCOMPARE(o["invalidItems"].toArray(), QJsonArray());
    const QJsonObject raw = o["raw"].toObject();
    QCOMPARE(raw.keys().size(), 16);
    const QList<QPair<QString, int>> expected{
        {"AD", 26},  {"WD", 14},  {"SC", 22},  {"SP", 22},  {"TP", 28},  {"AP", 18},  {"RB", 34},  {"AG", 36},
        {"AFP", 24}, {"ANP", 12}, {"SOP", 14}, {"ADH", 12}, {"OPP", 10}, {"COP", 34}, {"Int", 62}, {"Ext", 70}};
    for (const auto &[code, value] : expected) {
      // Each raw score must be a JSON number rather than text, even though the stored copies are
      // text.
      QVERIFY2(raw[code].isDouble(), qPrintable(code));
      QCOMPARE(raw[code].toInt(), value);
    }
    // Only the eight syndrome scores, the first eight raw entries, reach the row; the other eight
    // scales appear in the JSON alone.
    QCOMPARE(test::storedScores(fx.ideRow("21")), (QStringList{"26", "14", "22", "22", "28", "18", "34", "36"}));
  }

  // A damaged answer counts 0, stays as stored, and is named; a Persian digit counts as its digit.
  void cliScoreNamesInvalidAnswers() {
    test::ProgramDirFixture fx;
    fx.addSubject("22");
    fx.answerAll("22", "0");
    // On a base of 0: item 14 gets a Persian two, item 12 gets "3", item 56c gets the letter "x",
    // and item 31 gets "1" with a leading blank.
    fx.setAnswers("22", {{"14", "۲"}, {"12", "3"}, {"56c", "x"}, {"31", " 1"}});
    const CliRun r = runCli(fx, {"score", "22"});
    QCOMPARE(r.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // Only 12 and 56c are named invalid. The Persian digit and the blank-led " 1" are read as 2
    // and 1, which together make AD 3.
    QCOMPARE(o["invalidItems"].toArray(), (QJsonArray{"12", "56c"}));
    QCOMPARE(o["unanswered"].toInt(), 0);
    const QJsonObject raw = o["raw"].toObject();
    QCOMPARE(raw["AD"].toInt(), 3);
    QCOMPARE(raw["SP"].toInt(), 0);
    QCOMPARE(raw["SC"].toInt(), 0);
    QCOMPARE(test::storedScores(fx.ideRow("22")), (QStringList{"3", "0", "0", "0", "0", "0", "0", "0"}));
    // Invalid answers are left in the answer row exactly as they were typed.
    QCOMPARE(fx.answerRow("22").value("12"), QStringLiteral("3"));
    QCOMPARE(fx.answerRow("22").value("56c"), QStringLiteral("x"));
  }

  void cliScoreRefusesWithoutChangingAnything_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // A code that finds nobody exits 1, and a wrong number of arguments exits 2. In both cases
    // stdout is empty and stderr starts with the command's prefix.
    QTest::newRow("unknown code") << QStringList{"score", "999"} << 1;
    QTest::newRow("quote") << QStringList{"score", "1'"} << 1;
    QTest::newRow("empty code") << QStringList{"score", ""} << 1;
    QTest::newRow("no code") << QStringList{"score"} << 2;
    QTest::newRow("two codes") << QStringList{"score", "1", "1"} << 2;
  }
  void cliScoreRefusesWithoutChangingAnything() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    fx.answerAll("1", "2");
    const auto before = everything(fx);
    const CliRun r = runCli(fx, args);
    QCOMPARE(r.code, exitCode);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.startsWith("vorp-cli score: "));
    QCOMPARE(everything(fx), before);
  }

  void cliScoreSaysWhenTheScoresCannotBeStored() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    test::refuseIdeWrites(fx, "disk is read-only");
    const CliRun r = runCli(fx, {"score", "1"});
    // A storage failure is an error for the CLI: exit 1 with no JSON on stdout, and stderr carries
    // both the CLI's own wording and the storage error.
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("could not be stored") && r.err.contains("read-only"), qPrintable(r.err));
  }
};

VORP_TEST_CLASS(TestScoringRun)
#include "tst_scoringrun.moc"
