#include <benchmark/benchmark.h>

#include <cstdint>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelResearchMeterialSelect.h"
#include "platform/SoundManager.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "support/panels/StackLayer.h"
#include "system/FileUtils.h"

namespace {

constexpr unsigned kUnits = 510;  // every unit slot filled
constexpr uint8_t kLabTable = 13, kAgencyTable = 15;

// 510 units of grades 0 to 6 at levels 1 to 20 (the lab's grades need level 1), the agency at
// level 1 with four positions, every slot analysing for an hour, the layouts and a running scene.
struct World : panel_bench::World<test_support::StackLayer> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::RecordEdits edits;
    for (size_t record = 0; record < 12; ++record) edits.set(1, record, 17, uint8_t{30});
    for (size_t grade = 0; grade < 7; ++grade) edits.set(kLabTable, 0, 617 + 12 * grade, uint8_t{1});
    edits.set(kAgencyTable, 0, 726 + 18, uint8_t{4});
    test_support::writeGameDataSet(dir, {}, edits);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeUnitRowArt(dir);
    test_support::writeResearchLayouts(dir);
    test_support::writeIntelligenceAgencyLayout(dir);
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.baseCamp.Buildings[1].Level = 1;
    user.baseCamp.Buildings[5].Level = 1;
    user.baseCamp.Buildings[7].Level = 1;
    user.vip.UnitSlotPurchases = kUnits / 5;
    user.gsSetting.UnitLevelCap = 200;
    for (unsigned id = 1; id <= kUnits; ++id) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      unit.SpecID = static_cast<uint16_t>(1 + id % 7);  // grades 1 to 7, 7 left out of the list
      unit.Level = static_cast<uint8_t>(1 + id % 20);
      user.AddUnitCard(&unit);
    }
    for (auto& slot : user.baseCamp.Analyses) {
      slot.BlueprintUnitID = 3;
      slot.EndTime = ServerNow() + 3600;
    }
    Enter();
  }
};

// The lab's main selection over 510 units (made, its rows filled, and removed): time and
// allocations per opening.
void BM_OpenResearchMainSelection510Units(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) {
    return CPanelResearchMeterialSelect::create(layer, CPanelResearchMeterialSelect::eMain,
                                                CPanelResearchMeterialSelect::kAllTypes, 0, 6, 1, 200, 0);
  });
}
BENCHMARK(BM_OpenResearchMainSelection510Units)->Unit(benchmark::kMillisecond);

// The reference: the same layout built into a panel with nothing of its own.
void BM_BareResearchSelectionLayout(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) {
    return panel_bench::BareLayout(layer, CPanelResearchMeterialSelect::kLayout);
  });
}
BENCHMARK(BM_BareResearchSelectionLayout)->Unit(benchmark::kMillisecond);

// One second of frames of the agency with four analyses counting down (their progress frames
// every 0.2 s, their countdowns every second), after a warm-up: time and allocations per second.
void Tick(benchmark::State& state, bool agency) {
  World world;
  if (agency) {
    CPanelIntelligenceAgency* panel = CPanelIntelligenceAgency::create(world.layer);
    if (panel == nullptr) return state.SkipWithError("the agency could not be made");
    world.layer->addChild(panel);
  }
  engine::Director& director = engine::Director::instance();
  for (int i = 0; i < 120; ++i) director.step(1.0f / 60);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 60; ++i) director.step(1.0f / 60);
    allocations += test_support::AllocationCount() - before;
  }
  state.counters["allocs/s"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_AgencyCountdownSecond(benchmark::State& state) { Tick(state, true); }
BENCHMARK(BM_AgencyCountdownSecond)->Unit(benchmark::kMicrosecond);

// The reference: the same frames of the scene without the agency.
void BM_EmptySceneSecond(benchmark::State& state) { Tick(state, false); }
BENCHMARK(BM_EmptySceneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
