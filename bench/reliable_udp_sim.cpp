#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "devserver/ReliableUdpSimulation.h"

// Reliable UDP over the link simulator, for mixed two-way traffic and for a one-way bulk
// transfer: goodput, delivery latency (p50, p99) and resent frames per frame against loss, at 20
// and 100 ms round trips, each beside the lossless run of the same traffic in the same process
// (ratios lossy / lossless). Times are virtual; the benchmark's own time is the simulator's cost
// per run.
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

enum class Traffic {
  Mixed,  // 40 messages of 1 B to 64 KiB each way within 4 s, a tenth by the relay road
  Bulk,   // 1 MiB one way at once, in 16 KiB messages
};

std::vector<devserver::ScheduledMessage> Make(Traffic traffic, uint32_t seed) {
  if (traffic == Traffic::Mixed) return devserver::RandomTraffic(seed, 40, 4000, 10);
  std::vector<devserver::ScheduledMessage> messages(64);
  for (devserver::ScheduledMessage& message : messages) {
    message.bytes.assign(16384, static_cast<uint8_t>(seed));
  }
  return messages;
}

// The same traffic each time, over 1 MiB/s each way with 5 % duplication and 10 % reordering.
Figures Run(Traffic traffic, int32_t lossPercent, int64_t roundTripMs) {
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
    sim.Schedule(Make(traffic, seed));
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

const Figures& Lossless(Traffic traffic, int64_t roundTripMs) {
  static std::map<std::pair<Traffic, int64_t>, Figures> cache;
  const std::pair<Traffic, int64_t> key{traffic, roundTripMs};
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, Run(traffic, 0, roundTripMs)).first;
  return found->second;
}

void Measure(benchmark::State& state, Traffic traffic) {
  const int32_t loss = static_cast<int32_t>(state.range(0));
  const int64_t rtt = state.range(1);
  const Figures& reference = Lossless(traffic, rtt);
  Figures figures;
  for (auto _ : state) {
    figures = Run(traffic, loss, rtt);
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

void BM_ReliableUdpMixedTraffic(benchmark::State& state) { Measure(state, Traffic::Mixed); }
void BM_ReliableUdpBulkTransfer(benchmark::State& state) { Measure(state, Traffic::Bulk); }

BENCHMARK(BM_ReliableUdpMixedTraffic)
    ->ArgNames({"loss_pct", "rtt_ms"})
    ->ArgsProduct({{0, 1, 5, 10, 20}, {20, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReliableUdpBulkTransfer)
    ->ArgNames({"loss_pct", "rtt_ms"})
    ->ArgsProduct({{0, 1, 5, 10, 20}, {20, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
