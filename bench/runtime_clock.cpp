/*
 * Times single calls to the runtime's clock, its random generator and its GUID maker, with the
 * standard library's Mersenne Twister as a yardstick. The three generator benchmarks start from
 * the same seed, and DoNotOptimize keeps the unused results from being discarded.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "net/runtime/Clock.h"
#include "net/Guid.h"
#include "net/runtime/Random.h"

namespace {

void BM_GetPreciseCurrentTimeMs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Net::GetPreciseCurrentTimeMs());
}
BENCHMARK(BM_GetPreciseCurrentTimeMs);

// Draws per second of the engine's locked generator beside the unlocked standard one.
void BM_CRandomNextUInt32(benchmark::State& state) {
  Net::CRandom random;
  random.InitializeSeed(5489);
  for (auto _ : state) benchmark::DoNotOptimize(random.NextUInt32());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CRandomNextUInt32);

void BM_StdMt19937(benchmark::State& state) {
  std::mt19937 random(5489);
  for (auto _ : state) benchmark::DoNotOptimize(random());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937);

void BM_CRandomNext(benchmark::State& state) {
  Net::CRandom random;
  random.InitializeSeed(5489);
  for (auto _ : state) benchmark::DoNotOptimize(random.Next(9));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CRandomNext);

void BM_RandomGuid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Net::Guid::RandomGuid());
  state.SetItemsProcessed(state.iterations());
}
// Runs with 1, 2 and 4 threads, so that contention between callers would show, and bases the rate
// on elapsed time.
BENCHMARK(BM_RandomGuid)->ThreadRange(1, 4)->UseRealTime();

}  // namespace
