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
