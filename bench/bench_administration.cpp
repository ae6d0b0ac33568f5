// bench_administration: what a parent's page change costs on a register of 100,000 subjects.
//   BM_BareUpdate      one prepared single-row UPDATE of every answer field (the baseline)
//   BM_Commit          the administration's commit of a full Answer row (all 120 answer fields changed)
//   BM_PageChange      one choice and "بعدي" in the administration window, commit included
// The figure is the ratio BM_Commit / BM_BareUpdate, printed at the end (goal: at most 3).

#include "administration/AnswerRecord.h"
#include "administration/ui/AdministrationWindow.h"
#include "shell/ui/Application.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "TimesReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace vorp;

namespace {
constexpr int Subjects = 100000;
const QString Probe = QStringLiteral("50000"); // a subject in the middle of the register

struct Register {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  std::unique_ptr<store::Connection> conn;
  QStringList fields; // every answer field the windows write

  Register() {
    if (!store::ensureDataFiles(dir))
      qFatal("cannot create the data files");
    conn = std::move(store::Connection::open(dir, schema::file::Subjects).value());
    for (int i = 1; i <= schema::ItemCount; ++i)
      fields << schema::answerField(i);
    for (auto s : schema::Item56SubFields)
      fields << QLatin1String(s);
    fields << QLatin1String(schema::field::Item56Description);
    store::Transaction tx(*conn);
    QSqlQuery ide(conn->db()), answer(conn->db());
    ide.prepare(R"(INSERT INTO "IDE" ("Code","FName","LName","Jens","Sen","Tahsil") VALUES (?,?,?,?,?,?))");
    answer.prepare(R"(INSERT INTO "Answer" ("Code","1","2","3") VALUES (?,?,?,?))");
    for (int i = 1; i <= Subjects; ++i) {
      const QString code = QString::number(i);
      for (const QVariant &v : {QVariant(code), QVariant("نام"), QVariant("خانواده"), QVariant("پسر"),
                                QVariant(QString::number(6 + i % 12)), QVariant("سوم")})
        ide.addBindValue(v);
      answer.addBindValue(code);
      for (int k = 0; k < 3; ++k)
        answer.addBindValue(QString::number((i + k) % 3));
      if (!ide.exec() || !answer.exec())
        qFatal("cannot fill the register");
    }
    if (!tx.commit())
      qFatal("cannot fill the register");
  }
};

Register &reg() {
  static Register r;
  return r;
}

void BM_BareUpdate(benchmark::State &state) {
  Register &r = reg();
  const qint64 id = store::rowId(store::firstByCode(*r.conn, schema::table::Answer, Probe)->value());
  QStringList sets;
  for (const QString &f : r.fields)
    sets << QLatin1Char('"') + f + QStringLiteral("\" = ?");
  QSqlQuery q(r.conn->db());
  q.prepare(QStringLiteral("UPDATE \"Answer\" SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE \"ID\" = ?"));
  int round = 0;
  for (auto _ : state) {
    const QString v = QString::number(++round % 3);
    for (int i = 0; i < r.fields.size(); ++i)
      q.bindValue(i, v);
    q.bindValue(r.fields.size(), id);
    if (!q.exec())
      state.SkipWithError("bare update failed");
  }
}
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMicrosecond);

void BM_Commit(benchmark::State &state) {
  Register &r = reg();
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
  const store::Row subject = store::firstByCode(*r.conn, schema::table::IDE, Probe)->value();
  auto made = administration::ui::AdministrationWindow::create(nullptr, r.dir, subject);
  if (!made) {
    state.SkipWithError("cannot open the administration window");
    return;
  }
  std::unique_ptr<administration::ui::AdministrationWindow> w(*made);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->begin();
  auto *box = w->findChild<QLineEdit *>(QStringLiteral("itemNumber"));
  auto *next = w->findChild<QPushButton *>(QStringLiteral("next"));
  int round = 0;
  for (auto _ : state) {
    if (w->shownItem() == 55 || w->shownItem() >= 112)
      box->setText(QStringLiteral("1"));
    w->findChild<QRadioButton *>(QStringLiteral("choice%1").arg(++round % 3))->click();
    next->click();
    QApplication::processEvents();
  }
  w->close();
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the ratio.
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ui::setupApplication(app);
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "filling a register of %d subjects...\n", Subjects);
  reg();
  vorp::bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bare = reporter.seconds.find("BM_BareUpdate");
  const auto commit = reporter.seconds.find("BM_Commit");
  if (bare != reporter.seconds.end() && commit != reporter.seconds.end() && bare->second > 0)
    std::printf("commit of a full Answer row / bare single-row update: %.2fx (goal: at most 3x)\n",
                commit->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
