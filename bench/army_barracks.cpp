#include <benchmark/benchmark.h>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "panels/army/PanelUnitList.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/SceneBase.h"

namespace {

constexpr uint8_t kBarracksType = 9;
constexpr size_t kSlotsAtLevel1 = 616;  // the barracks record's byte
constexpr unsigned kUnits = 500;

// The barracks at its most: 255 slots of level 1 and 51 purchases make the cap of 510, holding
// 500 units; no updater, so the rows are made on opening (the art callback comes at once).
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::RecordEdits edits;
    edits.set(kBarracksType, 0, kSlotsAtLevel1, uint8_t{255});
    test_support::writeGameDataSet(dir, {}, edits);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeUnitRowArt(dir);
    test_support::writeUnitListLayout(dir);
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.baseCamp.Buildings[1].Level = 1;
    user.vip.UnitSlotPurchases = 51;
    for (unsigned i = 1; i <= kUnits; ++i) {
      _sDBUnitInfo unit;
      unit.UnitDBID = i;
      unit.SpecID = static_cast<uint16_t>(1 + i % 12);
      unit.Level = static_cast<uint8_t>(1 + i % 60);
      unit.ReservedUpgradeSlot = 9;
      user.AddUnitCard(&unit);
    }
    Enter();
  }
};

// Opens the panel `open` makes (added and removed again, a frame after) once per iteration:
// time per opening, allocations per row of the 510.
template <class Open>
void PerOpening(benchmark::State& state, Open open) {
  World world;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    engine::Node* panel = open(world.layer);
    if (panel == nullptr) {
      state.SkipWithError("the panel could not be made");
      return;
    }
    world.layer->addChild(panel);
    panel->removeFromParent();
    engine::Director::instance().step();
    engine::AudioEngine::instance().reset();
    allocations += test_support::AllocationCount() - before;
  }
  state.counters["allocs/row"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * CUserInfoMgr::kMaxUnitSlots);
}

void BM_OpenBarracks510Slots500Units(benchmark::State& state) {
  PerOpening(state, [](CSceneBase* layer) -> engine::Node* {
    CPanelUnitList::ResetSorting();
    return CPanelUnitList::create(layer);
  });
}
BENCHMARK(BM_OpenBarracks510Slots500Units)->Unit(benchmark::kMillisecond);

void BM_BareBarracksLayout(benchmark::State& state) {
  PerOpening(state, [](CSceneBase* layer) {
    return panel_bench::BareLayout(layer, CPanelUnitList::kLayout);
  });
}
BENCHMARK(BM_BareBarracksLayout)->Unit(benchmark::kMillisecond);

// A re-sort of the open barracks (the sort combo's entries in turn): it moves cards between
// the rows and makes none.
void BM_ResortBarracks(benchmark::State& state) {
  World world;
  CPanelUnitList::ResetSorting();
  CPanelUnitList* panel = CPanelUnitList::create(world.layer);
  if (panel == nullptr) {
    state.SkipWithError("the barracks could not be made");
    return;
  }
  world.layer->addChild(panel);
  const size_t rows = panel->GetRows().size();
  engine::Node* sender = engine::Node::create();
  int entry = 0;
  int64_t allocations = 0;
  for (auto _ : state) {
    sender->setTag(entry);
    entry = (entry + 1) % 6;
    const int64_t before = test_support::AllocationCount();
    panel->OnSortItemSelected(sender);
    allocations += test_support::AllocationCount() - before;
  }
  if (panel->GetRows().size() != rows) state.SkipWithError("a re-sort made rows");
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["allocs/sort"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResortBarracks)->Unit(benchmark::kMillisecond);

}  // namespace
