// The console report of Google Benchmark, keeping each measurement's CPU seconds (the median
// when repetitions give one) for a table of ratios printed after it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace tamsel::bench {

class CpuSecondsReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Seconds& entry = seconds_[run.run_name.function_name];
      if (entry.from_median && !median) continue;
      entry.value = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      entry.from_median = median;
    }
  }

 protected:
  // CPU time, since on a shared machine the wall clock also counts other people's work; none
  // for a measurement that did not run.
  std::optional<double> CpuSeconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end()) return std::nullopt;
    return found->second.value;
  }

 private:
  struct Seconds {
    double value = 0;
    bool from_median = false;
  };
  std::map<std::string, Seconds> seconds_;
};

}  // namespace tamsel::bench
