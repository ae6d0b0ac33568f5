#include "store/Clinic.h"
#include "store/ClinicDetails.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

// One register used by several workstations at once: a save that finds a field changed by another
// workstation since it was read, a connection the server dropped, and a register held by a long
// change of another workstation.
class TestSharedRegister : public QObject {
  Q_OBJECT
private slots:
  // Workstation A read the subject; B saves first; then A saves. Each row: what B writes, what A
  // writes, the fields A is told B changed (empty: A's save is written) and the names stored after.
  void savesOnlyOverWhatWasRead_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<Row>("theirs");
    QTest::addColumn<Row>("mine");
    QTest::addColumn<QStringList>("conflicts");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    for (test::Engine e : test::AllEngines) {
      auto row = [&](const char *what) -> QTestData & { return test::newEngineRow(e, what); };
      row("same field changed") << Row{{f::FirstName, "رضا"}} << Row{{f::FirstName, "حسن"}} << QStringList{f::FirstName}
                                << QString("رضا") << QString("احمدي");
      row("other field changed") << Row{{f::LastName, "كريمي"}} << Row{{f::FirstName, "حسن"}} << QStringList{}
                                 << QString("حسن") << QString("كريمي");
      row("same value written") << Row{{f::FirstName, "حسن"}} << Row{{f::FirstName, "حسن"}} << QStringList{}
                                << QString("حسن") << QString("احمدي");
      row("one of two changed") << Row{{f::LastName, "كريمي"}} << Row{{f::FirstName, "حسن"}, {f::LastName, "نوري"}}
                                << QStringList{f::LastName} << QString("علي") << QString("كريمي");
    }
  }
  void savesOnlyOverWhatWasRead() {
    QFETCH(Row, theirs);
    QFETCH(Row, mine);
    QFETCH(QStringList, conflicts);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("7");
    auto a = fx.subjects();
    auto b = fx.subjects();
    const Row asRead = firstByCode(*a, t::Subject, "7").value().value();
    QVERIFY(updateByCode(*b, t::Subject, "7", theirs).ok());
    auto saved = updateByIdIfUnchanged(*a, t::Subject, rowId(asRead), asRead, mine);
    QVERIFY2(saved.ok(), qPrintable(saved.error()));
    QVERIFY(saved->found);
    QStringList told = saved->theirs.keys();
    told.sort();
    QCOMPARE(told, conflicts);
    for (const QString &field : conflicts)
      QCOMPARE(saved->theirs.value(field), theirs.value(field));
    QCOMPARE(saved->written(), conflicts.isEmpty());
    const Row now = fx.ideRow("7");
    QCOMPARE(now.value(f::FirstName), firstName);
    QCOMPARE(now.value(f::LastName), lastName);
  }

  // The same by code, as the interpretation is saved, and a subject deleted meanwhile.
  void savesByCodeOverWhatWasRead_data() { test::addEngineRows(); }
  void savesByCodeOverWhatWasRead() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("9");
    auto a = fx.subjects();
    auto b = fx.subjects();
    QVERIFY(updateFirstByCodeIfUnchanged(*a, t::Subject, "9", {{f::SyndromeInterpretation, ""}},
                                         {{f::SyndromeInterpretation, "mine"}})
                ->written());
    QVERIFY(updateByCode(*b, t::Subject, "9", {{f::SyndromeInterpretation, "theirs"}}).ok());
    auto stale = updateFirstByCodeIfUnchanged(*a, t::Subject, "9", {{f::SyndromeInterpretation, "mine"}},
                                              {{f::SyndromeInterpretation, "mine again"}});
    QVERIFY(stale.ok());
    QCOMPARE(stale->theirs.value(f::SyndromeInterpretation), QString("theirs"));
    QCOMPARE(fx.ideRow("9").value(f::SyndromeInterpretation), QString("theirs"));
    QVERIFY(deleteByCode(*b, t::Subject, "9").ok());
    auto gone = updateFirstByCodeIfUnchanged(*a, t::Subject, "9", {{f::SyndromeInterpretation, "theirs"}},
                                             {{f::SyndromeInterpretation, "x"}});
    QVERIFY(gone.ok());
    QVERIFY(!gone->found);
    QVERIFY(!gone->written());
  }

  // The clinic details: only what the user changed is written, so another workstation's change of
  // the other fields stays; a field both changed is not written over unasked.
  void clinicDetailsKeepOthersChanges_data() { test::addEngineRows(); }
  void clinicDetailsKeepOthersChanges() {
    VORP_ENGINE_FIXTURE(fx);
    const Row asRead = store::clinic::readThemeRow(fx.dir()).value();
    Row typed = asRead;
    typed.insert(f::ClinicName, "clinic A");
    auto other = fx.settings();
    QVERIFY(updateById(*other, t::Theme, rowId(asRead), {{f::Email, "021-555"}}).ok());
    auto saved = store::clinic::saveDetailsChecked(fx.dir(), asRead, typed);
    QVERIFY2(saved.ok(), qPrintable(saved.error()));
    QVERIFY(saved->written());
    QCOMPARE(store::clinic::readThemeRow(fx.dir()).value().value(f::Email), QString("021-555"));
    typed.insert(f::Email, "021-777");
    auto both = store::clinic::saveDetailsChecked(fx.dir(), asRead, typed);
    QVERIFY(both.ok());
    QCOMPARE(both->theirs.keys(), QStringList{f::Email});
    const Row now = store::clinic::readThemeRow(fx.dir()).value();
    QCOMPARE(now.value(f::Email), QString("021-555"));
    QCOMPARE(now.value(f::ClinicName), QString("clinic A"));
  }

  // The server ended the connection (a restart does the same to every session): the next statement
  // connects again by itself; a transaction under way is lost with it and says so, and the change
  // after it is made on the new connection.
  void connectsAgainAfterTheServerDroppedIt() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    fx.addSubject("1");
    auto c = fx.subjects();
    const QString drop = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                        "current_database() AND pid <> pg_backend_pid()");
    QVERIFY(fx.server()->sql(drop));
    QVERIFY2(updateByCode(*c, t::Answer, "1", {{store::schema::answerField(1), "2"}}).ok(),
             "a statement after the drop reconnects");
    QCOMPARE(fx.answerRow("1").value(store::schema::answerField(1)), QString("2"));
    {
      Transaction tx(*c);
      QVERIFY(tx.begun().ok());
      QVERIFY(updateByCode(*c, t::Answer, "1", {{store::schema::answerField(2), "1"}}).ok());
      QVERIFY(fx.server()->sql(drop));
      auto lost = updateByCode(*c, t::Answer, "1", {{store::schema::answerField(3), "1"}});
      QVERIFY(!lost.ok());
      QVERIFY2(lost.connectionLost(), qPrintable(lost.error()));
      QVERIFY2(lost.error().contains(c->path()), qPrintable(lost.error()));
    }
    QCOMPARE(fx.answerRow("1").value(store::schema::answerField(2)), QString());
    QVERIFY(
        updateByCode(*c, t::Answer, "1", {{store::schema::answerField(2), "1"}, {store::schema::answerField(3), "1"}})
            .ok());
    QCOMPARE(fx.answerRow("1").value(store::schema::answerField(3)), QString("1"));
  }

  // A long change of another workstation (a restore) holds the register: a change here waits, then
  // is refused naming who holds it; a read meanwhile sees the register whole as it was before.
  void namesWhoHoldsTheRegister() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    fx.addSubject("1");
    fx.addSubject("2");
    auto restoring = fx.subjects();
    auto other = fx.subjects();
    Transaction tx(*restoring);
    QVERIFY(tx.begun().ok());
    QVERIFY(nameChange(*restoring, "restoring a backup").ok());
    QVERIFY(deleteByCode(*restoring, t::Subject, "1").ok());
    QCOMPARE(rowCount(*other, t::Subject).value(), 2);
    QElapsedTimer waited;
    waited.start();
    Transaction refused(*other);
    QVERIFY(!refused.begun().ok());
    QVERIFY(refused.begun().busy());
    QVERIFY(waited.elapsed() >= BusyWaitMs - 500);
    QVERIFY2(refused.begun().holder().contains("restoring a backup"), qPrintable(refused.begun().error()));
    QVERIFY2(refused.begun().error().contains("in use by"), qPrintable(refused.begun().error()));
    QVERIFY(tx.commit().ok());
    QCOMPARE(rowCount(*other, t::Subject).value(), 1);
    Transaction after(*other);
    QVERIFY(after.begun().ok());
  }
};

VORP_TEST_CLASS(TestSharedRegister)
#include "tst_shared_register.moc"
