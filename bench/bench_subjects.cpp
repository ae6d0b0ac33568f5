// The subject windows on a register of 100,000 subjects. Each operation is measured beside the bare
// SQLite statement that does the same reading on the same file (prepared, stepped and finalized
// through the SQLite C interface), and the ratio of the two is printed at the end of the run.
// With VORP_BENCH_PG set, the register is on that PostgreSQL server and the bare statement is
// libpq's (see BenchServer.h).
//   bench_subjects [--benchmark_filter=...]

#include "shell/ui/Application.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SubjectSearch.h"
#include "subjects/SubjectRecord.h"
#include "subjects/SubjectSelection.h"
#include "subjects/SubjectTableModel.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectLookupWindow.h"

#include "BenchServer.h"
#include "TimesReporter.h"
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace vorp;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
constexpr int kSubjects = 100000;
constexpr int kFirstNames = 2500; // about 40 subjects share a first name

QString firstName(int i) { return QStringLiteral("نام%1").arg(i % kFirstNames); }

struct Register {
  QTemporaryDir tmp;
  std::unique_ptr<ProgramDir> dir;
  std::unique_ptr<store::Connection> conn;
  sqlite3 *raw = nullptr;
  bench::BenchServer *server = bench::BenchServer::fromEnvironment();

