#include "Changes.h"
#include "store/Administrations.h"
#include "store/Audit.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Staff.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

using test::actionsOf;

// A statement past the program, as another tool would run it on the register.
bool pastTheProgram(const test::ProgramDirFixture &fx, const QString &sql) {
  return fx.server() ? fx.server()->sql(sql) : fx.sql(store::schema::file::Subjects, sql);
}

} // namespace

// The audit trail as the store keeps it on either engine: the same entries, the same chain; on a
// folder written by the file's own triggers and sealed by the program in the same statement.
class TestTrail : public QObject {
  Q_OBJECT
private slots:
  void everyChangeLeavesItsEntry_data() { test::addEngineRows(); }
  void everyChangeLeavesItsEntry() {
    VORP_ENGINE_FIXTURE(fx);
    const QString code = QStringLiteral("T-1");
    auto c = fx.subjects();
    QVERIFY(test::makeRecordedChanges(*c, code));
    QVERIFY(test::viewChild(*c, AuditedAction::ViewProfile, code));
    QVERIFY(deleteByCode(*c, t::Answer, code));
    QVERIFY(deleteByCode(*c, t::Subject, code));
    // A norms import names itself in the trail, from the norms' own connection.
    QVERIFY(recordAudit(*fx.norms(), AuditedAction::NormsImport));

    auto entries = auditEntries(*c, {code, QString(), QDate::currentDate().addDays(-1)});
    QVERIFY2(entries, qPrintable(entries.error()));
    QCOMPARE(actionsOf(*entries),
             test::recordedChanges(code) +
                 QStringList({"view of profile|T-1|", "deletion of answers|T-1|", "deletion|T-1|"}));
    const QRegularExpression utc(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z$)"));
    for (const AuditEntry &e : std::as_const(*entries)) {
      QVERIFY2(utc.match(e.at).hasMatch(), qPrintable(e.at));
      QVERIFY(!e.login.isEmpty() && !e.workstation.isEmpty());
      QCOMPARE(e.hash.size(), 64);
    }
    auto all = auditEntries(*c);
    QVERIFY(all && !all->isEmpty());
    QCOMPARE(all->last().action, QStringLiteral("norms import"));
    // The audit window's filters: an action, and the days up to one.
    auto views = auditEntries(*c, {QString(), QString(), QDate(), QDate(), QStringLiteral("view of profile")});
    QVERIFY(views);
    QCOMPARE(actionsOf(*views), QStringList({"view of profile|T-1|"}));
    auto before = auditEntries(*c, {QString(), QString(), QDate(), QDate::currentDate().addDays(-2)});
    QVERIFY(before && before->isEmpty());
    auto check = verifyAudit(*c);
    QVERIFY2(check && check->intact, qPrintable(check ? check->why : check.error()));
    QCOMPARE(check->entries, all->size());
    // The same filters from a script: how many entries each option leaves, or a refused date.
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const QString past = QDate::currentDate().addDays(-2).toString(Qt::ISODate);
    const struct {
      QStringList args;
      int code;
      int entries;
    } cases[] = {
        {{"--action", "view of profile", "--until", today}, 0, 1},
        {{"--action", "view of profile", "--code", "nobody"}, 0, 0},
        {{"--until", past}, 0, 0},
        {{"--since", past, "--until", today, "--code", code}, 0, int(entries->size())},
        {{"--until", "yesterday"}, 2, 0},
    };
    for (const auto &[args, exitCode, count] : cases) {
      auto r = test::runCli(fx, QStringList{QStringLiteral("audit"), QStringLiteral("--json")} + args);
      QVERIFY2(r.code == exitCode, qPrintable(args.join(' ') + ": " + r.err));
      if (exitCode == 0)
        QVERIFY2(r.out.count(QLatin1String("\"action\":")) == count, qPrintable(args.join(' ') + ": " + r.out));
    }
  }

  // A child's earlier administrations are part of its record: setting one aside and removing them
  // leave their entries with the child's code.
  void administrationsLeaveTheirEntries_data() { test::addEngineRows(); }
  void administrationsLeaveTheirEntries() {
    VORP_ENGINE_FIXTURE(fx);
    const QString code = QStringLiteral("H-1");
    fx.addSubject(code);
    fx.answerAll(code, QStringLiteral("1"));
    auto c = fx.subjects();
    auto begun = beginAdministration(*c, code, {});
    QVERIFY2(begun, qPrintable(begun.error()));
    QVERIFY(forgetAdministrations(*c, code));
    const auto entriesOf = [&](const char *action) {
      return auditEntries(*c, {code, QString(), QDate(), QDate(), QLatin1String(action)}).valueOr({});
    };
    const QList<AuditEntry> added = entriesOf("administration");
    QVERIFY(!added.isEmpty());
    QVERIFY2(added.first().fields.contains(QLatin1String("Subject")), qPrintable(added.first().fields));
    QVERIFY(!entriesOf("deletion of administration").isEmpty());
    QVERIFY(verifyAudit(*c)->intact);
  }

