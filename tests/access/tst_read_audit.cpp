/*
 * Checks that a clinician's reads made straight through a PostgreSQL connection, outside the
 * program, reach the server's log through pgaudit, and that the register says reads are not traced
 * when pgaudit cannot be used. As the owner, the test sets up the data files and checks the
 * tracing state and the `audit --verify` output. It then grants the pgaudit.role parameter, sets
 * up again and checks both once more. Last, it adds a subject and a clinician, runs two marked
 * queries as that clinician and polls the log for them.
 */
#include "Owner.h"
#include "store/DataFiles.h"
#include "store/ReadAudit.h"
#include "store/Staff.h"
#include "support/TestMain.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

using namespace vorp;
using namespace vorp::store;

namespace {

// The test cluster's log (scripts/pg-cluster keeps it beside the server's socket).
QString serverLog() {
  // The log's folder is the "host" item of the test server URL's query, the socket folder; without
  // that item the path is just "/server.log".
  const QUrl url(test::testServerUrl());
  return QUrlQuery(url).queryItemValue(QStringLiteral("host")) + QStringLiteral("/server.log");
}

} // namespace

// A clinician's read of scores through psql, past the program: where the server loads pgaudit, the
// register's access setup makes the server log it; where it does not, the check says reads are not
// traced.
class TestReadAudit : public QObject {
  Q_OBJECT
private slots:
  void clinicianReadPastTheProgramIsLogged() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(false, test::Engine::Server);
    // pg_settings has a pgaudit.role row only when the server loads the extension, so no row means
    // the test is skipped.
    if (fx.server()->query(QStringLiteral("SELECT 1 FROM pg_settings WHERE name = 'pgaudit.role'")).isEmpty())
      QSKIP(
          "the test server does not load pgaudit (scripts/pg-cluster loads it when postgresql-15-pgaudit is installed)");
    if (!QFile(serverLog()).open(QIODevice::ReadOnly))
      QSKIP("the test server's log cannot be read here");
    test::Owner owner(fx);
    auto started = owner.as([&] { return ensureDataFiles(owner.dir()); });
    QVERIFY2(started, qPrintable(started.error()));
    // The owner may not name the auditor role until the server's administrator lets it.
    auto tracing = readTracing(*owner.connection());
    QVERIFY2(tracing, qPrintable(tracing.error()));
    // Before the grant, setup cannot name the auditor role, so tracing stays NotSetUp and the
    // CLI's check says reads are not traced yet.
    QCOMPARE(tracing->state, ReadTracing::State::NotSetUp);
    auto said = owner.cli({QStringLiteral("audit"), QStringLiteral("--verify")});
    QVERIFY2(said.out.contains(QLatin1String("not traced yet")), qPrintable(said.out));
    QVERIFY(fx.server()->sql(QStringLiteral("GRANT SET ON PARAMETER pgaudit.role TO \"%1\"").arg(owner.login())));
    // (Taken back before the register's logins go with it: the grant is the cluster's.)
    const auto revoke = qScopeGuard([&] {
      // The guard runs when the test function returns, including the early return of a failed
      // QVERIFY.
      fx.server()->sql(QStringLiteral("REVOKE SET ON PARAMETER pgaudit.role FROM \"%1\"").arg(owner.login()));
    });
    // Setup runs a second time so that, with the grant now held, the access setup can turn tracing
    // on.
    started = owner.as([&] { return ensureDataFiles(owner.dir()); });
    QVERIFY2(started, qPrintable(started.error()));
    tracing = readTracing(*owner.connection());
    QCOMPARE(tracing->state, ReadTracing::State::Traced);
    said = owner.cli({QStringLiteral("audit"), QStringLiteral("--verify")});
    QVERIFY2(said.code == 0 && said.out.contains(QLatin1String("logged by the server's audit extension")),
             qPrintable(said.out + said.err));

    const QString clinician = fx.server()->name() + QStringLiteral("_cl");
    const QString password = QStringLiteral("cl-pw-4Rq");
    auto c = owner.connection();
    QVERIFY(insertRow(*c, store::schema::table::Subject, {{store::schema::field::Code, QStringLiteral("9")}}));
    QVERIFY(addStaff(*c, clinician, password, StaffRole::Clinician));
    // psql with the clinician's own login.
    const QString mark = QUuid::createUuid().toString(QUuid::Id128);
    {
      auto a = parseServerUrl(fx.server()->url());
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("psql-clinician"));
      db.setHostName(a->host);
      db.setPort(a->port);
      db.setDatabaseName(a->database);
      db.setUserName(clinician);
      db.setPassword(password);
      QVERIFY2(db.open(), qPrintable(db.lastError().text()));
      QSqlQuery q(db);
      // Each statement carries the random mark in a SQL comment, so the log lines searched for
      // below belong to this run.
      QVERIFY(q.exec(QStringLiteral("SELECT \"Taf\", \"mahroom\" FROM \"IDE\" /* scores %1 */").arg(mark)));
      QVERIFY(q.exec(QStringLiteral("SELECT \"FName\" FROM \"IDE\" /* particulars %1 */").arg(mark)));
      db.close();
    }
    // Removed only after db and q have left their scope, so the named connection is no longer in
    // use.
    QSqlDatabase::removeDatabase(QStringLiteral("psql-clinician"));
    QByteArray log;
    // Rereads the whole log up to 50 times at 100 ms, about five seconds, until the mark appears.
    // If it never appears, the lines are empty and the checks below fail.
    for (int i = 0; i < 50 && !log.contains(mark.toUtf8()); ++i) {
      QTest::qWait(100);
      QFile f(serverLog());
      QVERIFY(f.open(QIODevice::ReadOnly));
      log = f.readAll();
    }
    // Matches "scores <mark>" or "particulars <mark>", so the two queries' lines are told apart.
    const auto lineWith = [&](const QString &what) {
      for (const QByteArray &line : log.split('\n'))
        if (line.contains((what + QLatin1Char(' ') + mark).toUtf8()))
          return QString::fromUtf8(line);
      return QString();
    };
    const QString scores = lineWith(QStringLiteral("scores"));
    QVERIFY2(scores.contains(QLatin1String("AUDIT: OBJECT")) && scores.contains(QLatin1String("READ,SELECT")),
             qPrintable(scores));
    // The particulars read must leave no log line with its mark.
    QVERIFY2(lineWith(QStringLiteral("particulars")).isEmpty(), qPrintable(lineWith(QStringLiteral("particulars"))));
  }
};

VORP_TEST_CLASS(TestReadAudit)
#include "tst_read_audit.moc"
