// The reports of one subject, against writing the finished bytes to a file in the same run:
//   BM_PlainWrite      baseline: the finished .docx written to a file (QSaveFile), nothing else
//   BM_WordExport      the Word export as the window runs it: .docx built and written, .bmp written
//   BM_DataReportPdf   the printed profile as a PDF, written
//   BM_TemplatePdf     the template report as a PDF (template read, filled, painted), written
// and the parts, to see what dominates: the hand-over read from the program directory, the profile
// painted into the document's picture, that picture encoded as PNG, the package zipped in memory.
// "ratio" is each median against the baseline's.

#include "profiles/ReportSource.h"
#include "reports/DataReport.h"
#include "reports/Docx.h"
#include "reports/Page.h"
#include "reports/TemplateReport.h"
#include "reports/WordReport.h"
#include "store/DataFiles.h"
#include "store/DemoData.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vorp;
using namespace vorp::reports;

namespace {

struct Fixture {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  ProfileOutput profile;
  store::clinic::Header clinic;
  QByteArray docx;
  bool ok = false;
  Fixture() {
    if (!store::ensureDataFiles(dir) || !store::addDemoSubjects(dir))
      return;
    auto p = profileOutputFor(dir, QStringLiteral("1"), ProfileKind::Syndrome);
    if (!p)
      return;
    profile = *p;
    profile.interpretation = QStringLiteral("A line of the stored interpretation\r\n").repeated(21);
    clinic = store::clinic::load(dir);
    docx = docx::build(wordDocument(profile, QDateTime::currentDateTime())).valueOr(QByteArray());
    ok = !docx.isEmpty();
  }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double g_baseline = 0;

// Runs `step` timed by hand and reports its median and its ratio to the baseline.
template <class F> void timed(benchmark::State &state, F step, bool baseline = false) {
  if (!fixture().ok) {
    state.SkipWithError("the demonstration subject could not be profiled");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    if (!step()) {
      state.SkipWithError("the step failed");
      return;
    }
    const double s = t.nsecsElapsed() / 1e9;
    times.push_back(s * 1000);
    state.SetIterationTime(s);
  }
  state.counters["median_ms"] = median(times);
  if (baseline)
    g_baseline = median(times);
  else if (g_baseline > 0)
    state.counters["ratio"] = median(times) / g_baseline;
}

void BM_PlainWrite(benchmark::State &state) {
  timed(
      state, [] { return page::writeFile(fixture().dir.file(QStringLiteral("plain.bin")), fixture().docx).ok(); },
      true);
}

void BM_WordExport(benchmark::State &state) {
  timed(state, [] {
    const WordFiles f = wordFiles(fixture().dir, ProfileKind::Syndrome);
    return writeWordReport(fixture().profile, f.document, f.picture, QDateTime::currentDateTime()).ok();
  });
  state.counters["docx_kB"] = fixture().docx.size() / 1024.0;
}

void BM_DataReportPdf(benchmark::State &state) {
  timed(state, [] {
    auto pdf = dataReportPdf(fixture().profile, fixture().clinic);
    return pdf && page::writeFile(fixture().dir.file(QStringLiteral("profile.pdf")), *pdf).ok();
  });
}

void BM_TemplatePdf(benchmark::State &state) {
  timed(state, [] {
    auto report = prepareTemplateReport(fixture().dir, fixture().profile);
    if (!report)
      return false;
    auto pdf = templateReportPdf(*report, fixture().profile);
    return pdf && page::writeFile(fixture().dir.file(QStringLiteral("report.pdf")), *pdf).ok();
  });
}

void BM_PartHandOver(benchmark::State &state) {
  timed(state, [] { return profileOutputFor(fixture().dir, QStringLiteral("1"), ProfileKind::Syndrome).ok(); });
}

void BM_PartPictureRender(benchmark::State &state) {
  timed(state, [] { return !page::renderProfile(fixture().profile, 2.0).isNull(); });
}

void BM_PartPictureToPng(benchmark::State &state) {
  static const QImage picture = page::renderProfile(fixture().profile, 2.0);
  timed(state, [] {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    return picture.save(&b, "PNG");
  });
}

void BM_PartDocxBuild(benchmark::State &state) {
  timed(state, [] { return docx::build(wordDocument(fixture().profile, QDateTime::currentDateTime())).ok(); });
}

} // namespace

BENCHMARK(BM_PlainWrite)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordExport)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataReportPdf)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplatePdf)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartHandOver)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartPictureRender)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartPictureToPng)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartDocxBuild)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
