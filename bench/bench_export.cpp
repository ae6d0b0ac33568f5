// bench_export: `vorp-cli export-scores`, the whole process, beside the floor a clinic's
// administrator reaches without the program: the database's own command-line client writing the very
// rows the export reads (every subject with the first Answer row of its code) to a CSV file.
//   BM_ExportFolder/100000    sqlite3 -readonly -csv TELMAR.mdb 'SELECT ...' > floor.csv
//                             against vorp-cli --dir FOLDER export-scores out.csv
//   BM_ExportFolder/1000000   the same on a register ten times larger (only with --million)
//   BM_ExportServer/100000    psql -c "\copy (SELECT ...) TO 'floor.csv' CSV"
//                             against vorp-cli --server URL export-scores out.csv
//                             (only with VORP_BENCH_PG; see BenchServer.h)
// Each round runs both processes, one after the other, the floor first in every other round, so
// that a busy machine weighs on both alike. The figures are medians over the rounds: wall-clock
// seconds and peak resident memory of each process (of the client: a server's own processes are
// not counted on either side). Printed after the table: each ratio, and with --million how time
// and memory grow from 100,000 to 1,000,000 subjects (goal: time no faster than the count, memory
// flat).
//
// Not part of the tests; run on demand, after building it (scripts/build --target bench_export):
//   build/bench/bench_export [--million] [--rounds=N] [--cli=PATH]
//   VORP_BENCH_PG=URL build/bench/bench_export ...                (the server as well)
// --million adds the register of 1,000,000 subjects; --rounds sets the rounds (default 5); --cli
// runs another build's vorp-cli (an older one, to compare two versions on the same registers).
// The registers are written before the rounds, straight through the SQLite C interface into the
// program's own fresh files, and onto the server through COPY; some seconds for 100,000 subjects, a
// minute or so for 1,000,000 (about 0.6 GB of disk for that register and its two CSV files).

#include "BenchServer.h"
#include "ChildRun.h"
#include "TimesReporter.h"

#include "scoring/Scales.h"
#include "store/DataFiles.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vorp;

namespace {

std::string s_cli = VORP_BIN_DIR "/src/vorp-cli";
int s_rounds = 5;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

std::string quoted(const QString &name) { return "\"" + name.toStdString() + "\""; }

// The particulars the export reads, and the answers it scores.
const QStringList &subjectFields() {
  using namespace store::schema::field;
  static const QStringList fields{Code, FirstName, LastName, Sex, Age, InformantRelation, Education, CompletionDate};
  return fields;
}

// The rows the export reads, as the store asks each engine for them: every subject in registration
// order with the first Answer row of its code, through the code index on a file and as a join the
// server makes in one pass over each table.
std::string joinedRows(bool server) {
  std::string cols;
  for (const QString &f : subjectFields())
    cols += (cols.empty() ? "s." : ",s.") + quoted(f);
  for (const QString &f : scoring::scoredFields())
    cols += ",a." + quoted(f);
  const std::string ide = quoted(QLatin1String(store::schema::table::Subject)),
                    answer = quoted(QLatin1String(store::schema::table::Answer));
  const std::string id = quoted(QLatin1String(store::schema::field::ID)),
                    code = quoted(QLatin1String(store::schema::field::Code));
  if (server)
    return "SELECT " + cols + " FROM " + ide + " s LEFT JOIN (SELECT " + code + ", min(" + id + ") AS first FROM " +
           answer + " GROUP BY " + code + ") m ON m." + code + " = s." + code + " LEFT JOIN " + answer + " a ON a." +
           id + " = m.first ORDER BY s." + id;
  return "SELECT " + cols + " FROM " + ide + " s LEFT JOIN " + answer + " a ON a." + id + " = (SELECT min(f." + id +
         ") FROM " + answer + " f WHERE f." + code + " = s." + code + ") ORDER BY s." + id;
}

// One synthetic subject's values as UTF-8, in the order of subjectFields() and scoredFields():
// boys and girls in turn, ages 6 to 18 (so every subject gets T-scores), answers 0, 1 and 2 spread
// unevenly over the items.
class SyntheticSubject {
public:
  void make(int s) {
    std::snprintf(m_code, sizeof m_code, "%d", s);
    std::snprintf(m_first, sizeof m_first, "\xd9\x86\xd8\xa7\xd9\x85 %d", s); // نام
    std::snprintf(m_last, sizeof m_last, "\xd8\xae\xd8\xa7\xd9\x86\xd9\x88\xd8\xa7\xd8\xaf\xd9\x87 %d",
                  s % 977); // خانواده
    std::snprintf(m_age, sizeof m_age, "%d", 6 + s % 13);
    m_sex = s % 2 ? "\xd9\xbe\xd8\xb3\xd8\xb1" : "\xd8\xaf\xd8\xae\xd8\xaa\xd8\xb1"; // پسر / دختر
    for (int f = 0; f < scoring::ScoredFieldCount; ++f)
      m_answers[f] = Digits[(s * 7 + (f + 1) * 13 + (s >> 3)) % 5 % 3];
  }
  // Code, FName, LName, Jens, Sen, Nesbat, Tahsil, DateTakmil.
  const char *subject(int i) const {
    switch (i) {
    case 0:
      return m_code;
    case 1:
      return m_first;
    case 2:
      return m_last;
    case 3:
      return m_sex;
    case 4:
      return m_age;
    case 5:
      return "\xd9\x85\xd8\xa7\xd8\xaf\xd8\xb1"; // مادر
    case 6:
      return "\xd8\xb3\xd9\x88\xd9\x85"; // سوم
    default:
      return "1403/01/01";
    }
  }
  const char *answer(int f) const { return m_answers[f]; }
  const char *code() const { return m_code; }

private:
  static constexpr const char *Digits[3] = {"0", "1", "2"};
  char m_code[16], m_first[32], m_last[48], m_age[8];
  const char *m_sex = "";
  const char *m_answers[scoring::ScoredFieldCount] = {};
};

// A folder's register: the program's fresh files, then the subjects written in one transaction.
struct FolderRegister {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};

