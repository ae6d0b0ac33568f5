// A child followed over time on a register of 100,000 subjects: the history window's data (every
// administration of one child read and profiled) and the progress profile (the same, then both
// charts painted) for a child with 20 administrations, each beside the bare read of that child's
// rows through the SQLite C interface (its IDE, Answer and Activity rows and its rows of the
// Administration table, prepared, stepped and finalized); the ratios are printed at the end.
// The bare read looks nothing up in the norms and scores nothing: it is the floor any program must
// pay to have the rows at all.
//   bench_history [--benchmark_filter=...]

#include "profiles/History.h"
#include "profiles/ProfileChart.h"
#include "reports/ui/HistoryWindow.h"
#include "scoring/Scales.h"
#include "shell/ui/Application.h"
#include "store/Administrations.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"

#include "TimesReporter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace vorp;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
constexpr int kSubjects = 100000;
constexpr int kAdministrations = 20;
const QString kChild = QStringLiteral("50000");

// An answer that changes with the item and the administration, so that the twenty profiles differ.
QString answerOf(int item, int administration) { return QString::number((item * 7 + administration * 3) % 3); }

struct Register {
  QTemporaryDir tmp;
  std::unique_ptr<ProgramDir> dir;
  std::unique_ptr<store::Connection> subjects, norms;
  sqlite3 *raw = nullptr;

  Register() {
    dir = std::make_unique<ProgramDir>(tmp.path());
    if (!store::ensureDataFiles(*dir))
      qFatal("cannot create the data files");
    subjects = std::move(store::Connection::open(*dir, store::schema::file::Subjects).value());
    norms = std::move(store::Connection::open(*dir, store::schema::file::Norms).value());
    {
      store::Transaction tx(*subjects);
      for (int i = 1; i <= kSubjects; ++i) {
        const QString code = QString::number(i);
        store::Row row{{f::Code, code},
                       {f::FirstName, QStringLiteral("نام%1").arg(i % 2500)},
                       {f::LastName, QStringLiteral("خانواده%1").arg(i % 7919)},
                       {f::Age, QString::number(6 + i % 12)},
                       {f::Sex, i % 2 ? "پسر" : "دختر"},
                       {f::InformantRelation, "مادر"},
                       {f::CompletionDate, "1400/01/10"},
                       {f::RegistrationTime, "10:00:00"}};
        if (!store::insertRow(*subjects, t::Subject, row) ||
            !store::insertRow(*subjects, t::Answer, {{f::Code, code}}) ||
            !store::insertRow(*subjects, t::Activity, {{f::Code, code}}))
          qFatal("cannot fill the register");
      }
      if (!tx.commit())
        qFatal("cannot commit the register");
    }
    store::Row first;
    int item = 0;
    for (const QString &field : scoring::problemItemFields())
      first.insert(field, answerOf(++item, 0));
    if (!store::updateByCode(*subjects, t::Answer, kChild, first))
      qFatal("cannot answer for the child");
    // The child's nineteen later administrations, every three months, the mother and the father in turn.
    for (int a = 1; a < kAdministrations; ++a) {
      store::NewAdministration fresh;
      fresh.entry = store::EntryRoute::Sheet;
      fresh.date = QStringLiteral("%1/%2/10").arg(1400 + (a * 3) / 12).arg(1 + (a * 3) % 12, 2, 10, QLatin1Char('0'));
      fresh.time = QStringLiteral("10:00:00");
      fresh.relation = a % 2 ? QStringLiteral("پدر") : QStringLiteral("مادر");
      item = 0;
      for (const QString &field : scoring::problemItemFields())
        fresh.answers.insert(field, answerOf(++item, a));
      if (!store::beginAdministration(*subjects, kChild, fresh))
        qFatal("cannot add an administration");
    }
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

int bareRows(const char *sql) {
  sqlite3_stmt *st = nullptr;
  sqlite3_prepare_v2(reg().raw, sql, -1, &st, nullptr);
  const QByteArray code = kChild.toUtf8();
  sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c)
      benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}

// The child's rows, as the history reads them.
int bareRead() {
  return bareRows(R"(SELECT * FROM "IDE" WHERE "Code" = ?)") + bareRows(R"(SELECT * FROM "Answer" WHERE "Code" = ?)") +
         bareRows(R"(SELECT * FROM "Activity" WHERE "Code" = ?)") +
         bareRows(R"(SELECT * FROM "Administration" WHERE "Code" = ?)");
}

Result<QList<profiles::HistoryEntry>> history() {
  return profiles::historyOf(*reg().subjects, *reg().norms, true, kChild);
}

void HistoryData(benchmark::State &s) {
  for (auto _ : s) {
    auto h = history();
    if (!h || h->size() != kAdministrations)
      s.SkipWithError("the history was not read whole");
    benchmark::DoNotOptimize(h);
  }
}
void HistoryData_Bare(benchmark::State &s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(bareRead());
}

// The last four administrations on both charts, painted at the window's size.
void ProgressProfile(benchmark::State &s) {
  for (auto _ : s) {
    auto h = history();
    if (!h)
      s.SkipWithError("the history was not read");
    const QList<profiles::HistoryEntry> last = h->mid(h->size() - profiles::MaxProgressLines);
    for (profiles::ProfileKind kind : {profiles::ProfileKind::Syndrome, profiles::ProfileKind::Dsm}) {
      const QList<profiles::ProgressLine> lines = profiles::progressLines(last, kind);
      const QSize size = profiles::progressSize(kind, int(lines.size())) / 15;
      QImage image(size, QImage::Format_RGB32);
      QPainter p(&image);
      profiles::paintProgressInto(p, kind, lines, true, QRectF(QPointF(0, 0), QSizeF(size)), false);
    }
  }
}
void ProgressProfile_Bare(benchmark::State &s) { HistoryData_Bare(s); }

// The whole window as a clinician opens it: made, read, filled.
void HistoryWindowOpen(benchmark::State &s) {
  vorp::ui::AppContext ctx;
  ctx.dir = *reg().dir;
  for (auto _ : s) {
    reports::ui::HistoryWindow w(ctx, kChild);
    if (!w.reload() || w.table()->rowCount() != kAdministrations)
      s.SkipWithError("the window did not fill");
  }
}

BENCHMARK(HistoryData)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryData_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgressProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgressProfile_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryWindowOpen)->Unit(benchmark::kMillisecond);

