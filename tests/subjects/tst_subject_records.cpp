// The subject rules without windows: the code proposal, the registration checks and transaction,
// the editable fields and the deletion of a subject's rows.

#include "SubjectsTestSupport.h"
#include "store/Administrations.h"
#include "store/Schema.h"
#include "subjects/SubjectRecord.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QTest>
#include <algorithm>
#include <latch>
#include <mutex>
#include <thread>

using namespace vorp;
using namespace vorp::subjects;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
// Adds IDE rows only, in this insertion order.
void addCodes(const test::ProgramDirFixture &fx, const QStringList &codes) {
  // All codes go in under one transaction, in list order, so the last one is the register's last
  // row. A failing QVERIFY returns from this helper only: the calling test goes on, but it is
  // marked failed.
  auto c = fx.subjects();
  store::Transaction tx(*c);
  for (const QString &code : codes)
    QVERIFY(store::insertRow(*c, t::Subject, {{f::Code, code}}).ok());
  QVERIFY(tx.commit().ok());
}

// A registration with every required input filled and School left out, so a test can empty one
// field and see only that field's check.
store::Row complete(const QString &code) {
  return {{f::Code, code},
          {f::FirstName, "سارا"},
          {f::LastName, "محمدي"},
          {f::Sex, "دختر"},
          {f::Age, "9"},
          {f::Education, "سوم"},
          {f::NotInSchool, "0"},
          {f::CompletionDate, "1402/05/09"},
          {f::RegistrationTime, "10:00:00"}};
}

int count(store::Connection &c, const char *table, const QString &code) {
  return static_cast<int>(store::selectByCode(c, table, code)->size());
}

} // namespace

class TestSubjectRecords : public QObject {
  Q_OBJECT
private slots:
  // Each row gives the codes inserted and what proposeCode must answer: one above the last row's
  // leading number, stepping up past taken codes. Last 7 with 8 and 9 taken gives 10, and last 5
  // gives 6 though 20 exists. A last row with no number gives 1. "007" reads as 7 and gives 8,
  // while "08" is a code of its own, so 8 is still free. The carry works on decimal text, beyond
  // any integer's range.
  void proposal_data() {
    QTest::addColumn<QStringList>("codes"); // insertion order; the last one is the "last row"
    QTest::addColumn<QString>("proposal");
    QTest::newRow("empty register") << QStringList{} << QString();
    QTest::newRow("next after last") << QStringList{"3", "4"} << "5";
    QTest::newRow("last is 7, 8 and 9 taken") << QStringList{"8", "9", "7"} << "10";
    QTest::newRow("last row not the largest") << QStringList{"20", "5"} << "6";
    QTest::newRow("not a number") << QStringList{"abc"} << "1";
    QTest::newRow("not a number, 1 taken") << QStringList{"1", "2", "abc"} << "3";
    QTest::newRow("leading number only") << QStringList{"12x"} << "13";
    QTest::newRow("leading zeros dropped") << QStringList{"007"} << "8";
    QTest::newRow("08 is not 8") << QStringList{"08", "7"} << "8";
    QTest::newRow("carry") << QStringList{"99"} << "100";
    QTest::newRow("longer than any integer") << QStringList{"99999999999999999999999"} << "100000000000000000000000";
    // Prepending gives 150, 149, ..., 1 and then 0 as the last row, so the proposal starts at 1
    // and meets a taken code at each step up to 151.
    QStringList run{"0"};
    for (int i = 1; i <= 150; ++i)
      run.prepend(QString::number(i));
    QTest::newRow("long run of taken codes") << run << "151";
  }
  void proposal() {
    QFETCH(QStringList, codes);
    QFETCH(QString, proposal);
    test::ProgramDirFixture fx;
    addCodes(fx, codes);
    auto c = fx.subjects();
    // On an empty register the proposal is an empty text, not an error.
    auto got = proposeCode(*c);
    QVERIFY2(got.ok(), qPrintable(got.error()));
    QCOMPARE(*got, proposal);
  }

  void requiredInputs_data() {
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<int>("missing"); // -1: passes
    QTest::newRow("all given") << QString() << -1;
    QTest::newRow("code") << QString(f::Code) << int(RequiredInput::Code);
    QTest::newRow("first name") << QString(f::FirstName) << int(RequiredInput::FirstName);
    QTest::newRow("last name") << QString(f::LastName) << int(RequiredInput::LastName);
    QTest::newRow("sex") << QString(f::Sex) << int(RequiredInput::Sex);
    QTest::newRow("age") << QString(f::Age) << int(RequiredInput::Age);
    QTest::newRow("education") << QString(f::Education) << int(RequiredInput::Education);
    QTest::newRow("optional school") << QString(f::School) << -1;
  }
  void requiredInputs() {
    QFETCH(QString, emptied);
    QFETCH(int, missing);
    store::Row row = complete("1");
    // insert replaces the field's value, so the field is present but empty; School, not in
    // complete(), is added empty and must still pass.
    if (!emptied.isEmpty())
      row.insert(emptied, QString());
    const auto got = firstMissing(row);
    // No missing input maps to -1, so both kinds of result compare as one integer.
    QCOMPARE(got.has_value() ? int(*got) : -1, missing);
  }

