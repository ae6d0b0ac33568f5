// Process start to main window painted, against a bare Qt window painted by a minimal program in
// the same run. The figure is the ratio of the two medians ("ratio" counter of BM_MainWindow).

#include "base/Skins.h"
#include "store/DataFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
const QString kProbe = QStringLiteral(VORP_BIN_DIR "/bench/probe_shell");

double runOnce(const QStringList &args) {
  QProcess p;
  QElapsedTimer t;
  t.start();
  p.start(kProbe, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    return -1;
  return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<double> g_bare;

void BM_BareWindow(benchmark::State &state) {
  for (auto _ : state) {
    const double ms = runOnce({QStringLiteral("bare")});
    if (ms < 0) {
      state.SkipWithError("probe failed");
      return;
    }
    g_bare.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["median_ms"] = median(g_bare);
}

void BM_MainWindow(benchmark::State &state) {
  QTemporaryDir dir;
  // The data files exist, as on every start but the first.
  vorp::store::ensureDataFiles(vorp::ProgramDir(dir.path()));
  vorp::skins::ensureFiles(vorp::ProgramDir(dir.path()));
  std::vector<double> times;
  for (auto _ : state) {
    const double ms = runOnce({QStringLiteral("main"), dir.path()});
    if (ms < 0) {
      state.SkipWithError("probe failed");
      return;
    }
    times.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["median_ms"] = median(times);
  if (!g_bare.empty())
    state.counters["ratio"] = median(times) / median(g_bare);
}
} // namespace

BENCHMARK(BM_BareWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
