#pragma once
// The usual console table, and each benchmark's wall-clock and CPU seconds per iteration by name,
// for the ratios the benchmark programs print after it.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vorp::bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> seconds, cpuSeconds;

  // The wall-clock seconds of a benchmark by its name (the run's name may carry its settings, such
  // as "/min_time:2.000"), or 0 when it did not run.
  double secondsOf(const std::string &name) const {
    for (const auto &[key, value] : seconds)
      if (key == name || key.rfind(name + "/", 0) == 0)
        return value;
    return 0.0;
  }

  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        cpuSeconds[run.benchmark_name()] = run.cpu_accumulated_time / double(run.iterations);
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace vorp::bench
