#include "Changes.h"
#include "store/Administrations.h"
#include "store/Audit.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/Staff.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace vorp;
using namespace vorp::store;
using vorp::test::ProgramDirFixture;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

struct Login {
  char letter; // how the table of cases names the role
  StaffRole role;
  const char *suffix;
};
constexpr Login Logins[] = {{'c', StaffRole::Clinician, "cl"},
                            {'f', StaffRole::FrontDesk, "fd"},
                            {'r', StaffRole::Researcher, "rs"},
                            {'a', StaffRole::Administrator, "ad"}};

QString passwordOf(const QString &login) { return QStringLiteral("pw-%1-Zq7").arg(login); }

// The fixture's register on the server as one login sees it: its URL with that user.
QString urlAs(const ProgramDirFixture &fx, const QString &login) {
  QString url = fx.server()->url();
  return url.replace(QStringLiteral("://vorp@"), QStringLiteral("://%1@").arg(login));
}

// The program's connection as a staff login (its password through the environment, as a
// workstation's ~/.pgpass or PGPASSWORD would give it).
std::unique_ptr<Connection> openAs(const ProgramDirFixture &fx, const QString &login) {
  const QByteArray saved = qgetenv("PGPASSWORD");
  qputenv("PGPASSWORD", passwordOf(login).toUtf8());
  auto c = Connection::open(ProgramDir(fx.path()).withServer(urlAs(fx, login)), store::schema::file::Subjects);
  qputenv("PGPASSWORD", saved);
  if (!c) {
    qWarning("%s", qPrintable(c.error()));
    return nullptr;
  }
  return std::move(c.value());
}

// A connection past the program, as psql with the login's own password would make it.
class Psql {
public:
  Psql(const ProgramDirFixture &fx, const QString &login) : m_name(QStringLiteral("psql-") + login) {
    auto a = parseServerUrl(fx.server()->url());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(a->host);
    db.setPort(a->port);
    db.setDatabaseName(a->database);
    db.setUserName(login);
    db.setPassword(passwordOf(login));
    m_open = db.open();
    if (!m_open)
      qWarning("%s", qPrintable(db.lastError().text()));
  }
  ~Psql() {
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
  }
  bool open() const { return m_open; }
  // Runs the statement on its own (committed when it succeeds): the server's error, or empty.
  QList<QStringList> rows(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    QList<QStringList> out;
    if (!q.exec(sql))
      qWarning("%s", qPrintable(q.lastError().text()));
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      out << row;
    }
    return out;
  }
  QString run(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    return q.exec(sql) ? QString() : q.lastError().databaseText() + QLatin1Char(' ') + q.lastError().driverText();
  }
  // Runs the statement in a transaction that is rolled back: the server's error, or empty.
  QString tryStatement(const QString &sql) {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery q(db);
    q.exec(QStringLiteral("BEGIN"));
    QString error;
    if (!q.exec(sql))
      error = q.lastError().databaseText();
    q.exec(QStringLiteral("ROLLBACK"));
    return error.isEmpty() && !q.lastError().databaseText().isEmpty() ? QStringLiteral("rollback failed") : error;
  }

private:
  QString m_name;
  bool m_open = false;
};

using test::actionsOf;

// vorp-cli as a login of the register, its password given as a workstation's environment gives it.
test::CliRun cliAs(const QString &login, const QStringList &args) {
  const QByteArray saved = qgetenv("PGPASSWORD");
  qputenv("PGPASSWORD", passwordOf(login).toUtf8());
  auto r = test::runCli(args);
  qputenv("PGPASSWORD", saved);
  return r;
}

// `vorp-cli staff add LOGIN --role ROLES` as a login, the new password on its standard input.
test::CliRun addStaffAs(const test::ProgramDirFixture &fx, const QString &as, const QString &url, const QString &login,
                        const QString &roles) {
  const QByteArray saved = qgetenv("PGPASSWORD");
  qputenv("PGPASSWORD", passwordOf(as).toUtf8());
  auto p = test::startCliProcess(fx, {QStringLiteral("--server"), url, QStringLiteral("staff"), QStringLiteral("add"),
                                      login, QStringLiteral("--role"), roles});
  qputenv("PGPASSWORD", saved);
  if (!p->waitForStarted())
    return {-1, QString(), QStringLiteral("not started")};
  p->write(passwordOf(login).toUtf8() + "\n");
  p->closeWriteChannel();
  return test::finishCliProcess(*p);
}

// The test cluster's log, where the cluster listens on a folder's socket (scripts/pg-cluster keeps
// its log there); empty elsewhere.
QString serverLogPath() {
  const QString host = QUrlQuery(QUrl(test::testServerUrl()).query()).queryItemValue(QStringLiteral("host"));
  const QString log = host + QStringLiteral("/server.log");
  return !host.isEmpty() && QFileInfo(log).isReadable() ? log : QString();
}

} // namespace

// Staff logins on a register's server, what the server lets each role do, and the audit trail it
// keeps of what everyone did.
class TestAccess : public QObject {
  Q_OBJECT
  std::unique_ptr<ProgramDirFixture> m_fx;

