#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "store/Waiting.h"
#include "support/Fixtures.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QTest>
#include <type_traits>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

// A Result is built from a value or from a failure, never from a Status that may be a success.
static_assert(!std::is_constructible_v<Result<int>, Status>);
static_assert(!std::is_convertible_v<Status, Result<QString>>);
static_assert(std::is_convertible_v<Failure, Result<int>> && std::is_convertible_v<Failure, Status>);

using test::OtherWriter;

// The operations the rest of the program reads and writes through.
class TestStoreOperations : public QObject {
  Q_OBJECT
private slots:
  void failureIsNeverEmpty() {
    const Result<int> failed = Failure(QStringLiteral("disk full"));
    QVERIFY(!failed.ok());
    QCOMPARE(failed.error(), QStringLiteral("disk full"));
    QCOMPARE(Result<int>(failed.failure()).error(), QStringLiteral("disk full"));
    // Asking a success for its failure is a mistake of the program, and says so.
    QVERIFY(!Status::success().failure().error().isEmpty());
  }

  // Every subject once, in register order, beside the first Answer row of its code.
  void subjectsStreamWithTheirFirstAnswers_data() { test::addEngineRows(); }
  void subjectsStreamWithTheirFirstAnswers() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("2", QStringLiteral("سارا"));
    fx.addSubject("1");
    fx.answerAll("1", "2");
    auto c = fx.subjects();
    QVERIFY(insertRow(*c, t::Answer, {{f::Code, "1"}, {"7", "0"}}).ok());           // a second row: not read
    QVERIFY(insertRow(*c, t::Subject, {{f::Code, "3"}, {f::FirstName, "x"}}).ok()); // no Answer row at all
    QVERIFY(deleteByCode(*c, t::Answer, "3").ok());

