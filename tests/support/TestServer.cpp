/*
 * Gives each fixture its own PostgreSQL database on the cluster named by VORP_TEST_PG, and gives
 * tests a few helpers around it. withServer() opens a uniquely named Qt connection, hands it to a
 * callback and removes it on return. ServerDatabase runs that against the maintenance database to
 * drop and create a database named by process id and counter. Its destructor drops the database
 * with its sessions, along with the roles prefixed by its name. sql() and query() reconnect for
 * each call. The engine helpers put an int "engine" column in QTest data, and currentEngine()
 * reads it back, so a test's _data function must add that column first.
 */
#include "support/TestServer.h"
#include "store/ServerAddress.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vorp::test {

const char *engineName(Engine e) { return e == Engine::Server ? "server" : "files"; }

QString testServerUrl() { return qEnvironmentVariable("VORP_TEST_PG"); }

QString urlOfDatabase(const QString &database) {
  const QString url = testServerUrl();
  const qsizetype authority = url.indexOf(QLatin1String("://")) + 3;
  const qsizetype slash = url.indexOf(QLatin1Char('/'), authority);
  qsizetype end = url.indexOf(QLatin1Char('?'), authority);
  if (end < 0)
    end = url.size();
  return url.left(slash < 0 ? end : slash) + QLatin1Char('/') + database + url.mid(end);
}

namespace {
// A Qt connection of its own to one database of the test cluster for the life of `f`.
template <class F> bool withServer(const QString &url, F f) {
  // Each call needs its own connection name, since Qt keys connections by name.
  static QAtomicInteger<int> counter;
  const QString name = QStringLiteral("raw-server-%1").arg(counter.fetchAndAddRelaxed(1));
  // Declared before db so it is destroyed after it: removeDatabase runs once no QSqlDatabase
  // handle is left.
  struct Remove {
    QString name;
    ~Remove() { QSqlDatabase::removeDatabase(name); }
  } remove{name};
  auto a = store::parseServerUrl(url);
  if (!a) {
    qWarning("%s", qPrintable(a.error()));
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
  db.setHostName(a->host);
  db.setPort(a->port);
  db.setDatabaseName(a->database);
  db.setUserName(a->user);
  if (!db.open()) {
    qWarning("cannot reach the test server: %s", qPrintable(db.lastError().text()));
    return false;
  }
  const bool ok = f(db);
  db.close();
  return ok;
}

bool run(QSqlDatabase &db, const QString &statement) {
  QSqlQuery q(db);
  if (q.exec(statement))
    return true;
  qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
  return false;
}
} // namespace

ServerDatabase::ServerDatabase() {
  static QAtomicInteger<int> counter;
  // Process id plus counter keeps names apart across parallel test processes and fixtures, e.g.
  // vorp_test_4242_0.
  m_name = QStringLiteral("vorp_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
  m_url = urlOfDatabase(m_name);
  if (!withServer(testServerUrl(), [&](QSqlDatabase &db) {
        // A database left by an earlier run that ended half-way goes first, quietly.
        return run(db, QStringLiteral("SET client_min_messages = warning")) &&
               run(db, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(m_name)) &&
               run(db, QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(m_name));
      }))
    qFatal("cannot create the test database %s", qPrintable(m_name));
}

ServerDatabase::~ServerDatabase() {
  // The register's staff groups and logins are the cluster's, named after the database: they go
  // with it.
  withServer(testServerUrl(), [&](QSqlDatabase &db) {
    // WITH (FORCE) ends sessions still open on the database, so the drop does not fail on them.
    // The loop then drops each role whose name starts with the database name and "_".
    return run(db, QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(m_name)) &&
           run(db, QStringLiteral("DO $$ DECLARE r text; BEGIN FOR r IN SELECT rolname FROM pg_roles WHERE "
                                  "starts_with(rolname, '%1_') LOOP EXECUTE format('DROP ROLE %I', r); END LOOP; "
                                  "END $$")
                       .arg(m_name));
  });
}

void addEngineColumn() { QTest::addColumn<int>("engine"); }

void addEngineRows() {
  addEngineColumn();
  for (Engine e : AllEngines)
    QTest::newRow(engineName(e)) << static_cast<int>(e);
}

// Names the row as, e.g., "empty register on server".
QTestData &newEngineRow(Engine e, const char *name) {
  return QTest::addRow("%s on %s", name, engineName(e)) << static_cast<int>(e);
}

// Reads the current row's "engine" value.
Engine currentEngine() { return static_cast<Engine>(*static_cast<int *>(QTest::qData("engine", QMetaType::Int))); }

bool ServerDatabase::sql(const QString &statement) const {
  return withServer(m_url, [&](QSqlDatabase &db) { return run(db, statement); });
}

// A failed query warns and gives an empty list, the same as a query with no rows.
QList<QStringList> ServerDatabase::query(const QString &statement) const {
  QList<QStringList> rows;
  withServer(m_url, [&](QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(statement)) {
      qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
      return false;
    }
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      rows << row;
    }
    return true;
  });
  return rows;
}

} // namespace vorp::test
