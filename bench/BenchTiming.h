#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// Timing helpers of the benchmarks that report latency percentiles beside a reference.
namespace test_support {

// The steady clock in microseconds.
inline double NowUs() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The value at fraction (0.5: the median) of the sorted values; values must not be empty.
inline double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// The p50 and p99 of the engine's and the reference's times, and their ratios, as counters.
inline void ReportLatencyPercentiles(benchmark::State& state, const std::vector<double>& engineUs,
                                     const std::vector<double>& rawUs) {
  const double engine50 = Percentile(engineUs, 0.5), engine99 = Percentile(engineUs, 0.99);
  const double raw50 = Percentile(rawUs, 0.5), raw99 = Percentile(rawUs, 0.99);
  state.counters["engine_p50_us"] = engine50;
  state.counters["engine_p99_us"] = engine99;
  state.counters["raw_p50_us"] = raw50;
  state.counters["raw_p99_us"] = raw99;
  state.counters["p50_ratio"] = engine50 / raw50;
  state.counters["p99_ratio"] = engine99 / raw99;
}

// The p50 and p99 of a further reference named name, and the engine's ratios to them.
inline void ReportReferencePercentiles(benchmark::State& state, const std::vector<double>& engineUs,
                                       const std::vector<double>& referenceUs,
                                       const std::string& name) {
  const double engine50 = Percentile(engineUs, 0.5), engine99 = Percentile(engineUs, 0.99);
  const double reference50 = Percentile(referenceUs, 0.5);
  const double reference99 = Percentile(referenceUs, 0.99);
  state.counters[name + "_p50_us"] = reference50;
  state.counters[name + "_p99_us"] = reference99;
  state.counters["p50_ratio_" + name] = engine50 / reference50;
  state.counters["p99_ratio_" + name] = engine99 / reference99;
}

}  // namespace test_support