  // The checks run in a fixed order and test for emptiness only: a single space passes, and with
  // LastName and Education both empty the earlier one, LastName, is named.
  void checksGoInOrderAndBlanksPass() {
    // Everything empty: the code is named first.
    QCOMPARE(firstMissing({}).value(), RequiredInput::Code);
    store::Row row = complete("1");
    row.insert(f::FirstName, " ");
    QVERIFY(!firstMissing(row).has_value());
    row.insert(f::LastName, QString());
    row.insert(f::Education, QString());
    QCOMPARE(firstMissing(row).value(), RequiredInput::LastName);
  }

  void registrationWritesThreeRows_data() { test::addEngineRows(); }
  void registrationWritesThreeRows() {
    VORP_ENGINE_FIXTURE(fx);
    auto c = fx.subjects();
    // One Saved registration writes one row each to IDE, Answer and Activity; Group, not in
    // complete(), stays empty.
    const Registration r = registerSubject(*c, complete("7"));
    QCOMPARE(int(r.outcome), int(RegistrationOutcome::Saved));
    QCOMPARE(count(*c, t::Subject, "7"), 1);
    QCOMPARE(count(*c, t::Answer, "7"), 1);
    QCOMPARE(count(*c, t::Activity, "7"), 1);
    const store::Row ide = fx.ideRow("7");
    QCOMPARE(ide.value(f::FirstName), QStringLiteral("سارا"));
    QCOMPARE(ide.value(f::Sex), QStringLiteral("دختر"));
    QCOMPARE(ide.value(f::NotInSchool), QStringLiteral("0"));
    QVERIFY(ide.value(f::Group).isEmpty());

    // The same code again is refused; a leading zero makes another code.
    QCOMPARE(int(registerSubject(*c, complete("7")).outcome), int(RegistrationOutcome::Duplicate));
    QCOMPARE(count(*c, t::Subject, "7"), 1);
    QCOMPARE(count(*c, t::Answer, "7"), 1);
    // Codes compare as text, so "07" is not a duplicate of "7".
    QCOMPARE(int(registerSubject(*c, complete("07")).outcome), int(RegistrationOutcome::Saved));
  }

  // Workstations registering the same code at the same moment: exactly one of them gets it and the
  // others hear that it is taken; the codes of their own are all saved.
  void simultaneousRegistrations_data() { test::addEngineRows(); }
  void simultaneousRegistrations() {
    VORP_ENGINE_FIXTURE(fx);
    constexpr int Workstations = 6;
    // The latch releases all six threads together, so their registrations of "42" overlap; each
    // thread uses a connection of its own, as a workstation would.
    std::latch ready(Workstations);
    std::vector<int> same(Workstations, -1), own(Workstations, -1);
    QStringList errors;
    std::mutex errorsLock;
    {
      // The jthreads join when this block ends, so everything below reads finished results.
      std::vector<std::jthread> threads;
      for (int w = 0; w < Workstations; ++w)
        threads.emplace_back([&, w] {
          auto c = store::Connection::open(fx.dir(), store::schema::file::Subjects);
          // Arriving before the connection check keeps a failed open from leaving the others
          // waiting; that thread's outcomes stay -1 and the counts below fail.
          ready.arrive_and_wait();
          if (!c)
            return;
          const Registration first = registerSubject(**c, complete("42"));
          const Registration second = registerSubject(**c, complete(QStringLiteral("w%1").arg(w)));
          same[w] = int(first.outcome);
          own[w] = int(second.outcome);
          // Only errors is shared; same and own are each written at the thread's own index.
          const std::lock_guard lock(errorsLock);
          errors << first.status.error() << second.status.error();
        });
    }
    // Successful statuses give empty error texts, which are dropped before the check.
    errors.removeAll(QString());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(std::count(same.begin(), same.end(), int(RegistrationOutcome::Saved)), 1);
    QCOMPARE(std::count(same.begin(), same.end(), int(RegistrationOutcome::Duplicate)), Workstations - 1);
    QCOMPARE(std::count(own.begin(), own.end(), int(RegistrationOutcome::Saved)), Workstations);
    auto c = fx.subjects();
    QCOMPARE(count(*c, t::Subject, "42"), 1);
    QCOMPARE(count(*c, t::Answer, "42"), 1);
    // Code 42 once plus one own code per workstation: 6 + 1 = 7 IDE rows.
    QCOMPARE(store::rowCount(*c, t::Subject).value(), Workstations + 1);
  }

