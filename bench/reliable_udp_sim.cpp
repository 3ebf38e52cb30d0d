#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "devserver/ReliableUdpSimulation.h"

// Reliable UDP over the link simulator: goodput, delivery latency (p50, p99) and resent frames
// per frame against loss, at 20 and 100 ms round trips, each beside the lossless run of the same
// traffic in the same process (ratios lossy / lossless). Times are virtual; the benchmark's own
// time is the simulator's cost per run.
namespace {

constexpr uint32_t kSeeds[] = {7, 8, 9};

struct Figures {
  double goodputKiBps = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  double resentPerFrame = 0;
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// The same traffic each time: 40 messages of 1 B to 64 KiB each way within 4 s, a tenth of them
// by the relay road, over 1 MiB/s each way with 5 % duplication and 10 % reordering.
Figures Run(int32_t lossPercent, int64_t roundTripMs) {
  std::vector<double> latencies;
  double bytes = 0, spanMs = 0, resent = 0, frames = 0;
  for (const uint32_t seed : kSeeds) {
    devserver::ReliableUdpSimulationConfig config;
    config.link.seed = seed;
    for (devserver::LinkDirection& way : config.link.directions) {
      way.lossPercent = lossPercent;
      way.duplicatePercent = 5;
      way.reorderPercent = 10;
      way.reorderExtraDelayMs = roundTripMs / 2;
      way.delayMs = roundTripMs / 2;
      way.bandwidthBytesPerSecond = 1 << 20;
    }
    config.link.relayDelayMs = roundTripMs / 4;
    config.recentPingMs = static_cast<int32_t>(roundTripMs);
    devserver::ReliableUdpSimulation sim(config);
    sim.Schedule(devserver::RandomTraffic(seed, 40, 4000, 10));
    if (!sim.RunUntilDelivered(600000)) return {};
    int64_t lastMs = 0;
    for (int from = 0; from < 2; ++from) {
      const auto& sentAt = sim.SentAtMs(from);
      const auto& deliveredAt = sim.Peer(1 - from).DeliveredAtMs();
      for (size_t i = 0; i < sentAt.size(); ++i) {
        latencies.push_back(static_cast<double>(deliveredAt[i] - sentAt[i]));
        bytes += static_cast<double>(sim.Sent(from)[i].size());
        lastMs = std::max(lastMs, deliveredAt[i]);
      }
      Net::ReliableUdpHostStats stats;
      sim.Peer(from).Channel().GetHost()->GetStats(stats);
      resent += stats.totalResendCount;
      frames += stats.totalFirstSendCount;
    }
    spanMs += static_cast<double>(lastMs);
  }
  return {bytes / 1024 / (spanMs / 1000), Percentile(latencies, 0.5), Percentile(latencies, 0.99),
          frames > 0 ? resent / frames : 0};
}

const Figures& Lossless(int64_t roundTripMs) {
  static std::map<int64_t, Figures> cache;
  auto found = cache.find(roundTripMs);
  if (found == cache.end()) found = cache.emplace(roundTripMs, Run(0, roundTripMs)).first;
  return found->second;
}

void BM_ReliableUdpOverLossyLink(benchmark::State& state) {
  const int32_t loss = static_cast<int32_t>(state.range(0));
  const int64_t rtt = state.range(1);
  const Figures& reference = Lossless(rtt);
  Figures figures;
  for (auto _ : state) {
    figures = Run(loss, rtt);
    benchmark::DoNotOptimize(figures);
  }
  if (figures.goodputKiBps == 0) {
    state.SkipWithError("not everything was delivered");
    return;
  }
  state.counters["goodput_KiBps"] = figures.goodputKiBps;
  state.counters["goodput_ratio"] = figures.goodputKiBps / reference.goodputKiBps;
  state.counters["p50_ms"] = figures.p50Ms;
  state.counters["p50_ratio"] = figures.p50Ms / reference.p50Ms;
  state.counters["p99_ms"] = figures.p99Ms;
  state.counters["p99_ratio"] = figures.p99Ms / reference.p99Ms;
  state.counters["resent_per_frame"] = figures.resentPerFrame;
}

BENCHMARK(BM_ReliableUdpOverLossyLink)
    ->ArgNames({"loss_pct", "rtt_ms"})
    ->ArgsProduct({{0, 1, 5, 10, 20}, {20, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