    QStringList seen;
    const Status s = forEachSubject(*c, {f::Code, f::FirstName}, {"7", "56b"}, [&](const SubjectView &v) {
      seen << v.subject(0).toString() + "|" + v.subject(1).toString() + "|" + v.answer(0).toString() + "|" +
                  v.answer(1).toString();
      // The connection stays usable meanwhile.
      QVERIFY(codeExists(*c, t::Subject, v.subject(0).toString()).value());
    });
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(seen, (QStringList{QStringLiteral("2|سارا||"), QStringLiteral("1|علي|2|2"), "3|x||"}));
    QVERIFY(!forEachSubject(*c, {"NoSuchField"}, {}, [](const SubjectView &) {}).ok());
  }

  void firstFieldsOfEachCode_data() { test::addEngineRows(); }
  void firstFieldsOfEachCode() {
    VORP_ENGINE_FIXTURE(fx);
    auto n = fx.norms();
    QVERIFY(insertRow(*n, t::BoysNorms, {{f::NormCode, "5"}, {"AD", "99"}}).ok()); // after the seed row 5
    auto cells = firstFieldsByCode(*n, t::BoysNorms, {{"5", {"AD", "ADD"}}, {"500", {"AD"}}, {"0", {"WD2"}}});
    QVERIFY2(cells.ok(), qPrintable(cells.error()));
    QCOMPARE(cells->size(), 3);
    const Row seed5 = selectByCode(*n, t::BoysNorms, "5")->first();
    QCOMPARE(cells->at(0).value(), (QStringList{seed5.value("AD"), seed5.value("ADD")}));
    QVERIFY(!cells->at(1).has_value());
    QCOMPARE(cells->at(2).value(), QStringList{selectByCode(*n, t::BoysNorms, "0")->first().value("WD2")});
    QVERIFY(!firstFieldsByCode(*n, t::BoysNorms, {{"5", {"NoSuchColumn"}}}).ok());
  }

  // A connection keeps the norm tables in memory between profiles; whoever changes them, the next
  // profile reads the new values, and a change rolled back leaves the old ones.
  void heldNormsFollowEveryChange_data() { test::addEngineRows(); }
  void heldNormsFollowEveryChange() {
    VORP_ENGINE_FIXTURE(fx);
    auto reader = fx.norms();
    auto other = fx.norms();
    const auto cell = [&]() -> std::optional<QString> {
      auto cells = firstFieldsByCode(*reader, t::BoysNorms, {{"5", {"AD"}}});
      if (!cells || !cells->at(0))
        return std::nullopt;
      return cells->at(0)->at(0);
    };
    QVERIFY(cell().has_value());
    QVERIFY(updateFirstByCode(*other, t::BoysNorms, "5", {{"AD", "77"}}).value());
    QCOMPARE(cell(), std::optional<QString>("77"));
    QVERIFY(updateFirstByCode(*reader, t::BoysNorms, "5", {{"AD", "78"}}).value());
    QCOMPARE(cell(), std::optional<QString>("78"));
    {
      Transaction tx(*other);
      QVERIFY(replaceRows(*other, t::BoysNorms, {{{f::NormCode, "5"}, {"AD", "1"}}}).ok());
    }
    QCOMPARE(cell(), std::optional<QString>("78"));
    QVERIFY(replaceRows(*other, t::BoysNorms, {{{f::NormCode, "6"}, {"AD", "1"}}}).ok());
    QCOMPARE(cell(), std::nullopt);
  }

  void firstRowOfACodeChangesInOneStep_data() { test::addEngineRows(); }
  void firstRowOfACodeChangesInOneStep() {
    VORP_ENGINE_FIXTURE(fx);
    QVERIFY(!hasRows(*fx.subjects(), t::Subject).value());
    fx.addSubject("4");
    auto c = fx.subjects();
    QVERIFY(insertRow(*c, t::Subject, {{f::Code, "4"}, {f::FirstName, "second"}}).ok());
    QCOMPARE(updateFirstByCode(*c, t::Subject, "4", {{f::SyndromeInterpretation, "text"}}).value(), true);
    const QList<Row> rows = selectByCode(*c, t::Subject, "4").value();
    QCOMPARE(rows[0].value(f::SyndromeInterpretation), QStringLiteral("text"));
    QCOMPARE(rows[1].value(f::SyndromeInterpretation), QString());
    QCOMPARE(updateFirstByCode(*c, t::Subject, "4", {{f::SyndromeInterpretation, "text"}}).value(),
             true); // unchanged, still there
    QCOMPARE(updateFirstByCode(*c, t::Subject, "9", {{f::SyndromeInterpretation, "text"}}).value(), false);
    QVERIFY(hasRows(*c, t::Subject).value());
  }

  void replacingRowsIsAllOrNothing_data() { test::addEngineRows(); }
  void replacingRowsIsAllOrNothing() {
    VORP_ENGINE_FIXTURE(fx);
    auto n = fx.norms();
    const qint64 seed = rowCount(*n, t::GirlsNorms).value();
    {
      Transaction tx(*n);
      QVERIFY(replaceRows(*n, t::GirlsNorms, {{{f::NormCode, "0"}}}).ok());
      QCOMPARE(rowCount(*n, t::GirlsNorms).value(), 1);
      // dropped without commit
    }
    QCOMPARE(rowCount(*n, t::GirlsNorms).value(), seed);
    QVERIFY(!replaceRows(*n, t::GirlsNorms, {{{f::NormCode, "0"}}, {{"NoSuchColumn", "1"}}}).ok());
    QCOMPARE(rowCount(*n, t::GirlsNorms).value(), seed);
    QVERIFY(replaceRows(*n, t::GirlsNorms, {{{f::NormCode, "0"}}, {{f::NormCode, "1"}}}).ok());
    QCOMPARE(rowCount(*n, t::GirlsNorms).value(), 2);
    QVERIFY(hasRows(*n, t::GirlsNorms).value());
    QVERIFY(replaceRows(*n, t::GirlsNorms, {}).ok());
    QVERIFY(!hasRows(*n, t::GirlsNorms).value());
  }

  // Another program writing the same file is waited for: a change that reads and then writes does
  // not fail because the other began writing first.
  void waitsForAnotherWriter() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    auto c = fx.subjects();
    QVERIFY(firstByCode(*c, t::Subject, "1")->has_value());
    OtherWriter other(fx.dir().file(store::schema::file::Subjects), 600);
    QElapsedTimer waited;
    waited.start();
    Transaction tx(*c);
    QVERIFY2(tx.begun().ok(), qPrintable(tx.begun().error()));
    QVERIFY(firstByCode(*c, t::Subject, "1")->has_value());
    QVERIFY(insertRow(*c, t::Subject, {{f::Code, "2"}}).ok());
    QVERIFY(tx.commit().ok());
    QVERIFY(waited.elapsed() >= 400);
    QVERIFY(other.committed());
    QCOMPARE(column(*c, t::Subject, f::Code).value(), (QStringList{"1", "other", "2"}));
  }

  // A program that holds the file and shows no sign of work for longer than a working one would:
  // the change is refused, saying why.
  void saysWhenAnotherProgramKeepsWriting() {
    test::ProgramDirFixture fx;
    auto c = fx.subjects();
    OtherWriter other(fx.dir().file(store::schema::file::Subjects), StuckAfterMs + 1500);
    QElapsedTimer waited;
    waited.start();
    Transaction tx(*c);
    QVERIFY(!tx.begun().ok());
    QVERIFY(tx.begun().busy());
    QVERIFY(waited.elapsed() >= StuckAfterMs - 500);
    QVERIFY2(tx.begun().error().contains("another program holds TELMAR.mdb and has shown no sign of work"),
             qPrintable(tx.begun().error()));
    QVERIFY(other.committed());
    QCOMPARE(column(*c, t::Subject, f::Code).value(), QStringList{"other"});
  }
};

VORP_TEST_CLASS(TestStoreOperations)
#include "tst_store_operations.moc"
