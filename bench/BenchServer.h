#pragma once
// The benchmarks' PostgreSQL run. With VORP_BENCH_PG set to a libpq URL of a server's maintenance
// database (scripts/pg-cluster prints one as VORP_TEST_PG; the password comes from PGPASSWORD or
// .pgpass), a benchmark builds its register in a database of its own on that server and measures
// the program against libpq itself: the same statement, prepared once and executed with its values,
// every value of every row read as text. The database is dropped at the end of the run.

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace vorp::bench {

class BenchServer {
public:
  // The server to run on, or nullptr when VORP_BENCH_PG is not set (the run is on files).
  static BenchServer *fromEnvironment() {
    const QString url = qEnvironmentVariable("VORP_BENCH_PG");
    if (url.isEmpty())
      return nullptr;
    static BenchServer server(url);
    return &server;
  }

  // The URL of the benchmark's own database, as the program is given it.
  QString url() const { return m_url; }
  PGconn *raw() const { return m_raw; }

  // Runs a statement without values (filling, ANALYZE); stops the run when it fails.
  void exec(const char *sql) const {
    PGresult *r = PQexec(m_raw, sql);
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
      fail("statement failed", PQresultErrorMessage(r));
    PQclear(r);
  }

  // The bare statement: `?` marks values as in the program's SQL; prepared on first use, then
  // executed with the values as text and every value of every row read. The number of rows.
  int rows(const std::string &sql, const std::vector<std::string> &values) {
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
      const std::string name = "bench" + std::to_string(m_prepared.size());
      PGresult *r = PQprepare(m_raw, name.c_str(), numbered(sql).c_str(), 0, nullptr);
      if (PQresultStatus(r) != PGRES_COMMAND_OK)
        fail("cannot prepare the bare statement", PQresultErrorMessage(r));
      PQclear(r);
      it = m_prepared.emplace(sql, name).first;
    }
    std::vector<const char *> params;
    params.reserve(values.size());
    for (const std::string &v : values)
      params.push_back(v.c_str());
    PGresult *r = PQexecPrepared(m_raw, it->second.c_str(), int(params.size()), params.data(), nullptr, nullptr, 0);
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
      fail("bare statement failed", PQresultErrorMessage(r));
    const int n = PQntuples(r), cols = PQnfields(r);
    volatile const char *sink = nullptr;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < cols; ++c)
        sink = PQgetvalue(r, i, c);
    (void)sink;
    PQclear(r);
    return n;
  }

  ~BenchServer() {
    PQfinish(m_raw);
    PGconn *admin = PQconnectdb(m_adminUrl.constData());
    if (PQstatus(admin) == CONNECTION_OK) {
      PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS \"" + m_name + "\" WITH (FORCE)").c_str()));
      // The register's staff groups are the cluster's, named after the database: they go with it.
      PQclear(PQexec(admin, ("DO $$ DECLARE r text; BEGIN FOR r IN SELECT rolname FROM pg_roles WHERE "
                             "starts_with(rolname, '" +
                             m_name +
                             "_') LOOP EXECUTE format('DROP ROLE %I', r); "
                             "END LOOP; END $$")
                                .c_str()));
    }
    PQfinish(admin);
  }

private:
  explicit BenchServer(const QString &adminUrl) : m_adminUrl(adminUrl.toUtf8()) {
    m_name = "vorp_bench_" + std::to_string(getpid());
    PGconn *admin = PQconnectdb(m_adminUrl.constData());
    if (PQstatus(admin) != CONNECTION_OK)
      fail("cannot reach the server in VORP_BENCH_PG", PQerrorMessage(admin));
    PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS \"" + m_name + "\"").c_str()));
    PGresult *r = PQexec(admin, ("CREATE DATABASE \"" + m_name + "\"").c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
      fail("cannot create the benchmark's database", PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(admin);
    // The same URL with the new database in place of the maintenance one.
    const QString url = adminUrl;
    const qsizetype authority = url.indexOf(QLatin1String("://")) + 3;
    const qsizetype slash = url.indexOf(QLatin1Char('/'), authority);
    qsizetype end = url.indexOf(QLatin1Char('?'), authority);
    if (end < 0)
      end = url.size();
    m_url = url.left(slash < 0 ? end : slash) + QLatin1Char('/') + QString::fromStdString(m_name) + url.mid(end);
    m_raw = PQconnectdb(m_url.toUtf8().constData());
    if (PQstatus(m_raw) != CONNECTION_OK)
      fail("cannot open the benchmark's database", PQerrorMessage(m_raw));
  }

  // `?` to $1, $2, ... (the benchmarks' statements hold no `?` inside a literal).
  static std::string numbered(const std::string &sql) {
    std::string out;
    int n = 0;
    for (char ch : sql)
      if (ch == '?')
        out += "$" + std::to_string(++n);
      else
        out += ch;
    return out;
  }

  [[noreturn]] static void fail(const char *what, const char *why) {
    std::fprintf(stderr, "%s: %s\n", what, why);
    std::exit(1);
  }

  QByteArray m_adminUrl;
  std::string m_name;
  QString m_url;
  PGconn *m_raw = nullptr;
  std::map<std::string, std::string> m_prepared;
};

} // namespace vorp::bench