// Wall-clock and processor time side by side: on a machine shared with other work the wall clock
// also counts the waits for a core, the processor time only this program's own work.
class RatioReporter : public vorp::bench::TimesReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-18s %10s %10s %7s %10s %10s %7s\n", "operation", "ours (ms)", "bare (ms)", "ratio", "ours cpu",
                "bare cpu", "ratio");
    for (const char *op : {"HistoryData", "ProgressProfile"}) {
      const std::string bare = std::string(op) + "_Bare";
      const double ours = secondsOf(op), base = secondsOf(bare);
      const double oursCpu = cpuSeconds[op], baseCpu = cpuSeconds[bare];
      if (ours > 0 && base > 0 && oursCpu > 0 && baseCpu > 0)
        std::printf("%-18s %10.3f %10.3f %6.1fx %10.3f %10.3f %6.1fx\n", op, ours * 1e3, base * 1e3, ours / base,
                    oursCpu * 1e3, baseCpu * 1e3, oursCpu / baseCpu);
    }
    if (const double w = secondsOf("HistoryWindowOpen"); w > 0)
      std::printf("%-18s %10.3f ms (processor %.3f ms)\n", "HistoryWindowOpen", w * 1e3,
                  cpuSeconds["HistoryWindowOpen"] * 1e3);
  }
};
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  shell::ui::setupApplication(app);
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "filling a register of %d subjects, one with %d administrations...\n", kSubjects,
               kAdministrations);
  reg();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
