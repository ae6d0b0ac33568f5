// bench_audit: what the audit trail costs the two steps a clinic takes most often, on a server
// (VORP_BENCH_PG must name one), against the same steps with the audit's triggers switched off and
// no view recorded.
//   BM_PageCommit/1, /0   the commit of one page of the administration (one answer changed), of
//                         500 children in turn
//   BM_OpenProfile/1, /0  the store's steps behind opening a profile: the subject scored from its
//                         rows, the view recorded, the norms looked up
// The figures are the ratios /1 over /0, printed at the end (goal: at most 1.3).

#include "administration/AnswerRecord.h"
#include "profiles/SubjectProfiles.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "BenchServer.h"
#include "TimesReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace vorp;

namespace {
constexpr int Subjects = 10000;
const QString Probe = QStringLiteral("5000");

struct Register {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  bench::BenchServer *server = bench::BenchServer::fromEnvironment();
  std::unique_ptr<store::Connection> subjects, norms;
  bool audited = true;

  Register() {
    dir = dir.withServer(server->url());
    if (!store::ensureDataFiles(dir))
      qFatal("cannot create the register");
    // Made with the triggers off: the trail then holds what the steps below write, as a clinic's does.
    setAudit(false);
    server->exec(R"(INSERT INTO "IDE" ("Code","FName","LName","Jens","Sen","Tahsil")
                    SELECT i::text, 'نام', 'خانواده', 'پسر', (6 + i % 12)::text, 'سوم'
                    FROM generate_series(1, 10000) i)");
    server->exec(R"(INSERT INTO "Answer" ("Code","1","2","3") SELECT i::text, '1', '0', '2'
                    FROM generate_series(1, 10000) i)");
    server->exec("ANALYZE");
    setAudit(true);
  }

  // The triggers on or off, and the function the program records views through there or not (a
  // register without it records none); connections made again, as they learn that once.
  void setAudit(bool on) {
    if (on == audited)
      return;
    const char *state = on ? "ENABLE" : "DISABLE";
    for (const char *table : {"IDE", "Answer", "Activity", "Administration"})
      for (const char *trigger : {"vorp_audit_added", "vorp_audit_changed", "vorp_audit_removed"})
        server->exec(QStringLiteral("ALTER TABLE \"%1\" %2 TRIGGER %3")
                         .arg(QLatin1String(table), QLatin1String(state), QLatin1String(trigger))
                         .toUtf8()
                         .constData());
    server->exec(on ? "ALTER FUNCTION vorp_audit_off(text, text) RENAME TO vorp_audit_record"
                    : "ALTER FUNCTION vorp_audit_record(text, text) RENAME TO vorp_audit_off");
    audited = on;
    subjects.reset();
    norms.reset();
    subjects = std::move(store::Connection::open(dir, schema::file::Subjects).value());
    norms = std::move(store::Connection::open(dir, schema::file::Norms).value());
  }
};

Register &reg() {
  static Register r;
  return r;
}

void BM_PageCommit(benchmark::State &state) {
  Register &r = reg();
  r.setAudit(state.range(0) != 0);
  // Pages of different children in turn, as a clinic's workstations commit them: one child's row
  // changed thousands of times a second would measure that row's pile of dead versions instead.
  std::vector<administration::AnswerRecord> records;
  for (int code = 1; code <= 500; ++code)
    records.push_back(administration::AnswerRecord::load(*r.subjects, QString::number(code * 17)).value());
  int round = 0;
  for (auto _ : state) {
    auto &record = records[round % records.size()];
    record.setValue(QStringLiteral("7"), QString::number(++round / int(records.size()) % 3));
    if (!record.commit(*r.subjects))
      state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_PageCommit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_OpenProfile(benchmark::State &state) {
  Register &r = reg();
  r.setAudit(state.range(0) != 0);
  const bool demo = store::normsAreDemonstration(*r.norms).valueOr(true);
  for (auto _ : state) {
    auto p = profiles::profileSubject(*r.subjects, *r.norms, Probe, demo);
    if (!p)
      state.SkipWithError("profile failed");
  }
}
BENCHMARK(BM_OpenProfile)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!bench::BenchServer::fromEnvironment()) {
    std::fprintf(stderr, "bench_audit measures the audit trail on a server: set VORP_BENCH_PG\n");
    return 2;
  }
  std::fprintf(stderr, "filling a register of %d subjects on the server...\n", Subjects);
  reg();
  vorp::bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char *name : {"BM_PageCommit", "BM_OpenProfile"}) {
    const double with = reporter.secondsOf(std::string(name) + "/1"), without = reporter.secondsOf(std::string(name) + "/0");
    if (with > 0 && without > 0)
      std::printf("%s with the audit / without: %.2fx (goal: at most 1.3x)\n", name, with / without);
  }
  benchmark::Shutdown();
  return 0;
}
