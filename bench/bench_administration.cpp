// bench_administration: what a parent's page change costs on a register of 100,000 subjects.
//   BM_BareUpdate      one single-row UPDATE of every answer field through the SQLite C interface,
//                      prepared once (the baseline)
//   BM_Commit          the administration's commit of a full Answer row (all 120 answer fields changed)
//   BM_PageChange      one choice and "بعدي" in the administration window, commit included
// The figure is the ratio BM_Commit / BM_BareUpdate, printed at the end (goal: at most 3).
// With VORP_BENCH_PG set, the register is on that PostgreSQL server and the baseline is the same
// UPDATE through libpq, prepared once (see BenchServer.h).

#include "administration/AnswerRecord.h"
#include "administration/ui/AdministrationWindow.h"
#include "shell/ui/Application.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"

#include "BenchServer.h"
#include "TimesReporter.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vorp;

namespace {
// Fills a register of 100,000 subjects once, either through the SQLite C interface into the
// program's files or on the server through generate_series, then times three ways of writing the
// Answer row of the middle subject. reg() builds the register lazily and shares it among the
// benchmarks. main calls it before any benchmark runs, so the filling is timed by none of them.
// BM_BareUpdate builds one UPDATE of every answer field by row ID, BM_Commit goes through
// AnswerRecord, and BM_PageChange drives the administration window. TimesReporter keeps each
// benchmark's seconds per iteration, and main prints the commit's ratio to the bare update.
constexpr int Subjects = 100000;
const QString Probe = QStringLiteral("50000"); // a subject in the middle of the register

struct Register {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  std::unique_ptr<store::Connection> conn;
  sqlite3 *raw = nullptr; // the same register through the SQLite C interface
  QStringList fields;     // every answer field the windows write
  bench::BenchServer *server = bench::BenchServer::fromEnvironment();

