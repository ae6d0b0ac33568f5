// Scoring and profiling on a register of 100,000 subjects, each figure with its baseline from the
// same run:
//   score and profile one subject  /  read that subject's Answer row alone   (goal: at most 3x)
//   export-scores of every subject /  a bare SELECT of the same rows         (goal: at most 3x)
// The ratios are printed after the table.

#include "profiles/ScoreExport.h"
#include "profiles/SubjectProfiles.h"
#include "scoring/Scales.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include "TimesReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace vorp;

namespace {

constexpr int Subjects = 100000;

QString insertSql(const char *table, const QStringList &fields) {
  QStringList marks;
  for (qsizetype i = 0; i < fields.size(); ++i)
    marks << QStringLiteral("?");
  return QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
      .arg(QLatin1String(table), fields.join(QStringLiteral("\",\"")), marks.join(QLatin1Char(',')));
}

struct Register {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  std::unique_ptr<store::Connection> subjects;
  std::unique_ptr<store::Connection> norms;
  bool demo = true;

  Register() {
    if (!store::ensureDataFiles(dir))
      qFatal("cannot create the data files");
    subjects = std::move(store::Connection::open(dir, schema::file::Subjects).value());
    fill();
    norms = std::move(store::Connection::open(dir, schema::file::Norms).value());
    demo = store::normsAreDemonstration(dir).valueOr(true);
  }

  void fill() {
    using namespace schema::field;
    QSqlDatabase db = subjects->db();
    db.transaction();
    QSqlQuery ide(db);
    const QStringList ideFields{Code, FName, LName, Jens, Sen, Tahsil, DateTakmil, Nesbat};
    ide.prepare(insertSql(schema::table::IDE, ideFields));
    const QStringList fields = [] {
      QStringList f{Code};
      for (int i = 1; i <= schema::ItemCount; ++i)
        f << schema::answerField(i);
      for (auto s : schema::Item56SubFields)
        f << QLatin1String(s);
      return f;
    }();
    QSqlQuery ans(db);
    ans.prepare(insertSql(schema::table::Answer, fields));
    const QString boy = QStringLiteral("پسر"), girl = QStringLiteral("دختر");
    for (int s = 1; s <= Subjects; ++s) {
      const QString code = QString::number(s);
      ide.addBindValue(code);
      ide.addBindValue(QStringLiteral("نام %1").arg(s));
      ide.addBindValue(QStringLiteral("خانواده %1").arg(s % 977));
      ide.addBindValue(s % 2 ? boy : girl);
      ide.addBindValue(QString::number(6 + s % 13));
      ide.addBindValue(QStringLiteral("سوم"));
      ide.addBindValue(QStringLiteral("1403/01/01"));
      ide.addBindValue(QStringLiteral("مادر"));
      if (!ide.exec())
        qFatal("insert IDE failed");
      ans.addBindValue(code);
      for (qsizetype f = 1; f < fields.size(); ++f)
        ans.addBindValue(QString::number((s * 7 + f * 13 + (s >> 3)) % 5 % 3));
      if (!ans.exec())
        qFatal("insert Answer failed");
    }
    db.commit();
  }
};

Register &reg() {
  static Register r;
  return r;
}

// Codes spread over the register so that no two iterations read neighbouring rows.
QString codeFor(int64_t i) { return QString::number(1 + (i * 7919) % Subjects); }

void BM_ReadAnswerRow(benchmark::State &state) {
  Register &r = reg();
  int64_t i = 0;
  for (auto _ : state) {
    auto row = store::firstByCode(*r.subjects, schema::table::Answer, codeFor(i++));
    benchmark::DoNotOptimize(row);
  }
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

void BM_BareSelect(benchmark::State &state) {
  Register &r = reg();
  for (auto _ : state) {
    qint64 chars = 0;
    for (const char *table : {schema::table::IDE, schema::table::Answer}) {
      QSqlQuery q(r.subjects->db());
      q.setForwardOnly(true);
      q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)));
      const int n = q.record().count();
      while (q.next())
        for (int c = 0; c < n; ++c)
          chars += q.value(c).toString().size();
    }
    benchmark::DoNotOptimize(chars);
  }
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

BENCHMARK(BM_ReadAnswerRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoreAndProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoreStoreAndProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileFromFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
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
  ratio("BM_ScoreAndProfile", "BM_ReadAnswerRow");
  ratio("BM_ScoreStoreAndProfile", "BM_ReadAnswerRow");
  ratio("BM_ProfileFromFiles", "BM_ReadAnswerRow");
  ratio("BM_ExportScores/iterations:3", "BM_BareSelect/iterations:3");
  benchmark::Shutdown();
  return 0;
}