  QString login(const Login &l) const { return m_fx->server()->name() + QLatin1Char('_') + QLatin1String(l.suffix); }

private slots:
  void initTestCase() {
    VORP_REQUIRE_SERVER();
    m_fx = std::make_unique<ProgramDirFixture>(true, test::Engine::Server);
    m_fx->addSubject(QStringLiteral("100"));
    auto owner = m_fx->subjects();
    QVERIFY(beginAdministration(*owner, QStringLiteral("100"), {}).ok());
    for (const Login &l : Logins)
      QVERIFY2(addStaff(*owner, login(l), passwordOf(login(l)), l.role), qPrintable(login(l)));
  }
  void cleanupTestCase() { m_fx.reset(); }

  // Each role with its own login and another tool than the program: exactly what it may, and
  // "permission denied" for the rest. `may` names the roles allowed (c f r a).
  void serverEnforcesRoles_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("may");
    QTest::newRow("read particulars") << R"(SELECT "FName", "LName", "TavaloodDate" FROM "IDE")"
                                      << "cf";
    QTest::newRow("read interpretation") << R"(SELECT "Taf" FROM "IDE")"
                                         << "c";
    QTest::newRow("read stored scores") << R"(SELECT "mahroom" FROM "IDE")"
                                        << "c";
    QTest::newRow("read whole subject row") << R"(SELECT * FROM "IDE")"
                                            << "c";
    QTest::newRow("read earlier administrations") << R"(SELECT * FROM "Administration")"
                                                  << "c";
    QTest::newRow("register a child") << R"(INSERT INTO "IDE" ("Code", "FName") VALUES ('new', 'x'))"
                                      << "cf";
    QTest::newRow("add answers") << R"(INSERT INTO "Answer" ("Code", "1") VALUES ('100', '2'))"
                                 << "cf";
    QTest::newRow("edit particulars") << R"(UPDATE "IDE" SET "FName" = 'y' WHERE "Code" = '100')"
                                      << "cf";
    QTest::newRow("write interpretation") << R"(UPDATE "IDE" SET "Taf" = 'y' WHERE "Code" = '100')"
                                          << "c";
    QTest::newRow("delete a child") << R"(DELETE FROM "IDE" WHERE "Code" = '100')"
                                    << "c";
    QTest::newRow("read answers") << R"(SELECT "1", "56b" FROM "Answer")"
                                  << "cf";
    QTest::newRow("enter answers") << R"(UPDATE "Answer" SET "1" = '2' WHERE "Code" = '100')"
                                   << "cf";
    QTest::newRow("competence record") << R"(UPDATE "Activity" SET "Alleine" = '1' WHERE "Code" = '100')"
                                       << "cf";
    // An ID moved and moved back would hide the change made in between: no one moves one.
    QTest::newRow("move a child's ID") << R"(UPDATE "IDE" SET "ID" = "ID" + 100000, "FName" = 'x' WHERE "Code" = '100')"
                                       << "";
    QTest::newRow("move answers' ID") << R"(UPDATE "Answer" SET "ID" = "ID" + 100000 WHERE "Code" = '100')"
                                      << "";
    QTest::newRow("move competence's ID") << R"(UPDATE "Activity" SET "ID" = "ID" + 100000 WHERE "Code" = '100')"
                                          << "";
    QTest::newRow("move an administration's ID") << R"(UPDATE "Administration" SET "ID" = "ID" + 100000)"
                                                 << "";
    // Only the owner plants a trigger, a rule or a reference, or empties a table at once.
    QTest::newRow("plant a trigger")
        << R"(CREATE TRIGGER planted BEFORE UPDATE ON "Answer" FOR EACH ROW EXECUTE FUNCTION suppress_redundant_updates_trigger())"
        << "";
    QTest::newRow("plant a rule") << R"(CREATE RULE planted AS ON INSERT TO "Theme" DO ALSO NOTIFY x)"
                                  << "";
    QTest::newRow("empty the answers") << R"(TRUNCATE "Answer")"
                                       << "";
    QTest::newRow("empty the norms") << R"(TRUNCATE "TTT")"
                                     << "";
    // How many children and administrations the register ever had.
    QTest::newRow("read a counter") << R"(SELECT last_value FROM "IDE_ID_seq")"
                                    << "";
    QTest::newRow("read the register whole") << R"(SELECT count(*) FROM vorp_register_rows(NULL::"IDE"))"
                                             << "";
    QTest::newRow("begin a restore") << "SELECT vorp_restore_begin()"
                                     << "a";
    QTest::newRow("a staff member's roles") << "SELECT vorp_staff_kinds(session_user)"
                                            << "";
    QTest::newRow("read norms") << R"(SELECT * FROM "TTT")"
                                << "cra";
    QTest::newRow("change norms") << R"(UPDATE "TTT" SET "AD" = '50')"
                                  << "a";
    QTest::newRow("read clinic details") << R"(SELECT * FROM "Theme")"
                                         << "cfra";
    QTest::newRow("change clinic details") << R"(UPDATE "Theme" SET "Name" = 'x')"
                                           << "a";
    QTest::newRow("read the audit trail") << "SELECT * FROM vorp_audit"
                                          << "a";
    QTest::newRow("list staff") << "SELECT * FROM vorp_staff_list()"
                                << "a";
    // A view is recorded only by the function that reads what was viewed, and only for a login
    // that may read it; a refused view claims nothing was seen, and names the login saying so.
    QTest::newRow("record a view") << "SELECT vorp_audit_record('view of scores', '105')"
                                   << "";
    QTest::newRow("read a child for a view") << "SELECT * FROM vorp_view('view of profile', '100')"
                                             << "c";
    QTest::newRow("record a refused view") << "SELECT vorp_audit_record('refused view of profile', '100')"
                                           << "cfra";
    QTest::newRow("write an entry") << "INSERT INTO vorp_audit VALUES (99, now(), 'x', 'x', 'x', '', '', '')"
                                    << "";
    QTest::newRow("change an entry") << "UPDATE vorp_audit SET action = 'x'"
                                     << "";
    QTest::newRow("delete entries") << "DELETE FROM vorp_audit"
                                    << "";
    QTest::newRow("empty the trail") << "TRUNCATE vorp_audit"
                                     << "";
    QTest::newRow("move the chain's end") << "UPDATE vorp_audit_head SET seq = 0"
                                          << "";
    QTest::newRow("norms import's bulk mark") << "SELECT vorp_audit_record('norms import', '')"
                                              << "a";
    QTest::newRow("de-identified rows") << "SELECT * FROM vorp_deidentified()"
                                        << "cr";
    QTest::newRow("read the pseudonyms' key") << "SELECT * FROM vorp_pseudonym_key"
                                              << "";
  }
  void serverEnforcesRoles() {
    QFETCH(QString, sql);
    QFETCH(QString, may);
    for (const Login &l : Logins) {
      Psql psql(*m_fx, login(l));
      QVERIFY(psql.open());
      const QString error = psql.tryStatement(sql);
      if (may.contains(QLatin1Char(l.letter)))
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(l.suffix), error)));
      else
        QVERIFY2(error.contains(QLatin1String("permission denied")) || error.contains(QLatin1String("must be owner")),
                 qPrintable(QStringLiteral("%1 was let: %2").arg(QLatin1String(l.suffix), error)));
    }
  }

  // An entry stays as written even for a login someone granted the right to change it.
  void trailRefusesChangesWhateverIsGranted() {
    QVERIFY(m_fx->server()->sql(QStringLiteral("GRANT UPDATE, DELETE ON vorp_audit TO \"%1\"").arg(login(Logins[3]))));
    Psql admin(*m_fx, login(Logins[3]));
    for (const char *sql : {"UPDATE vorp_audit SET action = 'x'", "DELETE FROM vorp_audit"})
      QVERIFY(admin.tryStatement(QLatin1String(sql)).contains(QLatin1String("permission denied")));
    QVERIFY(
        m_fx->server()->sql(QStringLiteral("REVOKE UPDATE, DELETE ON vorp_audit FROM \"%1\"").arg(login(Logins[3]))));
  }

  // No setting a login can make switches the trail off (the bulk changes' mark is the owner's
  // functions' alone), and no one, the owner included, hides a change by moving a row's ID.
  void trailCannotBeSwitchedOff() {
    const auto entries = [&] {
      return m_fx->server()->query(QStringLiteral("SELECT count(*) FROM vorp_audit")).value(0).value(0).toInt();
    };
    Psql admin(*m_fx, login(Logins[3]));
    QVERIFY(admin.open());
    const int before = entries();
    QCOMPARE(admin.run(QStringLiteral("SET vorp.bulk = 'on'")), QString());
    QCOMPARE(admin.run(QStringLiteral(R"(UPDATE "TTT" SET "AD" = "AD")")), QString());
    QCOMPARE(admin.run(QStringLiteral(R"(DELETE FROM "NormsInfo" WHERE false)")), QString());
    QCOMPARE(entries(), before + 2);
    QVERIFY(m_fx->server()->sql(QStringLiteral(
        R"(DO $$ BEGIN PERFORM set_config('vorp.bulk', 'on', false); UPDATE "IDE" SET "Taf" = 'x' WHERE "Code" = '100'; END $$)")));
    QCOMPARE(entries(), before + 3);
    QVERIFY(!m_fx->server()->sql(QStringLiteral(R"(UPDATE "IDE" SET "ID" = "ID" + 100000 WHERE "Code" = '100')")));
    QVERIFY(!m_fx->server()->sql(QStringLiteral(R"(UPDATE "Answer" SET "ID" = "ID" + 100000 WHERE "Code" = '100')")));
    QCOMPARE(entries(), before + 3);
  }

  // A login disabled while one of its sessions is open: the session ends, its groups go, and the
  // list still says what it was.
  void disabledLoginsSessionsEnd() {
    const QString clin2 = m_fx->server()->name() + QStringLiteral("_clin2");
    QVERIFY(addStaff(*m_fx->subjects(), clin2, passwordOf(clin2), StaffRole::Clinician));
    Psql open(*m_fx, clin2);
    QVERIFY(open.open());
    QCOMPARE(open.run(QStringLiteral(R"(SELECT "Taf" FROM "IDE")")), QString());
    QVERIFY(disableStaff(*m_fx->subjects(), clin2));
    QVERIFY(!open.run(QStringLiteral(R"(SELECT "Taf" FROM "IDE")")).isEmpty());
    QVERIFY(!open.run(QStringLiteral(R"(UPDATE "IDE" SET "Taf2" = 'x')")).isEmpty());
    QCOMPARE(m_fx->server()->query(QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles l ON l.oid = "
                                                  "m.member WHERE l.rolname = '%1'")
                                       .arg(clin2)),
             QList<QStringList>({{QStringLiteral("0")}}));
    QVERIFY(!Psql(*m_fx, clin2).open());
    const auto staff = listStaff(*m_fx->subjects()).valueOr({});
    const auto it = std::find_if(staff.cbegin(), staff.cend(), [&](const StaffMember &m) { return m.login == clin2; });
    QVERIFY(it != staff.cend());
    QCOMPARE(it->roles, StaffRoles(StaffRole::Clinician));
    QVERIFY(!it->mayLogIn);
  }

  // The researcher's rows: in the pseudonyms' order (the register's would pair them with a list of
  // codes), an answer only as 0, 1, 2 or empty, the sex only as stored by the program.
  void deidentifiedRowsHoldNothingElse() {
    for (const char *code : {"D-1", "D-2", "D-3", "D-4"})
      m_fx->addSubject(QLatin1String(code), QStringLiteral("x"), QStringLiteral("y"),
                       QLatin1String(code) == QLatin1String("D-2") ? QStringLiteral("lives at 5 Elm St")
                                                                   : QStringLiteral("دختر"));
    m_fx->setAnswers(QStringLiteral("D-1"), {{QStringLiteral("1"), QStringLiteral("called mother 0912")},
                                             {QStringLiteral("2"), QStringLiteral("۲")},
                                             {QStringLiteral("3"), QStringLiteral(" 1 ")}});
    Psql researcher(*m_fx, login(Logins[2]));
    QVERIFY(researcher.open());
    const QList<QStringList> rows = researcher.rows(QStringLiteral("SELECT * FROM vorp_deidentified()"));
    QVERIFY(rows.size() >= 4);
    QStringList order;
    QSet<QString> answers, sexes;
    for (const QStringList &r : rows) {
      order << r.value(0);
      sexes << r.value(1);
      for (qsizetype i = 3; i < r.size(); ++i)
        answers << r.value(i);
    }
    QStringList sorted = order;
    sorted.sort();
    QCOMPARE(order, sorted);
    QVERIFY2(QSet<QString>({"", "پسر", "دختر"}).contains(sexes), qPrintable(QStringList(sexes.values()).join('|')));
    QVERIFY2(QSet<QString>({"", "0", "1", "2"}).contains(answers), qPrintable(QStringList(answers.values()).join('|')));
    QVERIFY(answers.contains(QStringLiteral("2")) && answers.contains(QStringLiteral("1")));
  }

  // A new login's password verifier is never in the server's log, even one that logs every statement.
  void verifierStaysOutOfTheServerLog() {
    const QString logPath = serverLogPath();
    if (logPath.isEmpty())
      QSKIP("the test cluster's log is not at hand");
    const QString database = m_fx->server()->name();
    QVERIFY(m_fx->server()->sql(QStringLiteral("ALTER DATABASE \"%1\" SET log_statement = 'all'").arg(database)));
    QFile log(logPath);
    const qint64 from = log.size();
    const QString nurse = database + QStringLiteral("_logged");
    QVERIFY(addStaff(*m_fx->subjects(), nurse, passwordOf(nurse), StaffRole::FrontDesk));
    QVERIFY(Psql(*m_fx, nurse).open());
    QVERIFY(m_fx->server()->sql(QStringLiteral("ALTER DATABASE \"%1\" RESET log_statement").arg(database)));
    QVERIFY(log.open(QIODevice::ReadOnly));
    log.seek(from);
    const QByteArray logged = log.readAll();
    QVERIFY2(logged.contains("vorp_staff_add"), "the server logged no statement");
    QVERIFY2(!logged.contains("SCRAM-SHA-256$"), logged.constData());
  }

  // The administrator backs the register up and restores it, reading and deleting no child's record
  // itself: through the owner's functions, one entry each.
  void administratorBacksUpAndRestores() {
    const QString admin = login(Logins[3]);
    const QStringList as{QStringLiteral("--dir"), m_fx->path(), QStringLiteral("--server"), urlAs(*m_fx, admin)};
    m_fx->addSubject(QStringLiteral("B-1"), QStringLiteral("بهار"));
    m_fx->answerAll(QStringLiteral("B-1"), QStringLiteral("2"));
    const Row subject = m_fx->ideRow(QStringLiteral("B-1")), answers = m_fx->answerRow(QStringLiteral("B-1"));
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("clinic.VORP_121"));
    auto r = cliAs(admin, as + QStringList{QStringLiteral("backup"), file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(deleteByCode(*m_fx->subjects(), t::Subject, QStringLiteral("B-1")));
    QVERIFY(deleteByCode(*m_fx->subjects(), t::Answer, QStringLiteral("B-1")));
    r = cliAs(admin, as + QStringList{QStringLiteral("restore"), file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(m_fx->ideRow(QStringLiteral("B-1")), subject);
    QCOMPARE(m_fx->answerRow(QStringLiteral("B-1")), answers);
    auto entries = auditEntries(*m_fx->subjects(), {QString(), admin, QDate()});
    QVERIFY(entries);
    const QStringList actions = actionsOf(*entries);
    QCOMPARE(actions.mid(actions.size() - 2), QStringList({"backup||", "restore||"}));
    QVERIFY(verifyAudit(*m_fx->subjects())->intact);
    // Its session may read the register whole now that the trail says it made a backup; another
    // session of its may not.
    Psql later(*m_fx, admin);
    QVERIFY(later.run(QStringLiteral(R"(SELECT count(*) FROM vorp_register_rows(NULL::"IDE"))"))
                .contains(QLatin1String("permission denied")));
  }

  // The README's way to the first administrator, exactly: a folder moved onto a database of a login
  // that may not yet create roles, which is said with what to run; then, once it may, the staff.
  void firstAdministratorAsTheReadmeSays() {
    test::ProgramDirFixture folder;
    folder.addSubject(QStringLiteral("R-1"));
    test::ServerDatabase db;
    const QString clinic = db.name() + QStringLiteral("_clinic");
    QVERIFY(db.sql(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(clinic, passwordOf(clinic))));
    QVERIFY(db.sql(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(db.name(), clinic)));
    const QString url = QString(db.url()).replace(QStringLiteral("://vorp@"), QStringLiteral("://%1@").arg(clinic));
    auto r = cliAs(clinic, {QStringLiteral("--dir"), folder.path(), QStringLiteral("server-migrate"), url});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString maryam = db.name() + QStringLiteral("_maryam"), reza = db.name() + QStringLiteral("_reza");
    r = addStaffAs(folder, clinic, url, maryam, QStringLiteral("administrator"));
    QVERIFY2(r.code != 0 && r.err.contains(QStringLiteral("ALTER ROLE %1 CREATEROLE").arg(clinic)), qPrintable(r.err));
    QVERIFY(db.sql(QStringLiteral("ALTER ROLE \"%1\" CREATEROLE").arg(clinic)));
    r = addStaffAs(folder, clinic, url, maryam, QStringLiteral("administrator"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString maryamUrl = QString(url).replace(clinic + QLatin1Char('@'), maryam + QLatin1Char('@'));
    r = addStaffAs(folder, maryam, maryamUrl, reza, QStringLiteral("clinician"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = cliAs(maryam, {QStringLiteral("--server"), maryamUrl, QStringLiteral("staff"), QStringLiteral("list")});
    QVERIFY2(r.code == 0 && r.out.contains(maryam + QStringLiteral("\tadministrator")) &&
                 r.out.contains(reza + QStringLiteral("\tclinician")),
             qPrintable(r.out + r.err));
    // Disabled by an administrator, with the owner a login that is no superuser: reza's open
    // session ends with it.
    const QString rezaUrl = QString(url).replace(clinic + QLatin1Char('@'), reza + QLatin1Char('@'));
    const QByteArray saved = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", passwordOf(reza).toUtf8());
    auto open = Connection::open(ProgramDir(folder.path()).withServer(rezaUrl), store::schema::file::Subjects);
    qputenv("PGPASSWORD", saved);
    QVERIFY2(open, qPrintable(open.error()));
    QVERIFY(column(**open, t::Subject, f::Code).ok());
    r = cliAs(maryam,
              {QStringLiteral("--server"), maryamUrl, QStringLiteral("staff"), QStringLiteral("disable"), reza});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(!column(**open, t::Subject, f::Code).ok());
  }

  // The program as a role: the front desk's windows read the subject without its scores and
  // interpretation, and a write of them is refused as such.
  void frontDeskThroughTheProgram() {
    auto c = openAs(*m_fx, login(Logins[1]));
    QVERIFY(c);
    auto access = sessionAccess(*c);
    QVERIFY2(access, qPrintable(access.error()));
    QCOMPARE(access->login, login(Logins[1]));
    QVERIFY(!access->owner);
    QCOMPARE(access->roles, StaffRoles(StaffRole::FrontDesk));
    QVERIFY(!access->may(StaffRole::Clinician));
    QVERIFY(
        updateFirstByCode(*c, t::Subject, QStringLiteral("100"), {{f::Education, QStringLiteral("3")}}).valueOr(false));
    auto row = firstByCode(*c, t::Subject, QStringLiteral("100"));
    QVERIFY2(row && row->has_value(), qPrintable(row.error()));
    QCOMPARE((*row)->value(f::Education), QStringLiteral("3"));
    QCOMPARE((*row)->value(f::SyndromeInterpretation), QString());
    auto refused =
        updateFirstByCode(*c, t::Subject, QStringLiteral("100"), {{f::SyndromeInterpretation, QStringLiteral("x")}});
    QVERIFY(!refused);
    QVERIFY(refused.failure().refused());
    QVERIFY(refused.error().contains(QLatin1String("permission denied")));
  }

  // A register made before staff existed gets the groups, grants and trail at its owner's next
  // start; a staff login's start finds the register as it is and changes nothing.
  void registerGetsItsAccessAtTheNextStart() {
    const auto startAs = [&](const QString &login) {
      const QByteArray saved = qgetenv("PGPASSWORD");
      if (!login.isEmpty())
        qputenv("PGPASSWORD", passwordOf(login).toUtf8());
      auto r = store::ensureDataFiles(login.isEmpty() ? m_fx->dir()
                                                      : ProgramDir(m_fx->path()).withServer(urlAs(*m_fx, login)));
      qputenv("PGPASSWORD", saved);
      return r;
    };
    for (const Login &l : Logins) {
      auto started = startAs(login(l));
      QVERIFY2(started && started->isEmpty(), qPrintable(login(l) + ": " + started.error()));
    }
    // As an older program left it: no trail, no triggers, the subjects readable by everyone.
    QVERIFY(m_fx->server()->sql(QStringLiteral("ALTER TABLE vorp_audit RENAME TO vorp_audit_kept_aside")));
    QVERIFY(m_fx->server()->sql(QStringLiteral("DROP TRIGGER vorp_audit_changed ON \"Answer\"")));
    QVERIFY(m_fx->server()->sql(QStringLiteral("GRANT SELECT ON \"IDE\" TO PUBLIC")));
    // A login disabled before disabling took the groups.
    const QString old = m_fx->server()->name() + QStringLiteral("_old");
    QVERIFY(m_fx->server()->sql(
        QStringLiteral("CREATE ROLE \"%1\" NOLOGIN IN ROLE \"%2_clinician\"").arg(old, m_fx->server()->name())));
    auto started = startAs(QString());
    QVERIFY2(started, qPrintable(started.error()));
    const QString publicGrants = QStringLiteral(
        "SELECT c.relname FROM pg_class c, aclexplode(c.relacl) a WHERE a.grantee = 0 AND c.relnamespace = "
        "current_schema()::regnamespace");
    QCOMPARE(m_fx->server()->query(publicGrants), QList<QStringList>());
    QCOMPARE(
        m_fx->server()->query(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'vorp_audit_changed' AND "
                                             "tgrelid = '\"Answer\"'::regclass")),
        QList<QStringList>({{QStringLiteral("1")}}));
    QCOMPARE(m_fx->server()->query(QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles l ON l.oid = "
                                                  "m.member WHERE l.rolname = '%1'")
                                       .arg(old)),
             QList<QStringList>({{QStringLiteral("0")}}));
    const auto staff = listStaff(*m_fx->subjects()).valueOr({});
    QVERIFY(std::any_of(staff.cbegin(), staff.cend(), [&](const StaffMember &m) {
      return m.login == old && !m.mayLogIn && m.roles == StaffRoles(StaffRole::Clinician);
    }));
    // The owner's sessions look up names in the register's schema, whatever a login put elsewhere.
    QCOMPARE(m_fx->server()->query(QStringLiteral(
                 "SELECT s.setconfig::text FROM pg_db_role_setting s JOIN pg_database d ON d.oid = s.setdatabase "
                 "WHERE d.datname = current_database() AND s.setrole = (SELECT oid FROM pg_roles WHERE rolname = "
                 "current_user)")),
             QList<QStringList>({{QStringLiteral("{\"search_path=public, pg_temp\"}")}}));
    // The trail made anew starts a chain of its own; the one set aside is the owner's to keep.
    QVERIFY(m_fx->server()->sql(QStringLiteral("DROP TABLE vorp_audit")));
    QVERIFY(m_fx->server()->sql(QStringLiteral("ALTER TABLE vorp_audit_kept_aside RENAME TO vorp_audit")));
  }

  void ownerWorksAsAdministratorUntilStaffExist() {
    auto access = sessionAccess(*m_fx->subjects());
    QVERIFY2(access, qPrintable(access.error()));
    QVERIFY(access->owner);
    QVERIFY(access->may(StaffRole::Administrator) && access->may(StaffRole::Clinician));
  }

  // A clinician's own login claims no view it did not read: a view is one entry, written by the
  // function that returns the child's record, in the login's name; a code no child has is no view.
  void viewIsRecordedByItsRead() {
    const QString code = QStringLiteral("V-1");
    QVERIFY(insertRow(*m_fx->subjects(), t::Subject, {{f::Code, code}, {f::FirstName, QStringLiteral("سارا")}}));
    QVERIFY(insertRow(*m_fx->subjects(), t::Answer, {{f::Code, code}, {QStringLiteral("12"), QStringLiteral("2")}}));
    const QString clinician = login(Logins[0]);
    const auto entries = [&](const QString &action) {
      return m_fx->server()
          ->query(QStringLiteral("SELECT count(*) FROM vorp_audit WHERE action = '%1' AND code = '%2' AND login = '%3'")
                      .arg(action, code, clinician))
          .value(0)
          .value(0)
          .toInt();
    };
    Psql psql(*m_fx, clinician);
    QVERIFY(psql.open());
    QVERIFY(
        psql.run(QStringLiteral("SELECT vorp_audit_record('view of scores', 'V-1')")).contains("permission denied"));
    QCOMPARE(entries(QStringLiteral("view of scores")), 0);
    const auto rows = psql.rows(QStringLiteral(
        "SELECT vorp_table, vorp_row->>'Code', vorp_row->>'12' FROM vorp_view('view of scores', 'V-1')"));
    QCOMPARE(rows, QList<QStringList>({{"IDE", code, QString()}, {"Answer", code, "2"}}));
    QCOMPARE(entries(QStringLiteral("view of scores")), 1);
    QVERIFY(psql.rows(QStringLiteral("SELECT * FROM vorp_view('view of scores', 'nobody')")).isEmpty());
    QCOMPARE(m_fx->server()->query(QStringLiteral("SELECT count(*) FROM vorp_audit WHERE code = 'nobody'")).value(0),
             QStringList({"0"}));
    // Only the views: no other action is written through it.
    QVERIFY(psql.run(QStringLiteral("SELECT * FROM vorp_view('export', 'V-1')")).contains("no view"));
    // A view commits without waiting for the disk; a change of the record after it in its
    // transaction (the scores stored with a view) waits again. (The test cluster's own setting
    // waits for nothing.)
    const auto commitWaits = [&] {
      return psql.rows(QStringLiteral("SELECT current_setting('synchronous_commit')")).value(0).value(0);
    };
    QCOMPARE(psql.run(QStringLiteral("SET synchronous_commit = on")), QString());
    QCOMPARE(psql.run(QStringLiteral("BEGIN")), QString());
    QCOMPARE(psql.rows(QStringLiteral("SELECT count(*) FROM vorp_view('view of scores', 'V-1')")),
             QList<QStringList>({{"2"}}));
    QCOMPARE(commitWaits(), QStringLiteral("off"));
    QCOMPARE(psql.run(QStringLiteral(R"(UPDATE "IDE" SET "Sen" = '9' WHERE "Code" = 'V-1')")), QString());
    QCOMPARE(commitWaits(), QStringLiteral("on"));
    QCOMPARE(psql.run(QStringLiteral("ROLLBACK")), QString());
    QCOMPARE(commitWaits(), QStringLiteral("on"));
    QCOMPARE(entries(QStringLiteral("view of scores")), 1);
    // The program's views on the server go through it: one entry each; a refused one is its own.
    auto c = openAs(*m_fx, clinician);
    QVERIFY(c);
    QVERIFY(test::viewChild(*c, AuditedAction::ViewScores, code));
    QCOMPARE(entries(QStringLiteral("view of scores")), 2);
    QVERIFY(!recordAudit(*c, AuditedAction::ViewScores, code));
    QVERIFY(recordAudit(*c, AuditedAction::ViewScores, code, AuditOutcome::Refused));
    QCOMPARE(entries(QStringLiteral("view of scores")), 2);
    QCOMPARE(entries(QStringLiteral("refused view of scores")), 1);
  }

  // Every action leaves its entry: who, which child, what, and for a change which fields.
  void everyActionLeavesItsEntry() {
    const QString code = QStringLiteral("A-7");
    const QString clinician = login(Logins[0]);
    auto c = openAs(*m_fx, clinician);
    QVERIFY(c);
    QVERIFY(test::makeRecordedChanges(*c, code));
    for (auto a : {AuditedAction::ViewScores, AuditedAction::ViewProfile, AuditedAction::ViewReport})
      QVERIFY(test::viewChild(*c, a, code));
    QVERIFY(recordAudit(*c, AuditedAction::Export));
    QVERIFY(deleteByCode(*c, t::Answer, code));
    QVERIFY(deleteByCode(*c, t::Subject, code));
    auto entries = auditEntries(*m_fx->subjects(), {code, clinician, QDate::currentDate().addDays(-1)});
    QVERIFY2(entries, qPrintable(entries.error()));
    QCOMPARE(actionsOf(*entries), test::recordedChanges(code) +
                                      QStringList({"view of scores|A-7|", "view of profile|A-7|", "view of report|A-7|",
                                                   "deletion of answers|A-7|", "deletion|A-7|"}));
    for (const AuditEntry &e : std::as_const(*entries)) {
      QCOMPARE(e.login, clinician);
      QVERIFY2(!e.workstation.isEmpty(), qPrintable(e.workstation));
    }
    // The export names no child, and is the clinician's too.
    auto all = auditEntries(*m_fx->subjects(), {QString(), clinician, QDate()});
    QVERIFY(all && actionsOf(*all).contains(QStringLiteral("export||")));

    // The administrator's: a restore and a norms import are one entry each, whatever they write;
    // a staff change names the login and its roles.
    auto admin = openAs(*m_fx, login(Logins[3]));
    QVERIFY(admin);
    {
      Transaction tx(*admin);
      QVERIFY(tx.begun());
      QVERIFY(recordAudit(*admin, AuditedAction::NormsImport));
      QVERIFY(updateByCode(*admin, t::BoysNorms, QStringLiteral("0"), {{QStringLiteral("AD"), QStringLiteral("50")}}));
      QVERIFY(tx.commit());
    }
    QVERIFY(setStaffRoles(*admin, login(Logins[2]), StaffRole::Researcher | StaffRole::Clinician));
    QVERIFY(setStaffRoles(*admin, login(Logins[2]), StaffRole::Researcher));
    auto adminEntries = auditEntries(*m_fx->subjects(), {QString(), login(Logins[3]), QDate()});
    QVERIFY(adminEntries);
    const QString researcher = login(Logins[2]);
    QCOMPARE(actionsOf(*adminEntries).mid(actionsOf(*adminEntries).size() - 3),
             QStringList({"norms import||", "staff role||" + researcher + ": clinician,researcher",
                          "staff role||" + researcher + ": researcher"}));
    // A norms change past the program is an entry of its own.
    QVERIFY(m_fx->server()->sql(QStringLiteral("UPDATE \"TTT2\" SET \"AD\" = \"AD\"")));
    auto last = auditEntries(*m_fx->subjects());
    QVERIFY(last && !last->isEmpty());
    QCOMPARE(last->last().action, QStringLiteral("norms change"));
    QCOMPARE(last->last().fields, QStringLiteral("TTT2 update"));
  }

  // The chain: intact as written; an entry the owner changed is named, and so are entries cut off
  // its end. vorp-cli says so too, and exits non-zero.
  void verifyNamesTheFirstBrokenEntry() {
    auto owner = m_fx->subjects();
    QVERIFY(recordAudit(*owner, AuditedAction::Backup));
    auto check = verifyAudit(*owner);
    QVERIFY2(check, qPrintable(check.error()));
    QVERIFY2(check->intact, qPrintable(check->why));
    QVERIFY(check->entries > 10);
    const QStringList server{QStringLiteral("--server"), m_fx->server()->url()};
    auto cli = test::runCli(server + QStringList{QStringLiteral("audit"), QStringLiteral("--verify")});
    QCOMPARE(cli.code, 0);

    const auto rows = m_fx->server()->query(QStringLiteral("SELECT login FROM vorp_audit WHERE seq = 3"));
    QVERIFY(m_fx->server()->sql(QStringLiteral("UPDATE vorp_audit SET login = 'someone else' WHERE seq = 3")));
    check = verifyAudit(*owner);
    QVERIFY(check && !check->intact);
    QCOMPARE(check->broken, 3);
    cli = test::runCli(server + QStringList{QStringLiteral("audit"), QStringLiteral("--verify")});
    QCOMPARE(cli.code, 1);
    QVERIFY2(cli.err.contains(QLatin1String("entry 3")), qPrintable(cli.err));
    QVERIFY(m_fx->server()->sql(
        QStringLiteral("UPDATE vorp_audit SET login = '%1' WHERE seq = 3").arg(rows.value(0).value(0))));
    QVERIFY(verifyAudit(*owner)->intact);

    const qint64 n = check->entries;
    QVERIFY(m_fx->server()->sql(QStringLiteral("DELETE FROM vorp_audit WHERE seq = %1").arg(n)));
    check = verifyAudit(*owner);
    QVERIFY(check && !check->intact);
    QCOMPARE(check->broken, n);
  }

  // vorp-cli's staff commands: the first password from standard input, never an argument.
  void staffFromTheCommandLine() {
    const QString nurse = m_fx->server()->name() + QStringLiteral("_nurse");
    auto p = test::startCliProcess(*m_fx, {QStringLiteral("staff"), QStringLiteral("add"), nurse,
                                           QStringLiteral("--role"), QStringLiteral("frontdesk")});
    QVERIFY(p->waitForStarted());
    p->write(passwordOf(nurse).toUtf8() + "\n");
    p->closeWriteChannel();
    auto added = test::finishCliProcess(*p);
    QVERIFY2(added.code == 0, qPrintable(added.err));
    QVERIFY(Psql(*m_fx, nurse).open());
    const auto cases = std::vector<std::pair<QStringList, QString>>{
        {{QStringLiteral("staff"), QStringLiteral("role"), nurse, QStringLiteral("clinician,frontdesk")}, QString()},
        {{QStringLiteral("staff"), QStringLiteral("list")}, nurse + QStringLiteral("\tclinician,frontdesk\n")},
        {{QStringLiteral("staff"), QStringLiteral("disable"), nurse}, QString()},
        {{QStringLiteral("staff"), QStringLiteral("list")}, nurse + QStringLiteral("\tclinician,frontdesk\tdisabled")},
    };
    for (const auto &[args, shown] : cases) {
      auto r = test::runCli(*m_fx, args);
      QVERIFY2(r.code == 0, qPrintable(args.join(' ') + ": " + r.err));
      QVERIFY2(r.out.contains(shown), qPrintable(r.out));
    }
    QVERIFY(!Psql(*m_fx, nurse).open());
    // Refused: an unknown role, a login that is no staff of this register, the owner itself.
    for (const QStringList &args :
         {QStringList{"staff", "role", nurse, "nurse"}, QStringList{"staff", "disable", "postgres"},
          QStringList{"staff", "disable", "vorp"}})
      QVERIFY2(test::runCli(*m_fx, args).code != 0, qPrintable(args.join(' ')));
    auto audit = test::runCli(
        *m_fx, {QStringLiteral("audit"), QStringLiteral("--json"), QStringLiteral("--login"), QStringLiteral("vorp")});
    QCOMPARE(audit.code, 0);
    QVERIFY2(audit.out.contains(QLatin1String("\"action\":\"staff disabled\"")), qPrintable(audit.out));
    QVERIFY(!audit.out.contains(passwordOf(nurse)));
  }
  // The researcher's export through the program with the researcher's own login: numbers without
  // names, its entry in the trail under that login.
  void researcherExportsWithoutNames() {
    const QString researcher = login(Logins[2]);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("research.csv");
    const QByteArray saved = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", passwordOf(researcher).toUtf8());
    auto r = test::runCli({QStringLiteral("--server"), urlAs(*m_fx, researcher), QStringLiteral("export-scores"), path,
                           QStringLiteral("--deidentify")});
    auto named = test::runCli({QStringLiteral("--server"), urlAs(*m_fx, researcher), QStringLiteral("export-scores"),
                               tmp.filePath("named.csv")});
    qputenv("PGPASSWORD", saved);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QLatin1String("children without names")), qPrintable(r.out));
    QVERIFY2(named.code != 0 && named.err.contains(QLatin1String("permission denied")), qPrintable(named.err));
    auto entries = auditEntries(*m_fx->subjects(), {QString(), researcher, QDate()});
    QVERIFY(entries);
    QVERIFY2(actionsOf(*entries).contains(QStringLiteral("de-identified export||")),
             qPrintable(actionsOf(*entries).join(' ')));
  }
};

VORP_TEST_CLASS(TestAccess)
#include "tst_access.moc"
