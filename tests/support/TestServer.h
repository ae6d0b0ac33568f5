#pragma once
// The PostgreSQL server the tests run the store on besides the files: the private cluster
// scripts/test starts and names in VORP_TEST_PG. Each fixture gets a database of its own, made
// fresh and dropped at the end, so tests never see each other's rows.

#include <QString>
#include <QTest>

namespace vorp::test {

// Where a register's data is kept in a test.
enum class Engine { Files, Server };
const char *engineName(Engine e);

// The URL of the test cluster's maintenance database, or empty when no server is set up.
QString testServerUrl();
inline constexpr char NoServerMessage[] =
    "no PostgreSQL server for the tests: VORP_TEST_PG is not set (scripts/test starts one)";

// A new, empty database on the test server, dropped (with whatever still uses it) when destroyed.
class ServerDatabase {
public:
  ServerDatabase();
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase &) = delete;
  ServerDatabase &operator=(const ServerDatabase &) = delete;
  // postgresql://... naming the new database, as the program is given it.
  QString url() const { return m_url; }
  QString name() const { return m_name; }
  // Runs a statement on the database past the program, as another tool would; false with a warning
  // when it fails.
  bool sql(const QString &statement) const;
  // The rows a query gives, each value as text, read on a connection of its own (so that the
  // server's statistics views are read afresh).
  QList<QStringList> query(const QString &statement) const;

private:
  QString m_name;
  QString m_url;
};

// The test cluster's URL with another database in it.
QString urlOfDatabase(const QString &database);

// Tests that run on both engines: their _data function adds the "engine" column (an int) and a row
// per engine, or several rows per engine with newEngineRow; the test makes its fixture with
// VORP_ENGINE_FIXTURE, which skips, saying why, when there is no server to run on.
void addEngineColumn();
void addEngineRows();
QTestData &newEngineRow(Engine e, const char *name);
inline constexpr Engine AllEngines[] = {Engine::Files, Engine::Server};
Engine currentEngine();

} // namespace vorp::test

// Skips the test, saying why, when no test server is reachable.
#define VORP_REQUIRE_SERVER()                                                                                          \
  if (::vorp::test::testServerUrl().isEmpty())                                                                         \
  QSKIP(::vorp::test::NoServerMessage)

#define VORP_ENGINE_FIXTURE(fx)                                                                                        \
  if (::vorp::test::currentEngine() == ::vorp::test::Engine::Server)                                                   \
    VORP_REQUIRE_SERVER();                                                                                             \
  ::vorp::test::ProgramDirFixture fx(true, ::vorp::test::currentEngine())