  explicit FolderRegister(int subjects) {
    if (!store::ensureDataFiles(dir))
      fail("cannot create the data files");
    sqlite3 *db = nullptr;
    if (sqlite3_open(dir.file(store::schema::file::Subjects).toUtf8().constData(), &db) != SQLITE_OK)
      fail("cannot open the register");
    auto exec = [&](const char *sql) {
      if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(std::string(sql) + ": " + sqlite3_errmsg(db));
    };
    // Nothing to keep safe while the register is made: no journal on disk, no waiting for it.
    exec("PRAGMA synchronous=OFF");
    exec("PRAGMA journal_mode=MEMORY");
    exec("BEGIN");
    auto prepare = [&](const char *table, const QStringList &fields) {
      std::string cols, marks;
      for (const QString &f : fields) {
        cols += (cols.empty() ? "" : ",") + quoted(f);
        marks += marks.empty() ? "?" : ",?";
      }
      const std::string sql = "INSERT INTO " + quoted(QLatin1String(table)) + " (" + cols + ") VALUES (" + marks + ")";
      sqlite3_stmt *st = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
      return st;
    };
    sqlite3_stmt *ide = prepare(store::schema::table::Subject, subjectFields());
    sqlite3_stmt *answer =
        prepare(store::schema::table::Answer, QStringList{store::schema::field::Code} + scoring::scoredFields());
    SyntheticSubject subject;
    for (int s = 1; s <= subjects; ++s) {
      subject.make(s);
      for (int i = 0; i < subjectFields().size(); ++i)
        sqlite3_bind_text(ide, i + 1, subject.subject(i), -1, SQLITE_STATIC);
      sqlite3_bind_text(answer, 1, subject.code(), -1, SQLITE_STATIC);
      for (int f = 0; f < scoring::ScoredFieldCount; ++f)
        sqlite3_bind_text(answer, f + 2, subject.answer(f), -1, SQLITE_STATIC);
      for (sqlite3_stmt *st : {ide, answer}) {
        if (sqlite3_step(st) != SQLITE_DONE)
          fail(sqlite3_errmsg(db));
        sqlite3_reset(st);
      }
    }
    sqlite3_finalize(ide);
    sqlite3_finalize(answer);
    exec("COMMIT");
    sqlite3_close(db);
  }
};

// The server's register: the program's tables and seed rows made by the program, the subjects
// loaded through COPY, the planner's statistics gathered as after a move onto the server.
struct ServerRegister {
  bench::BenchServer &server;