  void failedRegistrationWritesNothing() {
    test::ProgramDirFixture fx;
    auto c = fx.subjects();
    // Only inserts into Activity are made to fail, and the error text checked below comes from
    // this.
    test::breakWrites(fx, t::Activity, "INSERT");
    const Registration r = registerSubject(*c, complete("5"));
    QCOMPARE(int(r.outcome), int(RegistrationOutcome::Failed));
    QVERIFY2(r.status.error().contains("simulated write failure"), qPrintable(r.status.error()));
    // The IDE and Answer rows written before the failure are gone with it.
    QCOMPARE(count(*c, t::Subject, "5"), 0);
    QCOMPARE(count(*c, t::Answer, "5"), 0);
  }

  void editingLeavesCodeAndTime() {
    store::Row stored = complete("4");
    store::Row edited = stored;
    edited.insert(f::Code, "99");
    edited.insert(f::RegistrationTime, "23:59:59");
    edited.insert(f::FirstName, "نازنين");
    edited.insert(f::Age, "");
    // changedFields leaves out Code and RegistrationTime even when they differ, so of the four
    // edits only FirstName and the emptied Age remain.
    const store::Row changes = changedFields(stored, edited);
    QCOMPARE(changes.keys().size(), 2);
    QCOMPARE(changes.value(f::FirstName), QStringLiteral("نازنين"));
    QVERIFY(changes.contains(f::Age)); // a required field may be emptied here

    test::ProgramDirFixture fx;
    fx.addSubject("4");
    auto c = fx.subjects();
    const qint64 id = store::rowId(fx.ideRow("4"));
    // Saving the whole edited row still keeps code 4 and its stored time "10:00", the time
    // addSubject wrote, not complete()'s.
    QVERIFY(saveSubjectChanges(*c, id, edited).ok());
    const store::Row now = fx.ideRow("4");
    QCOMPARE(now.value(f::FirstName), QStringLiteral("نازنين"));
    QCOMPARE(now.value(f::Age), QString());
    QCOMPARE(now.value(f::RegistrationTime), QStringLiteral("10:00"));
    QVERIFY(fx.ideRow("99").isEmpty());
  }

  // Two rows share code 3, and each deletion finds and removes the first of them, so the
  // second-added row is what remains after round 0.
  void deletionTakesFirstRowsOnly() {
    test::ProgramDirFixture fx;
    fx.addSubject("3", "اول");
    fx.addSubject("3", "دوم");
    fx.addSubject("8");
    auto c = fx.subjects();
    // The child's earlier administrations go with the last row of its code, not before.
    for (const char *code : {"3", "8"})
      QVERIFY(store::beginAdministration(*c, code, {}).ok());
    // The administration rows of code 3 survive round 0 while another row of that code exists, and
    // go in round 1 with its last row; code 8 keeps both of its own.
    for (int round = 0; round < 2; ++round) {
      auto found = findForDeletion(*c, "3");
      QVERIFY(found.ok() && found->has_value());
      QVERIFY(deleteSubjectRows(*c, **found).ok());
      QCOMPARE(count(*c, t::Administration, "3"), round == 0 ? 2 : 0);
      QCOMPARE(count(*c, t::Subject, "3"), 1 - round);
      QCOMPARE(count(*c, t::Answer, "3"), 1 - round);
      QCOMPARE(count(*c, t::Activity, "3"), 1 - round);
      if (round == 0)
        QCOMPARE(fx.ideRow("3").value(f::FirstName), QStringLiteral("دوم"));
    }
    QVERIFY(!findForDeletion(*c, "3")->has_value());
    // A leading space makes another code, with no trimming.
    QVERIFY(!findForDeletion(*c, " 8")->has_value());
    QCOMPARE(count(*c, t::Subject, "8"), 1);
    QCOMPARE(count(*c, t::Administration, "8"), 2);
  }

  void deletionWithoutAnswerRowAndFailure() {
    test::ProgramDirFixture fx;
    fx.addSubject("6");
    auto c = fx.subjects();
    // The Answer row is removed outside the registration rules, so the found rows hold no answer
    // and deletion must cope with its absence.
    QCOMPARE(store::deleteByCode(*c, t::Answer, "6").value(), 1);
    auto found = findForDeletion(*c, "6");
    QVERIFY(found.ok() && found->has_value());
    QVERIFY(!(*found)->answer.has_value());

    // With Activity deletes failing, the whole deletion reports the failure and the IDE row is
    // kept.
    test::breakWrites(fx, t::Activity, "DELETE");
    const Status s = deleteSubjectRows(*c, **found);
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains("simulated write failure"));
    QCOMPARE(count(*c, t::Subject, "6"), 1); // all or nothing
    QCOMPARE(count(*c, t::Activity, "6"), 1);
  }
};

VORP_TEST_CLASS(TestSubjectRecords)
#include "tst_subject_records.moc"
