/*
 * Tests for the register kept on a PostgreSQL server. parseServerUrl turns a URL into an address
 * with a display form and an sslmode, and ProgramDir::withServer points a folder's data at that
 * address. The Connection-based reads and writes used on the files must then behave the same on
 * both engines. Tests needing a live server begin with VORP_REQUIRE_SERVER and reach their
 * database through test::ServerDatabase's url(). Other tests cover refusals: an unreachable
 * server, a partly filled database, a repeated migration, and a table locked by another connection
 * beyond the busy wait.
 */
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerMigration.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

// The register on a PostgreSQL server: how it is named, how it is made, and the reads whose order
// and matching must come out as on the files.
class TestServer : public QObject {
  Q_OBJECT
private slots:
  // Each row is a URL and what it must give. An accepted URL gives a display string and an
  // sslmode; when display is empty, the row gives a word the error must contain. The rows show the
  // rules: the port defaults to 5432 and sslmode to require, passwords are refused in either
  // position, "prefer" and unknown settings are refused, and "disable" is accepted for localhost
  // or a socket path but refused for a named host or an address.
  void readsServerUrls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("display"); // empty: refused
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("error");
    QTest::newRow("plain") << "postgresql://clinic@db.example:5433/register"
                           << "clinic@db.example:5433/register"
                           << "require"
                           << "";
    QTest::newRow("default port, short scheme") << "postgres://clinic@db/register"
                                                << "clinic@db:5432/register"
                                                << "require"
                                                << "";
    QTest::newRow("verify-full") << "postgresql://clinic@db/register?sslmode=verify-full"
                                 << "clinic@db:5432/register"
                                 << "verify-full"
                                 << "";
    // The socket folder and port come from the query, and display puts the socket path where a
    // host name would go.
    QTest::newRow("socket in a query") << "postgresql://vorp@/postgres?host=/tmp/pg&port=5999"
                                       << "vorp@/tmp/pg:5999/postgres"
                                       << "require"
                                       << "";
    // "%2F" decodes to "/", so the host part reads as the socket folder /tmp/pg.
    QTest::newRow("socket percent-encoded") << "postgresql://vorp@%2Ftmp%2Fpg/x"
                                            << "vorp@/tmp/pg:5432/x"
                                            << "require"
                                            << "";
    QTest::newRow("ipv6") << "postgresql://u@[::1]:6000/d"
                          << "u@[::1]:6000/d"
                          << "require"
                          << "";
    // Both password rows carry a password that readsServerUrls checks never appears in the error
    // text.
    QTest::newRow("password in user info") << "postgresql://u:secret@db/d"
                                           << ""
                                           << ""
                                           << "password";
    QTest::newRow("password as a setting") << "postgresql://u@db/d?password=secret"
                                           << ""
                                           << ""
                                           << "password";
    QTest::newRow("unknown sslmode") << "postgresql://u@db/d?sslmode=prefer"
                                     << ""
                                     << ""
                                     << "sslmode";
    QTest::newRow("unknown setting") << "postgresql://u@db/d?options=-c%20x"
                                     << ""
                                     << ""
                                     << "options";
    QTest::newRow("no database") << "postgresql://u@db"
                                 << ""
                                 << ""
                                 << "no database";
    QTest::newRow("no user") << "postgresql://db/d"
                             << ""
                             << ""
                             << "no user";
    QTest::newRow("bad port") << "postgresql://u@db:99999/d"
                              << ""
                              << ""
                              << "port";
    QTest::newRow("not a URL") << "db.example"
                               << ""
                               << ""
                               << "postgresql://";
    QTest::newRow("no TLS to another computer") << "postgresql://u@db.example/d?sslmode=disable"
                                                << ""
                                                << ""
                                                << "unencrypted";
    QTest::newRow("no TLS, by address") << "postgresql://u@10.0.0.5/d?sslmode=disable"
                                        << ""
                                        << ""
                                        << "unencrypted";
    QTest::newRow("no TLS on this computer") << "postgresql://u@localhost/d?sslmode=disable"
                                             << "u@localhost:5432/d"
                                             << "disable"
                                             << "";
    QTest::newRow("no TLS over a socket") << "postgresql://u@/d?host=/run/postgresql&sslmode=disable"
                                          << "u@/run/postgresql:5432/d"
                                          << "disable"
                                          << "";
  }
  // A refused URL must fail with the row's word in its error and must not repeat the password. An
  // accepted one must match display() and sslmode exactly.
  void readsServerUrls() {
    QFETCH(QString, url);
    QFETCH(QString, display);
    QFETCH(QString, sslmode);
    QFETCH(QString, error);
    auto a = parseServerUrl(url);
    if (display.isEmpty()) {
      QVERIFY(!a.ok());
      QVERIFY2(a.error().contains(error), qPrintable(a.error()));
      QVERIFY2(!a.error().contains("secret"), qPrintable(a.error()));
      return;
    }
    QVERIFY2(a.ok(), qPrintable(a.error()));
    QCOMPARE(a->display(), display);
    QCOMPARE(a->sslmode, sslmode);
  }

  // A server that cannot be reached is named in the failure, with the reason; nothing falls back
  // to the folder's files.
  void unreachableServerIsNamed() {
    // The socket path does not exist. Opening the Subjects file must fail and name the address in
    // display form with the reason. ensureDataFiles must fail as well, instead of making data
    // files in the temporary folder.
    const ProgramDir dir = ProgramDir(QDir::tempPath())
                               .withServer("postgresql://clinic@/register?host=/nonexistent-vorp-socket&port=5999");
    auto c = Connection::open(dir, store::schema::file::Subjects);
    QVERIFY(!c.ok());
    QVERIFY2(c.error().contains("cannot reach the register on clinic@/nonexistent-vorp-socket:5999/register"),
             qPrintable(c.error()));
    QVERIFY(!ensureDataFiles(dir).ok());
  }

  // A database that holds some of the register's tables is someone else's: a start never alters it.
  void partlyFilledDatabaseIsLeftAlone() {
    // Only IDE is created by hand, holding one row. ensureDataFiles must refuse, listing which
    // register tables are present and which are absent. Afterwards the settings' Theme table still
    // does not exist, and IDE still holds its single row.
    VORP_REQUIRE_SERVER();
    test::ServerDatabase db;
    QVERIFY(db.sql("CREATE TABLE \"IDE\" (\"Code\" text)"));
    QVERIFY(db.sql("INSERT INTO \"IDE\" VALUES ('kept')"));
    const ProgramDir dir = ProgramDir(QDir::tempPath()).withServer(db.url());
    auto created = ensureDataFiles(dir);
    QVERIFY(!created.ok());
    QVERIFY2(created.error().contains("holds the tables IDE but not Answer, Activity, QUS"),
             qPrintable(created.error()));
    auto c = Connection::open(dir, store::schema::file::Subjects);
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Nothing was made, not even the other files' tables: it was one transaction.
    QVERIFY(!selectAll(**c, t::Theme).ok());
    QCOMPARE(rowCount(**c, t::Subject).value(), 1);
  }

  // The reads a window pages and searches with, in the same order and with the same matches on both
  // engines: text sorts by its characters whatever the server's locale, and names of fields are
  // those of the files whatever their case.
  void pagesAndSearchesAlike_data() { test::addEngineRows(); }
  // Seven subjects are written, the last with an empty first name. The unfiltered distinctValues
  // gives four values: both empty names and the repeated "آرش" drop out. "Zahra" (Z is U+005A)
  // sorts before "zahra" (U+007A), and both sort before the Arabic-script names, "آرش" (U+0622)
  // and then "یاسمن" (U+06CC). Asking for one value after "zahra" must then give "آرش".
  void pagesAndSearchesAlike() {
    VORP_ENGINE_FIXTURE(fx);
    const QStringList names{QStringLiteral("یاسمن"), QStringLiteral("Zahra"), QStringLiteral("آرش"), "zahra", "",
                            QStringLiteral("آرش")};
    auto c = fx.subjects();
    for (int i = 0; i < names.size(); ++i)
      QVERIFY(insertRow(*c, t::Subject, {{f::Code, QString::number(i + 1)}, {"fname", names[i]}}).ok());
    QVERIFY(insertRow(*c, t::Subject, {{f::Code, "7"}, {f::FirstName, QString()}}).ok());
    QCOMPARE(distinctValues(*c, t::Subject, f::FirstName, QString(), 10).value(),
             (QStringList{"Zahra", "zahra", QStringLiteral("آرش"), QStringLiteral("یاسمن")}));
    QCOMPARE(distinctValues(*c, t::Subject, f::FirstName, "zahra", 1).value(), QStringList{QStringLiteral("آرش")});
    // The first page of two rows where FirstName equals "آرش" gives codes 3 and 6, in ID order.
    // Paging on from the ID of the first match without a filter gives codes 4, 5, 6 and 7, so the
    // starting ID itself is not included.
    auto page = selectPage(*c, t::Subject, {f::Code, f::FirstName}, 0, 2, f::FirstName, QStringLiteral("آرش"));
    QVERIFY2(page.ok(), qPrintable(page.error()));
    QCOMPARE(page->values, (QList<QStringList>{{"3", QStringLiteral("آرش")}, {"6", QStringLiteral("آرش")}}));
    auto rest = selectPage(*c, t::Subject, {f::Code}, page->ids.first(), 10);
    QCOMPARE(rest->values.size(), 4);
    QCOMPARE(rest->values.first(), QStringList{"4"});
    // Codes match as exact text: "01" does not find "1", and "8" was never written.
    QCOMPARE(presentCodes(*c, t::Subject, {"1", "01", "7", "8"}).value(), (QSet<QString>{"1", "7"}));
    // The last row of that page is code 7. Read by ID, it has a key for every subject field even
    // though most were never set. Deleting it twice must fail the second time, and rowById must
    // then succeed with no row in it.
    const auto row7 = rowById(*c, t::Subject, rest->ids.last()).value();
    QVERIFY(row7.has_value());
    QCOMPARE(row7->value(f::Code), QStringLiteral("7"));
    QVERIFY(row7->value(f::FirstName).isEmpty());
    QCOMPARE(row7->keys().size(), store::schema::subjectFields().size());
    QVERIFY(deleteById(*c, t::Subject, rest->ids.last()).ok());
    QVERIFY(!deleteById(*c, t::Subject, rest->ids.last()).ok());
    QVERIFY(!rowById(*c, t::Subject, rest->ids.last())->has_value());
    // Norm tables have no ID: their rows still come back in the order they were written, and the
    // server's own order column is never among a row's fields.
    auto n = fx.norms();
    // The codes are written as 9, 1 and 5 and must come back in that order, not sorted, with 5 as
    // the last row.
    QVERIFY(replaceRows(*n, t::BoysNorms, {{{f::NormCode, "9"}}, {{f::NormCode, "1"}}, {{f::NormCode, "5"}}}).ok());
    QCOMPARE(column(*n, t::BoysNorms, f::NormCode).value(), (QStringList{"9", "1", "5"}));
    QCOMPARE(lastRow(*n, t::BoysNorms)->value().value(f::NormCode), QStringLiteral("5"));
    QCOMPARE(selectAll(*n, t::BoysNorms)->first().keys().size(), store::schema::normFields().size());
  }

  // Values reach the server as quoted literals: a server whose default still reads backslashes in
  // them as escapes must not let a typed name end its literal early.
  void backslashesStayText() {
    // Turns off standard_conforming_strings so the server reads backslashes in plain literals as
    // escapes. ALTER DATABASE reaches only sessions opened afterwards, which is why it runs before
    // fx.subjects() connects. The typed value puts a backslash before its quote and tries to end
    // the literal and delete from QUS. It must be stored and read back exactly, and QUS must still
    // hold the 113 rows the test expects a fresh register to have.
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    QVERIFY(fx.server()->sql(
        QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(fx.server()->name())));
    const QString typed = QStringLiteral("x\\'); DELETE FROM \"QUS\"; --\\");
    auto c = fx.subjects();
    QVERIFY(insertRow(*c, t::Subject, {{f::Code, typed}, {f::FirstName, typed}}).ok());
    QCOMPARE(firstByCode(*c, t::Subject, typed)->value().value(f::FirstName), typed);
    QCOMPARE(rowCount(*c, t::Question).value(), 113);
  }

  // A folder moved onto its server: every table as it was, IDs included, and the next subject
  // registered there gets a new ID; a database that already holds subjects is never overwritten.
  void migratesAFolder_data() {
    QTest::addColumn<bool>("startedFirst");
    QTest::newRow("into an empty database") << false;
    QTest::newRow("into a database a workstation started on") << true;
  }
  // The folder gets subjects 1, 2 and 3, answers for 3, and a changed clinic name; subject 2 is
  // then deleted. When startedFirst is set, ensureDataFiles first makes the empty register on the
  // server. After migration every table of each data file must match row by row and field by
  // field.
  void migratesAFolder() {
    QFETCH(bool, startedFirst);
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture folder;
    folder.addSubject("1", QStringLiteral("سارا"), "O'Brien");
    folder.addSubject("2");
    folder.addSubject("3");
    folder.answerAll("3", "2");
    QVERIFY(deleteByCode(*folder.subjects(), t::Subject, "2").ok()); // a gap in the IDs
    QVERIFY(updateById(*folder.settings(), t::Theme, 1, {{f::ClinicName, QStringLiteral("کلينيک")}}).ok());
    QVERIFY(replaceRows(*folder.norms(), t::NormsInfo, {}).ok()); // the clinic's own norms
    test::ServerDatabase db;
    const ProgramDir server = ProgramDir(folder.path()).withServer(db.url());
    if (startedFirst)
      QVERIFY(ensureDataFiles(server).ok());

    auto report = migrateToServer(folder.dir(), db.url());
    QVERIFY2(report.ok(), qPrintable(report.error()));
    // Deleting subject 2 leaves IDE with 2 rows, whose IDs are 1 and 3.
    QVERIFY(report->summary().contains("TELMAR.mdb IDE: 2 rows"));
    for (const char *file :
         {store::schema::file::Subjects, store::schema::file::Settings, store::schema::file::Norms}) {
      auto from = Connection::open(folder.dir(), file);
      auto to = Connection::open(server, file);
      for (const QString &table : tablesOfDataFile(file)) {
        const QList<Row> a = selectAll(**from, table).value(), b = selectAll(**to, table).value();
        QCOMPARE(b.size(), a.size());
        for (qsizetype i = 0; i < a.size(); ++i)
          for (const QString &field : store::schema::fieldsOf(table))
            QVERIFY2(a[i].value(field) == b[i].value(field), qPrintable(table + "." + field));
      }
    }
    auto c = Connection::open(server, store::schema::file::Subjects);
    // The next subject on the server gets ID 4, one past the highest ID copied, not 3 as the row
    // count would give.
    QCOMPARE(insertRow(**c, t::Subject, {{f::Code, "4"}}).value(), 4);
    QVERIFY(!normsAreDemonstration(server).value());

    // A second migration finds 3 subjects (IDs 1, 3 and the new 4) and refuses, leaving the count
    // at 3.
    auto again = migrateToServer(folder.dir(), db.url());
    QVERIFY(!again.ok());
    QVERIFY2(again.error().contains("already holds 3 subjects"), qPrintable(again.error()));
    QCOMPARE(rowCount(**c, t::Subject).value(), 3);
  }

  // Another workstation holding the table past the wait: the change is refused as busy, naming the
  // server, and nothing is half-written.
  void saysWhenAnotherWorkstationKeepsWriting() {
    // A second QPSQL connection, under its own name, holds an EXCLUSIVE lock on IDE inside an open
    // transaction. The fixture's insert must wait, then fail as busy after at least BusyWaitMs
    // less 500 ms of slack, with a message naming the server. Once ROLLBACK releases the lock, the
    // failed insert must have left no row and the same insert must succeed.
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    auto a = parseServerUrl(fx.server()->url()).value();
    QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "other-workstation");
    other.setHostName(a.host);
    other.setPort(a.port);
    other.setDatabaseName(a.database);
    other.setUserName(a.user);
    QVERIFY2(other.open(), qPrintable(other.lastError().text()));
    {
      QSqlQuery q(other);
      QVERIFY(q.exec("BEGIN"));
      QVERIFY(q.exec("LOCK TABLE \"IDE\" IN EXCLUSIVE MODE"));
      auto c = fx.subjects();
      QElapsedTimer waited;
      waited.start();
      auto id = insertRow(*c, t::Subject, {{f::Code, "1"}});
      QVERIFY(!id.ok());
      QVERIFY(id.busy());
      QVERIFY(waited.elapsed() >= BusyWaitMs - 500);
      QVERIFY2(id.error().contains("another workstation is writing to the register on"), qPrintable(id.error()));
      QVERIFY(q.exec("ROLLBACK"));
      QCOMPARE(rowCount(*c, t::Subject).value(), 0);
      QVERIFY(insertRow(*c, t::Subject, {{f::Code, "1"}}).ok());
    }
    // The QSqlQuery has already gone out of scope. Here the handle is closed and reset before
    // removeDatabase, because Qt's removeDatabase warns when a QSqlDatabase object still refers to
    // the connection.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-workstation");
  }
};

VORP_TEST_CLASS(TestServer)
#include "tst_server.moc"