  ServerRegister(bench::BenchServer &s, int subjects) : server(s) {
    if (auto made = store::ensureDataFiles(ProgramDir(QDir::tempPath()).withServer(server.url())); !made)
      fail("cannot make the register on the server: " + made.error().toStdString());
    SyntheticSubject subject;
    copyInto(store::schema::table::Subject, subjectFields(), subjects, [&](std::string &line, int s) {
      subject.make(s);
      for (int i = 0; i < subjectFields().size(); ++i)
        (line += i ? "\t" : "") += subject.subject(i);
    });
    copyInto(store::schema::table::Answer, QStringList{store::schema::field::Code} + scoring::scoredFields(), subjects,
             [&](std::string &line, int s) {
               subject.make(s);
               line += subject.code();
               for (int f = 0; f < scoring::ScoredFieldCount; ++f)
                 (line += "\t") += subject.answer(f);
             });
    server.exec("ANALYZE");
  }

  // Streams one line per subject (values hold no tab, newline or backslash) a megabyte at a time.
  template <class Line> void copyInto(const char *table, const QStringList &fields, int subjects, Line line) {
    std::string cols;
    for (const QString &f : fields)
      cols += (cols.empty() ? "" : ",") + quoted(f);
    PGconn *c = server.raw();
    PGresult *r = PQexec(c, ("COPY " + quoted(QLatin1String(table)) + " (" + cols + ") FROM STDIN").c_str());
    if (PQresultStatus(r) != PGRES_COPY_IN)
      fail(std::string("COPY: ") + PQresultErrorMessage(r));
    PQclear(r);
    std::string buffer;
    for (int s = 1; s <= subjects; ++s) {
      line(buffer, s);
      buffer += '\n';
      if (buffer.size() > (1 << 20) || s == subjects) {
        if (PQputCopyData(c, buffer.data(), int(buffer.size())) != 1)
          fail(std::string("COPY: ") + PQerrorMessage(c));
        buffer.clear();
      }
    }
    if (PQputCopyEnd(c, nullptr) != 1)
      fail(std::string("COPY: ") + PQerrorMessage(c));
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
      fail(std::string("COPY: ") + PQresultErrorMessage(r));
    PQclear(r);
    while ((r = PQgetResult(c)))
      PQclear(r);
  }
};

