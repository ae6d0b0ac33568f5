// Scoring and profiling on a register of 100,000 subjects, each figure against the floor a program
// could reach on the same file in the same run: the SQLite C interface doing the same reading with
// statements prepared once, every value read as text.
//   score and profile one subject  /  read that subject's IDE and Answer rows by code   (goal: at most 3x)
//   export-scores of every subject /  read the same joined rows the export reads        (goal: at most 2x)
// The ratios are printed after the table.

#include "profiles/ScoreExport.h"
#include "profiles/SubjectProfiles.h"
#include "scoring/Scales.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"

#include "TimesReporter.h"
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

using namespace vorp;

namespace {

constexpr int Subjects = 100000;

QByteArray insertSql(const char *table, const QStringList &fields) {
  QStringList marks;
  for (qsizetype i = 0; i < fields.size(); ++i)
    marks << QStringLiteral("?");
  return QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
      .arg(QLatin1String(table), fields.join(QStringLiteral("\",\"")), marks.join(QLatin1Char(',')))
      .toUtf8();
}

sqlite3_stmt *prepare(sqlite3 *db, const QByteArray &sql) {
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
    qFatal("cannot prepare %s: %s", sql.constData(), sqlite3_errmsg(db));
  return st;
}

void bindText(sqlite3_stmt *st, int i, const QString &text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text(st, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

struct Register {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  std::unique_ptr<store::Connection> subjects;
  std::unique_ptr<store::Connection> norms;
  bool demo = true;
  sqlite3 *raw = nullptr; // the same register through the SQLite C interface, for the floors

  Register() {
    if (!store::ensureDataFiles(dir))
      qFatal("cannot create the data files");
    if (sqlite3_open_v2(qPrintable(dir.file(store::schema::file::Subjects)), &raw, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
      qFatal("cannot open the register with SQLite");
    fill();
    subjects = std::move(store::Connection::open(dir, store::schema::file::Subjects).value());
    norms = std::move(store::Connection::open(dir, store::schema::file::Norms).value());
    demo = store::normsAreDemonstration(dir).valueOr(true);
  }
  ~Register() { sqlite3_close(raw); }

  void fill() {
    using namespace store::schema::field;
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    const QStringList subjectFields{Code, FirstName, LastName, Sex, Age, Education, CompletionDate, InformantRelation};
    sqlite3_stmt *ide = prepare(raw, insertSql(store::schema::table::Subject, subjectFields));
    const QStringList fields = QStringList{Code} + scoring::scoredFields();
    sqlite3_stmt *ans = prepare(raw, insertSql(store::schema::table::Answer, fields));
    const QString boy = QStringLiteral("پسر"), girl = QStringLiteral("دختر");
    for (int s = 1; s <= Subjects; ++s) {
      const QString code = QString::number(s);
      const QStringList values{code,
                               QStringLiteral("نام %1").arg(s),
                               QStringLiteral("خانواده %1").arg(s % 977),
                               s % 2 ? boy : girl,
                               QString::number(6 + s % 13),
                               QStringLiteral("سوم"),
                               QStringLiteral("1403/01/01"),
                               QStringLiteral("مادر")};
      for (int i = 0; i < values.size(); ++i)
        bindText(ide, i + 1, values[i]);
      bindText(ans, 1, code);
      for (qsizetype f = 1; f < fields.size(); ++f)
        bindText(ans, static_cast<int>(f + 1), QString::number((s * 7 + f * 13 + (s >> 3)) % 5 % 3));
      if (sqlite3_step(ide) != SQLITE_DONE || sqlite3_step(ans) != SQLITE_DONE)
        qFatal("cannot fill the register: %s", sqlite3_errmsg(raw));
      sqlite3_reset(ide);
      sqlite3_reset(ans);
    }
    sqlite3_finalize(ide);
    sqlite3_finalize(ans);
    if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      qFatal("cannot fill the register: %s", sqlite3_errmsg(raw));
  }
};

// Steps a statement to its end reading every column as text; the number of bytes read.
qint64 readAll(sqlite3_stmt *st) {
  qint64 bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      bytes += sqlite3_column_bytes(st, c);
    }
  }
  sqlite3_reset(st);
  return bytes;
}

Register &reg() {
  static Register r;
  return r;
}

// Codes spread over the register so that no two iterations read neighbouring rows.
QString codeFor(int64_t i) { return QString::number(1 + (i * 7919) % Subjects); }

// The floor of scoring one subject: its IDE row and its Answer row found by code through the index.
void BM_BareSubjectRows(benchmark::State &state) {
  Register &r = reg();
  sqlite3_stmt *ide = prepare(r.raw, R"(SELECT * FROM "IDE" WHERE "Code" = ? ORDER BY "ID" LIMIT 1)");
  sqlite3_stmt *ans = prepare(r.raw, R"(SELECT * FROM "Answer" WHERE "Code" = ? ORDER BY "ID" LIMIT 1)");
  int64_t i = 0;
  for (auto _ : state) {
    const QByteArray code = codeFor(i++).toLatin1();
    for (sqlite3_stmt *st : {ide, ans}) {
      sqlite3_bind_text(st, 1, code.constData(), static_cast<int>(code.size()), SQLITE_STATIC);
      benchmark::DoNotOptimize(readAll(st));
    }
  }
  sqlite3_finalize(ide);
  sqlite3_finalize(ans);
}

void BM_ScoreAndProfile(benchmark::State &state) {
  Register &r = reg();
  int64_t i = 0;
  for (auto _ : state) {
    auto p = profiles::profileSubject(*r.subjects, *r.norms, codeFor(i++), r.demo);
    if (!p)
      state.SkipWithError("profile failed");
    benchmark::DoNotOptimize(p);
  }
}

// As the scoring window does it: the eight syndrome scores are stored as well.
void BM_ScoreStoreAndProfile(benchmark::State &state) {
  Register &r = reg();
  int64_t i = 0;
  for (auto _ : state) {
    const scoring::ScoringRun run = scoring::scoreSubject(*r.subjects, codeFor(i++));
    auto p = profiles::profilesOf(run, *r.norms, r.demo);
    if (run.outcome != scoring::RunOutcome::Scored || !p) {
      state.SkipWithError("score or profile failed");
      break;
    }
    benchmark::DoNotOptimize(p);
  }
}

// What vorp-cli profile does for one subject: open the files, read, look up.
void BM_ProfileFromFiles(benchmark::State &state) {
  Register &r = reg();
  int64_t i = 0;
  for (auto _ : state) {
    auto p = profiles::profileSubject(r.dir, codeFor(i++));
    benchmark::DoNotOptimize(p);
  }
}

// The floor of the export: the rows it reads (every subject's particulars beside the answer fields
// of its first Answer row, in register order), in one statement, every value read as text.
void BM_BareJoinedRead(benchmark::State &state) {
  Register &r = reg();
  using namespace store::schema::field;
  QStringList cols;
  for (const char *f : {Code, FirstName, LastName, Sex, Age, InformantRelation, Education, CompletionDate})
    cols << QStringLiteral("s.\"%1\"").arg(QLatin1String(f));
  for (const QString &f : scoring::scoredFields())
    cols << QStringLiteral("a.\"%1\"").arg(f);
  const QByteArray sql =
      (QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) +
       QStringLiteral(R"( FROM "IDE" s LEFT JOIN "Answer" a ON a."ID" = )"
                      R"((SELECT min(f."ID") FROM "Answer" f WHERE f."Code" = s."Code") ORDER BY s."ID")"))
          .toUtf8();
  sqlite3_stmt *st = prepare(r.raw, sql);
  for (auto _ : state)
    benchmark::DoNotOptimize(readAll(st));
  sqlite3_finalize(st);
}

void BM_ExportScores(benchmark::State &state) {
  Register &r = reg();
  const QString out = r.dir.file(QStringLiteral("scores.csv"));
  for (auto _ : state) {
    auto n = profiles::exportScores(r.dir, out);
    if (!n || *n != Subjects)
      state.SkipWithError("export failed");
  }
}

BENCHMARK(BM_BareSubjectRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoreAndProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoreStoreAndProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileFromFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareJoinedRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportScores)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "building a register of %d subjects...\n", Subjects);
  reg();
  vorp::bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char *what, const char *base) {
    const auto a = reporter.seconds.find(what), b = reporter.seconds.find(base);
    if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0)
      return;
    // On a machine busy with other work the wall-clock ratio wanders; the CPU ratio is the steadier one.
    const double cpuBase = reporter.cpuSeconds[base];
    std::printf("%-28s / %-20s = %.2fx wall, %.2fx CPU\n", what, base, a->second / b->second,
                cpuBase > 0 ? reporter.cpuSeconds[what] / cpuBase : 0.0);
  };
  ratio("BM_ScoreAndProfile", "BM_BareSubjectRows");
  ratio("BM_ScoreStoreAndProfile", "BM_BareSubjectRows");
  ratio("BM_ProfileFromFiles", "BM_BareSubjectRows");
  ratio("BM_ExportScores/iterations:3", "BM_BareJoinedRead/iterations:3");
  benchmark::Shutdown();
  return 0;
}
