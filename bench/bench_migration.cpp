// bench_migration: moving a folder's register of 100,000 subjects onto a PostgreSQL server, beside
// psql's \copy of the very same rows into the same tables of an empty database, in the same run.
//   BM_PsqlCopy      psql -c '\copy TABLE FROM FILE' for every table (the floor: the rows as the
//                    server's own text format, nothing read from the folder, nothing checked)
//   BM_ServerMigrate vorp-cli --dir FOLDER server-migrate URL: the program's whole move, as a
//                    process of its own: the folder's files read, every row copied, read back
//                    and compared, the statistics gathered, committed
// Each iteration goes into a new, empty database. The time is the process's wall-clock time; the
// counter peak_MB is its peak resident memory. Printed at the end: the ratio of the times (goal: at
// most 2) and the migration's peak memory (goal: under 150 MB).
// Needs VORP_BENCH_PG (see BenchServer.h; scripts/pg-cluster prints one as VORP_TEST_PG).

#include "ChildRun.h"
#include "TimesReporter.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vorp;
using bench::ChildRun;
using bench::runChild;

namespace {

constexpr int Subjects = 100000;
const char *const VorpCli = VORP_BIN_DIR "/src/vorp-cli";

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// The server: new empty databases, one per iteration, dropped after.
class Server {
public:
  Server() {
    m_admin = qEnvironmentVariable("VORP_BENCH_PG");
    if (m_admin.isEmpty())
      fail("VORP_BENCH_PG is not set: give the URL of a server's maintenance database");
    m_conn = PQconnectdb(m_admin.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK)
      fail(std::string("cannot reach the server in VORP_BENCH_PG: ") + PQerrorMessage(m_conn));
  }
  ~Server() { PQfinish(m_conn); }
  void exec(PGconn *c, const std::string &sql) {
    PGresult *r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
      fail(sql + ": " + PQresultErrorMessage(r));
    PQclear(r);
  }
  // A new, empty database (dropped first when an earlier run left it); its URL.
  QString create(const std::string &name) {
    exec(m_conn, "DROP DATABASE IF EXISTS \"" + name + "\"");
    exec(m_conn, "CREATE DATABASE \"" + name + "\" ENCODING 'UTF8' TEMPLATE template0");
    const qsizetype authority = m_admin.indexOf(QLatin1String("://")) + 3;
    const qsizetype slash = m_admin.indexOf(QLatin1Char('/'), authority);
    qsizetype end = m_admin.indexOf(QLatin1Char('?'), authority);
    if (end < 0)
      end = m_admin.size();
    return m_admin.left(slash < 0 ? end : slash) + QLatin1Char('/') + QString::fromStdString(name) + m_admin.mid(end);
  }
  void drop(const std::string &name) { exec(m_conn, "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)"); }

private:
  QString m_admin;
  PGconn *m_conn = nullptr;
};

const char *const Files[] = {store::schema::file::Subjects, store::schema::file::Settings, store::schema::file::Norms};

std::string columnsOf(const QString &table) {
  QStringList cols;
  for (const QString &f : store::schema::fieldsOf(table))
    cols << QLatin1Char('"') + f + QLatin1Char('"');
  return cols.join(QLatin1Char(',')).toStdString();
}

struct Register {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  Server server;
  std::vector<std::pair<std::string, std::string>> dumps; // table, its rows in COPY's text format

  Register() {
    if (!store::ensureDataFiles(dir))
      fail("cannot create the data files");
    fill();
    // The floor's input: each table's rows as the server writes them, taken from a first move.
    const std::string name = "vorp_bench_migration_source_" + std::to_string(getpid());
    const QString url = server.create(name);
    runChild({VorpCli, "--dir", dir.path().toStdString(), "server-migrate", url.toStdString()});
    for (const char *file : Files)
      for (const QString &table : store::tablesOfDataFile(QLatin1String(file))) {
        const std::string path = tmp.filePath(table + QStringLiteral(".copy")).toStdString();
        runChild({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", url.toStdString(), "-c",
                  "\\copy (SELECT " + columnsOf(table) + " FROM \"" + table.toStdString() + "\") TO '" + path + "'"});
        dumps.emplace_back(table.toStdString(), path);
      }
    server.drop(name);
  }