qint64 linesOf(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Medians of one benchmark's rounds, for the summary.
struct Figures {
  double floorSeconds = 0, cliSeconds = 0, floorMb = 0, cliMb = 0;
};
std::map<std::string, Figures> s_figures;

// The rounds: the floor and the program in turns, each writing its CSV file into `out`; the first
// round also checks that both wrote a row per subject (the program a header line besides).
template <class Floor, class Cli>
void rounds(benchmark::State &state, const std::string &name, int subjects, const QString &out, Floor floor, Cli cli) {
  const std::string floorCsv = QDir(out).filePath(QStringLiteral("floor.csv")).toStdString();
  const std::string cliCsv = QDir(out).filePath(QStringLiteral("export.csv")).toStdString();
  std::vector<double> floorSeconds, cliSeconds, floorMb, cliMb;
  int round = 0;
  for (auto _ : state) {
    bench::ChildRun f, c;
    if (round % 2 == 0) {
      f = floor(floorCsv);
      c = cli(cliCsv);
    } else {
      c = cli(cliCsv);
      f = floor(floorCsv);
    }
    if (round++ == 0 && (linesOf(floorCsv) != subjects || linesOf(cliCsv) != subjects + 1))
      fail(name + ": the CSV files do not hold a row per subject");
    state.SetIterationTime(c.seconds);
    floorSeconds.push_back(f.seconds);
    cliSeconds.push_back(c.seconds);
    floorMb.push_back(f.peakMb);
    cliMb.push_back(c.peakMb);
  }
  const Figures fig{median(floorSeconds), median(cliSeconds), median(floorMb), median(cliMb)};
  s_figures[name] = fig;
  state.counters["floor_s"] = fig.floorSeconds;
  state.counters["cli_s"] = fig.cliSeconds;
  state.counters["ratio"] = fig.cliSeconds / fig.floorSeconds;
  state.counters["floor_MB"] = fig.floorMb;
  state.counters["cli_MB"] = fig.cliMb;
  state.SetItemsProcessed(state.iterations() * subjects);
}

std::string folderName(int subjects) { return "folder/" + std::to_string(subjects); }

void BM_ExportFolder(benchmark::State &state) {
  const int subjects = int(state.range(0));
  std::fprintf(stderr, "writing a folder's register of %d subjects...\n", subjects);
  FolderRegister reg(subjects);
  const std::string file = reg.dir.file(store::schema::file::Subjects).toStdString(), sql = joinedRows(false);
  const std::string folder = reg.dir.path().toStdString();
  rounds(
      state, folderName(subjects), subjects, reg.tmp.path(),
      [&](const std::string &csv) {
        return bench::runChild({"sqlite3", "-readonly", "-csv", file, sql}, csv);
      },
      [&](const std::string &csv) {
        return bench::runChild({s_cli, "--dir", folder, "export-scores", csv});
      });
}

void BM_ExportServer(benchmark::State &state) {
  const int subjects = int(state.range(0));
  bench::BenchServer *server = bench::BenchServer::fromEnvironment();
  std::fprintf(stderr, "loading a register of %d subjects onto the server...\n", subjects);
  ServerRegister reg(*server, subjects);
  QTemporaryDir out;
  const std::string url = server->url().toStdString(), sql = joinedRows(true);
  rounds(
      state, "server/" + std::to_string(subjects), subjects, out.path(),
      [&](const std::string &csv) {
        return bench::runChild({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", url, "-c",
                                "\\copy (" + sql + ") TO '" + csv + "' CSV"});
      },
      [&](const std::string &csv) {
        return bench::runChild({s_cli, "--dir", out.path().toStdString(), "--server", url, "export-scores", csv});
      });
}

void printSummary(bool million, bool server) {
  std::printf("\n");
  auto line = [](const char *what, const char *floorName, const Figures &f) {
    std::printf("%-28s vorp-cli export-scores %7.2f s %6.0f MB   %-13s %7.2f s %6.0f MB   ratio %.2f\n", what,
                f.cliSeconds, f.cliMb, floorName, f.floorSeconds, f.floorMb, f.cliSeconds / f.floorSeconds);
  };
  if (s_figures.count(folderName(100000)))
    line("folder, 100,000 subjects:", "sqlite3 -csv", s_figures[folderName(100000)]);
  if (million && s_figures.count(folderName(1000000))) {
    line("folder, 1,000,000 subjects:", "sqlite3 -csv", s_figures[folderName(1000000)]);
    if (s_figures.count(folderName(100000))) {
      const Figures &a = s_figures[folderName(100000)], &b = s_figures[folderName(1000000)];
      std::printf("growth for ten times the subjects: vorp-cli time x%.1f, memory x%.2f; sqlite3 time x%.1f, "
                  "memory x%.2f (goal: time at most x10, memory flat)\n",
                  b.cliSeconds / a.cliSeconds, b.cliMb / a.cliMb, b.floorSeconds / a.floorSeconds,
                  b.floorMb / a.floorMb);
    }
  }
  if (server && s_figures.count("server/100000"))
    line("server, 100,000 subjects:", "psql \\copy", s_figures["server/100000"]);
  if (!server)
    std::printf("(no server: set VORP_BENCH_PG to measure the export from a PostgreSQL server too)\n");
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  bool million = false;
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--million") == 0)
      million = true;
    else if (std::strncmp(argv[i], "--rounds=", 9) == 0 && std::atoi(argv[i] + 9) > 0)
      s_rounds = std::atoi(argv[i] + 9);
    else if (std::strncmp(argv[i], "--cli=", 6) == 0)
      s_cli = argv[i] + 6;
    else
      args.push_back(argv[i]);
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  auto setUp = [](benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(s_rounds);
  };
  setUp(benchmark::RegisterBenchmark("BM_ExportFolder", BM_ExportFolder)->Arg(100000));
  if (million)
    setUp(benchmark::RegisterBenchmark("BM_ExportFolder", BM_ExportFolder)->Arg(1000000));
  const bool server = bench::BenchServer::fromEnvironment() != nullptr;
  if (server)
    setUp(benchmark::RegisterBenchmark("BM_ExportServer", BM_ExportServer)->Arg(100000));
  bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(million, server);
  benchmark::Shutdown();
  return 0;
}
