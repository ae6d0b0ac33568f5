// bench_audit: what the audit trail costs the two steps a clinic takes most often, on a server
// (VORP_BENCH_PG must name one), against the same steps with the audit's triggers switched off and
// no view recorded.
//   BM_PageCommit/1, /0   the commit of one page of the administration (one answer changed), of
//                         500 children in turn
//   BM_OpenProfile/1, /0  the store's steps behind opening a profile: the subject scored from its
//                         rows, the view recorded, the norms looked up
//   BM_BareCommit/1, /0   the floor, by libpq with no trigger: the same one-answer update with an
//                         entry chained to a head row in the same statement, and the update alone
//   BM_BareProfile/1, /0  the floor of opening a profile, by libpq: the rows the program reads for
//                         it, with the view recorded by the server's function and without
// The figures are the ratios /1 over /0, printed at the end (goal: at most 1.3). The bare pair
// says what any chained entry costs a commit before a trigger finds what changed.

#include "administration/AnswerRecord.h"
#include "profiles/SubjectProfiles.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"

#include "BenchServer.h"
#include "TimesReporter.h"
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace vorp;

namespace {
constexpr int Subjects = 10000;
const QString Probe = QStringLiteral("5000");
// The children whose pages are committed in turn: every 17th of the first 500 × 17.
constexpr int PageChildren = 500, PageStride = 17;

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
    // The bare commits' own trail: a head row and a table shaped as the trail, its indexes too.
    server->exec("CREATE TABLE bench_trail (LIKE vorp_audit INCLUDING ALL)");
    server->exec("CREATE TABLE bench_head (LIKE vorp_audit_head INCLUDING ALL)");
    server->exec("INSERT INTO bench_head VALUES (true, 0, '')");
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
    server->exec(on ? "ALTER FUNCTION vorp_view_off(text, text) RENAME TO vorp_view"
                    : "ALTER FUNCTION vorp_view(text, text) RENAME TO vorp_view_off");
    audited = on;
    subjects.reset();
    norms.reset();
    subjects = std::move(store::Connection::open(dir, store::schema::file::Subjects).value());
    norms = std::move(store::Connection::open(dir, store::schema::file::Norms).value());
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
  for (int child = 1; child <= PageChildren; ++child)
    records.push_back(administration::AnswerRecord::load(*r.subjects, QString::number(child * PageStride)).value());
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

// The same commits as BM_PageCommit, by libpq, the triggers off. With an entry, the statement also
// moves the bare trail's head row and appends to its table, the hash over the same parts as the
// server's: the least a chained entry of a change can cost.
void BM_BareCommit(benchmark::State &state) {
  Register &r = reg();
  r.setAudit(false);
  // By the row's key, as the program commits a page.
  static const std::vector<std::string> ids = [&r] {
    std::vector<std::string> out;
    const std::string sql = "SELECT \"ID\" FROM \"Answer\" WHERE \"Code\" IN (SELECT (i * " +
                            std::to_string(PageStride) + ")::text FROM generate_series(1, " +
                            std::to_string(PageChildren) + ") i) ORDER BY \"Code\"::int";
    PGresult *res = PQexec(r.server->raw(), sql.c_str());
    for (int i = 0; i < PQntuples(res); ++i)
      out.emplace_back(PQgetvalue(res, i, 0));
    PQclear(res);
    if (out.size() != size_t(PageChildren))
      qFatal("the bare commit's rows are missing");
    return out;
  }();
  const std::string update = R"(UPDATE "Answer" SET "7" = ? WHERE "ID" = ?)";
  const std::string chained =
      R"(WITH u AS (UPDATE "Answer" SET "7" = ? WHERE "ID" = ? RETURNING "Code"), )"
      R"(v AS (SELECT clock_timestamp() AS t), )"
      R"(h AS (UPDATE bench_head o SET seq = o.seq + 1, hash = encode(sha256(convert_to()"
      R"(vorp_audit_part((o.seq + 1)::text) || vorp_audit_part(to_char(v.t AT TIME ZONE 'UTC', )"
      R"('YYYY-MM-DD"T"HH24:MI:SS.US"Z"')) || vorp_audit_part(session_user::text) || )"
      R"(vorp_audit_part('local') || vorp_audit_part('answers') || vorp_audit_part(u."Code") || )"
      R"(vorp_audit_part('7') || vorp_audit_part(o.hash), 'UTF8')), 'hex') FROM u, v WHERE o.one )"
      R"(RETURNING o.seq, o.hash) )"
      R"(INSERT INTO bench_trail SELECT h.seq, v.t, session_user, 'local', 'answers', u."Code", '7', h.hash )"
      R"(FROM h, u, v)";
  const std::string &sql = state.range(0) != 0 ? chained : update;
  int round = 0;
  for (auto _ : state) {
    const std::string &id = ids[round % ids.size()];
    r.server->rows(sql, {std::to_string(++round / int(ids.size()) % 3), id});
  }
}
BENCHMARK(BM_BareCommit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The statements behind opening a profile as the program sends them (the norms' change counter
// before and after, the child's particulars, then the child's record read by the function that
// records the view, or the particulars and answers alone), one round trip each.
void BM_BareProfile(benchmark::State &state) {
  Register &r = reg();
  const bool record = state.range(0) != 0;
  r.setAudit(record);
  const std::string code = Probe.toStdString();
  for (auto _ : state) {
    r.server->rows(R"(SELECT n FROM "vorp_table_changes" WHERE table_name = ?)", {"TTT"});
    r.server->rows(R"(SELECT * FROM "IDE" WHERE "Code" = ?)", {code});
    if (record) {
      r.server->rows("SELECT vorp_table, vorp_row::text FROM vorp_view(?, ?)", {"view of profile", code});
    } else {
      r.server->rows(R"(SELECT * FROM "IDE" WHERE "Code" = ?)", {code});
      r.server->rows(R"(SELECT * FROM "Answer" WHERE "Code" = ?)", {code});
    }
    r.server->rows(R"(SELECT n FROM "vorp_table_changes" WHERE table_name = ?)", {"TTT"});
  }
}
BENCHMARK(BM_BareProfile)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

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
  for (const auto &[name, what] :
       {std::pair{"BM_PageCommit", "a page commit with the audit / without"},
        std::pair{"BM_OpenProfile", "opening a profile with the audit / without"},
        std::pair{"BM_BareCommit", "the floor: an update with a chained entry / without (libpq, no trigger)"},
        std::pair{"BM_BareProfile", "the floor: a profile's reads with the view recorded / without (libpq)"}}) {
    const double with = reporter.secondsOf(std::string(name) + "/1"),
                 without = reporter.secondsOf(std::string(name) + "/0");
    if (with > 0 && without > 0)
      std::printf("%s: %.2fx (goal: at most 1.3x)\n", what, with / without);
  }
  benchmark::Shutdown();
  return 0;
}