  void fill() {
    sqlite3 *db = nullptr;
    if (sqlite3_open(dir.file(store::schema::file::Subjects).toUtf8().constData(), &db) != SQLITE_OK)
      fail("cannot open the register");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    auto prepare = [&](const QString &table, const QStringList &fields) {
      QStringList marks(fields.size(), QStringLiteral("?"));
      const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                                 .arg(table, fields.join(QStringLiteral("\",\"")), marks.join(QLatin1Char(',')))
                                 .toUtf8();
      sqlite3_stmt *st = nullptr;
      if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
      return st;
    };
    using namespace store::schema::field;
    const QStringList subjectFields{Code,      FirstName,      LastName,          Sex,    Age,
                                    Education, CompletionDate, InformantRelation, School, Informant};
    QStringList answerFields = store::schema::answerFields();
    answerFields.removeAll(QLatin1String(ID));
    sqlite3_stmt *ide = prepare(store::schema::table::Subject, subjectFields);
    sqlite3_stmt *answer = prepare(store::schema::table::Answer, answerFields);
    sqlite3_stmt *activity = prepare(store::schema::table::Activity, {Code});
    auto bind = [](sqlite3_stmt *st, int i, const QString &text) {
      const QByteArray utf8 = text.toUtf8();
      sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (int s = 1; s <= Subjects; ++s) {
      const QString code = QString::number(s);
      const QStringList values{code,
                               QStringLiteral("نام %1").arg(s),
                               QStringLiteral("خانواده %1").arg(s % 977),
                               s % 2 ? QStringLiteral("پسر") : QStringLiteral("دختر"),
                               QString::number(6 + s % 13),
                               QStringLiteral("سوم"),
                               QStringLiteral("1403/01/01"),
                               QStringLiteral("مادر"),
                               QStringLiteral("دبستان شهید %1").arg(s % 300),
                               QStringLiteral("مادر")};
      for (int i = 0; i < values.size(); ++i)
        bind(ide, i + 1, values[i]);
      bind(answer, 1, code);
      for (qsizetype f = 1; f < answerFields.size(); ++f)
        bind(answer, int(f + 1), QString::number((s * 7 + f * 13 + (s >> 3)) % 5 % 3));
      bind(activity, 1, code);
      for (sqlite3_stmt *st : {ide, answer, activity}) {
        if (sqlite3_step(st) != SQLITE_DONE)
          fail(sqlite3_errmsg(db));
        sqlite3_reset(st);
      }
    }
    for (sqlite3_stmt *st : {ide, answer, activity})
      sqlite3_finalize(st);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      fail(sqlite3_errmsg(db));
    sqlite3_close(db);
  }

  qint64 bytes() const {
    qint64 n = 0;
    for (const char *file : Files)
      n += qint64(std::filesystem::file_size(dir.file(QLatin1String(file)).toStdString()));
    return n;
  }
};

Register &reg() {
  static Register r;
  return r;
}

int s_database = 0;
std::map<std::string, double> s_peakMb; // by benchmark

// Each iteration's database: made before the clock starts, dropped after it stops.
template <class F> void eachIntoNewDatabase(benchmark::State &state, const std::string &benchmark, F run) {
  Register &r = reg();
  double peak = 0;
  for (auto _ : state) {
    const std::string name = "vorp_bench_migration_" + std::to_string(getpid()) + "_" + std::to_string(++s_database);
    const QString url = r.server.create(name);
    const ChildRun c = run(url.toStdString());
    state.SetIterationTime(c.seconds);
    peak = std::max(peak, c.peakMb);
    r.server.drop(name);
  }
  state.counters["peak_MB"] = peak;
  s_peakMb[benchmark] = peak;
  state.SetBytesProcessed(state.iterations() * r.bytes());
}

void BM_PsqlCopy(benchmark::State &state) {
  eachIntoNewDatabase(state, "BM_PsqlCopy", [](const std::string &url) {
    // The same tables the program makes (not timed), empty.
    std::vector<std::string> make{"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", url};
    auto server = store::Connection::open(ProgramDir(QDir::tempPath()).withServer(QString::fromStdString(url)),
                                          QLatin1String(store::schema::file::Subjects));
    if (!server) {
      std::fprintf(stderr, "bench_migration: %s\n", qPrintable(server.error()));
      std::exit(1);
    }
    for (const char *file : Files)
      for (const QString &stmt : store::schemaStatements(QLatin1String(file), **server))
        make.insert(make.end(), {"-c", stmt.toStdString()});
    runChild(make);
    std::vector<std::string> copy{"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", url};
    for (const auto &[table, path] : reg().dumps)
      copy.insert(copy.end(), {"-c", "\\copy \"" + table + "\" (" + columnsOf(QString::fromStdString(table)) +
                                         ") FROM '" + path + "'"});
    return runChild(copy);
  });
}
BENCHMARK(BM_PsqlCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ServerMigrate(benchmark::State &state) {
  eachIntoNewDatabase(state, "BM_ServerMigrate", [](const std::string &url) {
    return runChild({VorpCli, "--dir", reg().dir.path().toStdString(), "server-migrate", url});
  });
}
BENCHMARK(BM_ServerMigrate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "filling a register of %d subjects and taking its rows as psql's input...\n", Subjects);
  std::fprintf(stderr, "register: %.1f MB\n", double(reg().bytes()) / (1024.0 * 1024.0));
  bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double copy = reporter.secondsOf("BM_PsqlCopy"), migrate = reporter.secondsOf("BM_ServerMigrate");
  if (copy > 0 && migrate > 0)
    std::printf("\nserver-migrate %.2f s, psql \\copy %.2f s: server-migrate / psql \\copy = %.2f (goal: at most 2)\n",
                migrate, copy, migrate / copy);
  if (s_peakMb.count("BM_ServerMigrate"))
    std::printf("peak memory: server-migrate %.0f MB (goal: under 150), psql \\copy %.0f MB\n",
                s_peakMb["BM_ServerMigrate"], s_peakMb["BM_PsqlCopy"]);
  benchmark::Shutdown();
  return 0;
}