  Register() {
    if (server)
      dir = dir.withServer(server->url());
    if (!store::ensureDataFiles(dir))
      qFatal("cannot create the data files");
    // The order of this list is the order of the `?` marks in BM_BareUpdate, with the row's ID
    // bound last at position fields.size() + 1.
    for (int i = 1; i <= store::schema::ItemCount; ++i)
      fields << store::schema::answerField(i);
    for (auto s : store::schema::Item56SubFields)
      fields << QLatin1String(s);
    fields << QLatin1String(store::schema::field::Item56Description);
    // The connection is opened only after the server has the rows. raw stays nullptr on this path,
    // and sqlite3_close on a null handle does nothing.
    if (server) {
      // The same rows as below, made by the server itself.
      server->exec(R"(INSERT INTO "IDE" ("Code","FName","LName","Jens","Sen","Tahsil")
                      SELECT i::text, 'نام', 'خانواده', 'پسر', (6 + i % 12)::text, 'سوم'
                      FROM generate_series(1, 100000) AS i ORDER BY i)");
      server->exec(R"(INSERT INTO "Answer" ("Code","1","2","3")
                      SELECT i::text, (i % 3)::text, ((i + 1) % 3)::text, ((i + 2) % 3)::text
                      FROM generate_series(1, 100000) AS i ORDER BY i)");
      server->exec("ANALYZE");
      conn = std::move(store::Connection::open(dir, store::schema::file::Subjects).value());
      return;
    }
    conn = std::move(store::Connection::open(dir, store::schema::file::Subjects).value());
    if (sqlite3_open_v2(qPrintable(dir.file(store::schema::file::Subjects)), &raw, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
      qFatal("cannot open the register with SQLite");
    // One transaction around all 200,000 inserts; without it each insert would commit on its own.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ide = nullptr, *answer = nullptr;
    sqlite3_prepare_v2(raw, R"(INSERT INTO "IDE" ("Code","FName","LName","Jens","Sen","Tahsil") VALUES (?,?,?,?,?,?))",
                       -1, &ide, nullptr);
    sqlite3_prepare_v2(raw, R"(INSERT INTO "Answer" ("Code","1","2","3") VALUES (?,?,?,?))", -1, &answer, nullptr);
    for (int i = 1; i <= Subjects; ++i) {
      const QByteArray code = QByteArray::number(i);
      const QByteArray ideValues[] = {code, "نام", "خانواده", "پسر", QByteArray::number(6 + i % 12), "سوم"};
      for (int k = 0; k < 6; ++k)
        sqlite3_bind_text(ide, k + 1, ideValues[k].constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(answer, 1, code.constData(), -1, SQLITE_TRANSIENT);
      for (int k = 0; k < 3; ++k)
        sqlite3_bind_text(answer, k + 2, QByteArray::number((i + k) % 3).constData(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(ide) != SQLITE_DONE || sqlite3_step(answer) != SQLITE_DONE)
        qFatal("cannot fill the register");
      sqlite3_reset(ide);
      sqlite3_reset(answer);
    }
    sqlite3_finalize(ide);
    sqlite3_finalize(answer);
    if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      qFatal("cannot fill the register");
  }
  ~Register() { sqlite3_close(raw); }
};

Register &reg() {
  static Register r;
  return r;
}

void BM_BareUpdate(benchmark::State &state) {
  Register &r = reg();
  // The update targets the probe's row by its ID, found once through its code outside the timed
  // loop.
  const qint64 id = store::rowId(store::firstByCode(*r.conn, store::schema::table::Answer, Probe)->value());
  QStringList sets;
  // With fields a and b this gives: UPDATE "Answer" SET "a" = ?,"b" = ? WHERE "ID" = ?.
  for (const QString &f : r.fields)
    sets << QLatin1Char('"') + f + QStringLiteral("\" = ?");
  const QByteArray sql =
      (QStringLiteral("UPDATE \"Answer\" SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE \"ID\" = ?"))
          .toUtf8();
  if (r.server) {
    int round = 0;
    // The last value is the ID. rows() prepares the statement on its first call and keys it by the
    // SQL text, so later rounds only execute it.
    std::vector<std::string> values(r.fields.size() + 1);
    values.back() = std::to_string(id);
    for (auto _ : state) {
      // ++round % 3 cycles 1, 2, 0, so every field differs from the previous round's value and
      // each round really writes.
      std::fill(values.begin(), values.end() - 1, std::to_string(++round % 3));
      r.server->rows(sql.toStdString(), values);
    }
    return;
  }
  sqlite3_stmt *q = nullptr;
  if (sqlite3_prepare_v2(r.raw, sql.constData(), -1, &q, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot prepare the bare update");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    const QByteArray v = QByteArray::number(++round % 3);
    for (int i = 0; i < r.fields.size(); ++i)
      sqlite3_bind_text(q, i + 1, v.constData(), static_cast<int>(v.size()), SQLITE_STATIC);
    sqlite3_bind_int64(q, static_cast<int>(r.fields.size()) + 1, id);
    if (sqlite3_step(q) != SQLITE_DONE)
      state.SkipWithError("bare update failed");
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
}
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMicrosecond);

void BM_Commit(benchmark::State &state) {
  Register &r = reg();
  // The record is loaded once. Each round then sets every field to a value it did not hold in the
  // previous round, so every commit carries all fields changed.
  auto record = administration::AnswerRecord::load(*r.conn, Probe).value();
  int round = 0;
  for (auto _ : state) {
    const QString v = QString::number(++round % 3);
    for (const QString &f : r.fields)
      record.setValue(f, v);
    if (!record.commit(*r.conn))
      state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMicrosecond);

void BM_PageChange(benchmark::State &state) {
  Register &r = reg();
  const store::Row subject = store::firstByCode(*r.conn, store::schema::table::Subject, Probe)->value();
  auto made = administration::ui::AdministrationWindow::create(nullptr, r.dir, subject);
  if (!made) {
    state.SkipWithError("cannot open the administration window");
    return;
  }
  std::unique_ptr<administration::ui::AdministrationWindow> w(*made);
  // Without this, close() at the end would delete the window that the unique_ptr also deletes.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->begin();
  auto *box = w->findChild<QLineEdit *>(QStringLiteral("itemNumber"));
  auto *next = w->findChild<QPushButton *>(QStringLiteral("next"));
  int round = 0;
  for (auto _ : state) {
    if (w->shownItem() == 55 || w->shownItem() >= 112)
      box->setText(QStringLiteral("1"));
    // The chosen button cycles choice1, choice2, choice0.
    w->findChild<QRadioButton *>(QStringLiteral("choice%1").arg(++round % 3))->click();
    next->click();
    // Lets the work queued by the clicks run inside the timed iteration, instead of piling up for
    // later rounds.
    QApplication::processEvents();
  }
  w->close();
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the ratio.
} // namespace

int main(int argc, char **argv) {
  // Falls back to the offscreen platform so the window can be made without a display; a platform
  // already set is kept.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  shell::ui::setupApplication(app);
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "filling a register of %d subjects%s...\n", Subjects,
               bench::BenchServer::fromEnvironment() ? " on the server" : "");
  // The register is filled here, before any benchmark starts its clock.
  reg();
  vorp::bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names are looked up exactly. The ratio is printed only when both benchmarks ran, e.g. 300
  // µs over 120 µs gives 2.50x.
  const auto bare = reporter.seconds.find("BM_BareUpdate");
  const auto commit = reporter.seconds.find("BM_Commit");
  if (bare != reporter.seconds.end() && commit != reporter.seconds.end() && bare->second > 0)
    std::printf("commit of a full Answer row / bare single-row update: %.2fx (goal: at most 3x)\n",
                commit->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