  Register() {
    dir = std::make_unique<ProgramDir>(tmp.path());
    if (server)
      *dir = dir->withServer(server->url());
    if (!store::ensureDataFiles(*dir))
      qFatal("cannot create the data files");
    if (server) {
      // The same rows as below, made by the server itself: a hundred thousand single inserts over
      // the network would take longer than the benchmark.
      server->exec(R"(INSERT INTO "IDE" ("Code","FName","LName","Sen","Jens","Tahsil","DateTakmil","Time")
                      SELECT i::text, 'نام' || (i % 2500), 'خانواده' || (i % 7919), (6 + i % 12)::text,
                             CASE WHEN i % 2 = 1 THEN 'پسر' ELSE 'دختر' END, 'سوم', '1402/05/09', '10:00:00'
                      FROM generate_series(1, 100000) AS i ORDER BY i)");
      server->exec(R"(INSERT INTO "Answer" ("Code") SELECT i::text FROM generate_series(1, 100000) AS i ORDER BY i)");
      server->exec(R"(INSERT INTO "Activity" ("Code") SELECT i::text FROM generate_series(1, 100000) AS i ORDER BY i)");
      server->exec("ANALYZE");
      conn = std::move(store::Connection::open(*dir, store::schema::file::Subjects).value());
      return;
    }
    conn = std::move(store::Connection::open(*dir, store::schema::file::Subjects).value());
    store::Transaction tx(*conn);
    for (int i = 1; i <= kSubjects; ++i) {
      const QString code = QString::number(i);
      store::Row row{{f::Code, code},
                     {f::FirstName, firstName(i)},
                     {f::LastName, QStringLiteral("خانواده%1").arg(i % 7919)},
                     {f::Age, QString::number(6 + i % 12)},
                     {f::Sex, i % 2 ? "پسر" : "دختر"},
                     {f::Education, "سوم"},
                     {f::CompletionDate, "1402/05/09"},
                     {f::RegistrationTime, "10:00:00"}};
      if (!store::insertRow(*conn, t::Subject, row) || !store::insertRow(*conn, t::Answer, {{f::Code, code}}) ||
          !store::insertRow(*conn, t::Activity, {{f::Code, code}}))
        qFatal("cannot fill the register");
    }
    if (!tx.commit())
      qFatal("cannot commit the register");
    if (sqlite3_open_v2(qPrintable(dir->file(store::schema::file::Subjects)), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
      qFatal("cannot open the register with SQLite");
  }
  ~Register() { sqlite3_close(raw); }
};

Register &reg() {
  static Register r;
  return r;
}

// Prepares, binds text or integers, steps every row reading every column as text, finalizes.
int bare(const char *sql, std::initializer_list<std::variant<const char *, qint64>> binds) {
  if (bench::BenchServer *server = reg().server) {
    std::vector<std::string> values;
    for (const auto &b : binds)
      values.push_back(std::holds_alternative<const char *>(b) ? std::string(std::get<const char *>(b))
                                                               : std::to_string(std::get<qint64>(b)));
    return server->rows(sql, values);
  }
  sqlite3_stmt *st = nullptr;
  sqlite3_prepare_v2(reg().raw, sql, -1, &st, nullptr);
  int i = 1;
  for (const auto &b : binds) {
    if (const char *const *s = std::get_if<const char *>(&b))
      sqlite3_bind_text(st, i++, *s, -1, SQLITE_STATIC);
    else
      sqlite3_bind_int64(st, i++, std::get<qint64>(b));
  }
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c)
      benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}

QList<subjects::SubjectTableModel::Column> lookupColumns() {
  return {{f::Code, "c"}, {f::FirstName, "f"}, {f::LastName, "l"}, {f::Age, "s"}};
}

// ---- the four operations and their bare statements ----

void LookupModelOpen(benchmark::State &s) {
  for (auto _ : s) {
    subjects::SubjectTableModel m(*reg().conn, lookupColumns());
    m.showAll();
    benchmark::DoNotOptimize(m.rowCount());
  }
}
void LookupModelOpen_Bare(benchmark::State &s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(
        bare(R"(SELECT "ID","Code","FName","LName","Sen" FROM "IDE" WHERE "ID" > ? ORDER BY "ID" LIMIT ?)",
             {qint64(0), qint64(subjects::SubjectTableModel::PageSize)}));
}

// The lookup window's search as typed: the subjects whose first name begins with the text (folded),
// a page of them in name order. The bare statement is the indexed prefix range on the stored names.
// A whole name (about 40 subjects) and its first letters (some 4,400: one page of them).
void nameSearch(benchmark::State &s, const QString &typed) {
  subjects::SubjectTableModel m(*reg().conn, lookupColumns());
  m.showMatching(store::SearchField::FirstName, typed); // the first search of a window compares the table
  for (auto _ : s) {
    m.showMatching(store::SearchField::FirstName, typed);
    benchmark::DoNotOptimize(m.rowCount());
  }
}
void nameSearchBare(benchmark::State &s, const QString &from, const QString &to) {
  const QByteArray a = from.toUtf8(), b = to.toUtf8();
  for (auto _ : s)
    benchmark::DoNotOptimize(bare(
        R"(SELECT "ID","Code","FName","LName","Group","Sen" FROM "IDE" WHERE "FName" >= ? AND "FName" < ? ORDER BY "FName","ID" LIMIT ?)",
        {a.constData(), b.constData(), qint64(subjects::SubjectTableModel::PageSize)}));
}
void NameSearch(benchmark::State &s) { nameSearch(s, firstName(1234)); }
void NameSearch_Bare(benchmark::State &s) { nameSearchBare(s, firstName(1234), firstName(1235)); }
void NamePrefixSearch(benchmark::State &s) { nameSearch(s, QStringLiteral("نام12")); }
void NamePrefixSearch_Bare(benchmark::State &s) { nameSearchBare(s, QStringLiteral("نام12"), QStringLiteral("نام13")); }

// The first search of a window on a fresh connection: the search table compared with every subject
// (nothing to mend), then the search. Paid once per window, at its first key.
void FirstSearchOfAWindow(benchmark::State &s) {
  for (auto _ : s) {
    auto conn = store::Connection::open(*reg().dir, store::schema::file::Subjects);
    benchmark::DoNotOptimize(store::findSubjects(**conn, firstName(1234), store::SearchField::FirstName, 128).ok());
  }
}

void SelectByCode(benchmark::State &s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(subjects::selectByCode(*reg().conn, QStringLiteral("77777")).ok());
}
void SelectByCode_Bare(benchmark::State &s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(bare(R"(SELECT * FROM "IDE" WHERE "Code" = ?)", {"77777"}));
}

void CodeProposal(benchmark::State &s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(subjects::proposeCode(*reg().conn).ok());
}
void CodeProposal_Bare(benchmark::State &s) {
  for (auto _ : s) {
    benchmark::DoNotOptimize(bare(R"(SELECT "Code" FROM "IDE" ORDER BY "ID" DESC LIMIT 1)", {}));
    benchmark::DoNotOptimize(bare(R"(SELECT 1 FROM "IDE" WHERE "Code" = ? LIMIT 1)", {"100001"}));
  }
}

// ---- whole windows, for the absolute figure a user feels ----

void LookupWindowOpen(benchmark::State &s) {
  for (auto _ : s) {
    subjects::ui::SubjectLookupWindow w(*reg().dir);
    benchmark::DoNotOptimize(w.isUsable());
  }
}
void EditWindowOpen(benchmark::State &s) {
  for (auto _ : s) {
    subjects::ui::SubjectEditWindow w(*reg().dir);
    benchmark::DoNotOptimize(w.isUsable());
  }
}

BENCHMARK(LookupModelOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupModelOpen_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(NameSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(NameSearch_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(NamePrefixSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(NamePrefixSearch_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstSearchOfAWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectByCode_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(CodeProposal)->Unit(benchmark::kMicrosecond);
BENCHMARK(CodeProposal_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(EditWindowOpen)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each operation as a ratio to its bare statement.
class RatioReporter : public vorp::bench::TimesReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-18s %12s %12s %8s  (goal: at most 5x)\n", "operation", "ours (us)", "bare (us)", "ratio");
    for (const char *op : {"LookupModelOpen", "NameSearch", "NamePrefixSearch", "SelectByCode", "CodeProposal"}) {
      const auto ours = seconds.find(op);
      const auto base = seconds.find(std::string(op) + "_Bare");
      if (ours == seconds.end() || base == seconds.end())
        continue;
      std::printf("%-18s %12.1f %12.1f %7.2fx\n", op, ours->second * 1e6, base->second * 1e6,
                  ours->second / base->second);
    }
    for (const char *w : {"FirstSearchOfAWindow", "LookupWindowOpen", "EditWindowOpen"})
      if (auto it = seconds.find(w); it != seconds.end())
        std::printf("%-18s %12.1f ms\n", w, it->second * 1e3);
  }
};
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  shell::ui::setupApplication(app);
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "filling a register of %d subjects%s...\n", kSubjects,
               bench::BenchServer::fromEnvironment() ? " on the server" : "");
  reg();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
