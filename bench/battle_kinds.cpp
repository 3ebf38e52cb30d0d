#include <benchmark/benchmark.h>

#include "devserver/BattleRunnerScenarios.h"

namespace {

using namespace battle_scenarios;

// A whole battle from its start information to its result, with the player's inputs answered
// from the script as the battle manager would; items are action nodes, so the rate is action
// nodes per second. Each iteration plays another seed.
template <class MakeBattle>
void PlayWholeBattles(benchmark::State& state, const battle_runner::BattleScript& script,
                      MakeBattle makeBattle) {
  int64_t nodes = 0;
  int64_t phases = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    auto battle = makeBattle(seed++);
    const battle_runner::BattleDigest digest = battle_runner::PlayBattle(*battle, script);
    benchmark::DoNotOptimize(digest.crc);
    nodes += int64_t(digest.nodes);
    phases += digest.phases;
  }
  state.SetItemsProcessed(nodes);
  state.counters["phases_per_battle"] =
      benchmark::Counter(double(phases) / double(state.iterations()));
}

class ScenarioData {
 public:
  ScenarioData() : m_loaded(LoadScenarioTables(m_loader)) {}
  bool Loaded() const { return m_loaded; }
  const CDataFileLoader& Loader() const { return m_loader; }
  const std::vector<_sDBUnitInfo> units = PlayerUnits();

 private:
  CDataFileLoader m_loader;
  bool m_loaded;
};

void BM_CampaignBattle(benchmark::State& state) {
  static const ScenarioData data;
  if (!data.Loaded()) {
    state.SkipWithError("scenario tables did not load");
    return;
  }
  const _sDBUnitInfo friendUnit = DBUnit(9001, 203, 40, 2);
  PlayWholeBattles(state, CampaignScript(data.units, friendUnit),
                   [](uint32_t seed) { return CampaignBattle(data.Loader(), data.units, seed); });
}
BENCHMARK(BM_CampaignBattle);

void BM_JointOperationBattle(benchmark::State& state) {
  static const ScenarioData data;
  if (!data.Loaded()) {
    state.SkipWithError("scenario tables did not load");
    return;
  }
  PlayWholeBattles(state, JointOperationScript(), [](uint32_t seed) {
    return JointOperationBattle(data.Loader(), data.units, seed);
  });
}
BENCHMARK(BM_JointOperationBattle);

}  // namespace