  // No entry may be changed or removed through the register; one changed behind the program's back
  // (the refusal itself removed first), or written by another tool, is named by the check.
  void changedEntryIsNamed_data() { test::addEngineRows(); }
  void changedEntryIsNamed() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject(QStringLiteral("V-1"));
    fx.addSubject(QStringLiteral("V-2"));
    auto c = fx.subjects();
    const bool server = fx.engine() == test::Engine::Server;
    // The file's own triggers refuse it to any program while they are there. (On a server the
    // refusal is every login's but the owner's, which the staff tests show.)
    if (!server)
      for (const char *sql : {"UPDATE vorp_audit SET action = 'x' WHERE seq = 2", "DELETE FROM vorp_audit",
                              "UPDATE vorp_audit_head SET seq = 0", "DELETE FROM vorp_audit_head"})
        QVERIFY2(!pastTheProgram(fx, QLatin1String(sql)), sql);
    auto intact = test::runCli(fx, {QStringLiteral("audit"), QStringLiteral("--verify")});
    QVERIFY2(intact.code == 0, qPrintable(intact.err));
    if (!server)
      QVERIFY(pastTheProgram(fx, QStringLiteral("DROP TRIGGER vorp_audit_kept")));
    QVERIFY(pastTheProgram(fx, QStringLiteral("UPDATE vorp_audit SET login = 'someone else' WHERE seq = 2")));
    auto broken = test::runCli(fx, {QStringLiteral("audit"), QStringLiteral("--verify")});
    QCOMPARE(broken.code, 1);
    QVERIFY2(broken.err.contains(QLatin1String("entry 2")), qPrintable(broken.err));
    if (server)
      return;
    // A folder's file written by another tool: its trigger wrote the entry, nobody sealed it.
    QVERIFY(pastTheProgram(fx, QStringLiteral("UPDATE vorp_audit SET login = (SELECT login FROM vorp_audit WHERE seq "
                                              "= 1) WHERE seq = 2")));
    QVERIFY(verifyAudit(*c)->intact);
    QVERIFY(pastTheProgram(fx, QStringLiteral("UPDATE \"IDE\" SET \"FName\" = 'x' WHERE \"Code\" = 'V-1'")));
    auto check = verifyAudit(*c);
    QVERIFY(check && !check->intact);
    QVERIFY2(check->why.contains(QLatin1String("past the program")), qPrintable(check->why));
  }

  // A folder register made before the trail gets it at its next start, every record kept.
  void folderRegisterGetsItsTrail() {
    test::ProgramDirFixture fx;
    fx.addSubject(QStringLiteral("O-1"));
    fx.answerAll(QStringLiteral("O-1"), QStringLiteral("1"));
    const Row subject = fx.ideRow(QStringLiteral("O-1")), answers = fx.answerRow(QStringLiteral("O-1"));
    for (const char *sql :
         {"DROP TRIGGER vorp_audit_kept_whole", "DROP TABLE vorp_audit", "DROP TABLE vorp_audit_head"})
      QVERIFY(fx.sql(store::schema::file::Subjects, QLatin1String(sql)));
    for (const QStringList &trigger : fx.query(store::schema::file::Subjects,
                                               QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
      QVERIFY(fx.sql(store::schema::file::Subjects, QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger.value(0))));
    auto started = ensureDataFiles(fx.dir());
    QVERIFY2(started && started->isEmpty(), qPrintable(started.error()));
    QCOMPARE(fx.ideRow(QStringLiteral("O-1")), subject);
    QCOMPARE(fx.answerRow(QStringLiteral("O-1")), answers);
    fx.addSubject(QStringLiteral("O-2"));
    auto entries = auditEntries(*fx.subjects(), {QStringLiteral("O-2"), QString(), QDate()});
    QVERIFY2(entries && !entries->isEmpty(), qPrintable(entries.error()));
    QCOMPARE(entries->first().action, QStringLiteral("registration"));
    QVERIFY(verifyAudit(*fx.subjects())->intact);
  }

  // On a folder the session's login and the login of its entries are one person, the computer's
  // account, however the system names it (a Unix shell, Windows, a service started with none).
  void folderEntriesNameTheSessionsLogin_data() {
    QTest::addColumn<QStringList>("variables"); // USER, USERNAME, LOGNAME; empty: unset
    QTest::addColumn<QString>("expected");      // empty: the account database's name
    QTest::newRow("unix shell") << QStringList({"ayda", "", "ayda"}) << "ayda";
    QTest::newRow("windows") << QStringList({"", "nima", ""}) << "nima";
    QTest::newRow("login name only") << QStringList({"", "", "sara"}) << "sara";
    QTest::newRow("none") << QStringList({"", "", ""}) << "";
  }
  void folderEntriesNameTheSessionsLogin() {
    QFETCH(QStringList, variables);
    QFETCH(QString, expected);
    const char *names[] = {"USER", "USERNAME", "LOGNAME"};
    QByteArray kept[3];
    for (int i = 0; i < 3; ++i) {
      kept[i] = qgetenv(names[i]);
      if (variables[i].isEmpty())
        qunsetenv(names[i]);
      else
        qputenv(names[i], variables[i].toUtf8());
    }
    const auto restore = qScopeGuard([&] {
      for (int i = 0; i < 3; ++i)
        kept[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], kept[i]);
    });
    test::ProgramDirFixture fx;
    const QString code = QStringLiteral("U-1");
    fx.addSubject(code);
    auto c = fx.subjects();
    auto session = sessionAccess(*c);
    QVERIFY2(session, qPrintable(session.error()));
    auto entries = auditEntries(*c, {code, QString(), QDate()});
    QVERIFY2(entries && !entries->isEmpty(), qPrintable(entries.error()));
    QCOMPARE(entries->first().login, session->login);
    QCOMPARE(session->login, computerAccount());
    if (!expected.isEmpty())
      QCOMPARE(session->login, expected);
    else
      QVERIFY(!session->login.isEmpty() && session->login != QLatin1String("unknown"));
  }
};

VORP_TEST_CLASS(TestTrail)
#include "tst_trail.moc"
