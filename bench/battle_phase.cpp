#include <benchmark/benchmark.h>

#include <random>

#include "battle/RandomGenerator.h"
#include "devserver/SyntheticBattle.h"

namespace {

// One phase of 9 against 9 units with buffs, set-up excluded; items are action nodes, so the
// rate is action nodes per second.
void BM_BattlePhase9v9(benchmark::State& state) {
  CDataFileLoader loader;
  if (!battle_test::SyntheticTables().LoadInto(loader)) {
    state.SkipWithError("synthetic tables did not load");
    return;
  }
  int64_t nodes = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    battle_test::CalculatorProbe battle;
    battle_test::SetUpSyntheticBattle(battle, &loader, seed++, 1, 9, true);
    battle.TakeNodes();  // the set-up's nodes are not part of the phase
    state.ResumeTiming();
    battle_test::PlaySyntheticPhases(battle, 1, [&](const _sBattleActionNode& node) {
      benchmark::DoNotOptimize(node.Data[0]);
      ++nodes;
    });
  }
  state.SetItemsProcessed(nodes);
}
BENCHMARK(BM_BattlePhase9v9);

void BM_Well512aDraw(benchmark::State& state) {
  CRandomGenerator generator;
  generator.SetRandSeed(5489);
  for (auto _ : state) benchmark::DoNotOptimize(generator.GetValue());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Well512aDraw);

void BM_StdMt19937Draw(benchmark::State& state) {
  std::mt19937 generator(5489);
  for (auto _ : state) benchmark::DoNotOptimize(generator());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937Draw);

}  // namespace
