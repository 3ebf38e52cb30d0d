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
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/PanelMuseum.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "support/panels/StackLayer.h"
#include "system/FileUtils.h"
#include "ui/SceneBase.h"

namespace {

constexpr unsigned kUnits = 510;      // every unit slot filled
constexpr unsigned kSpecs = 1250;     // types 0 to 4 by spec id: 1000 of types 0 to 3

// 510 units of the first 12 specs (pairs for the limit raise's partner rule), 1000 museum kinds,
// the lists' layouts and a running scene.
struct World : panel_bench::World<test_support::StackLayer> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::GameDataSetShape shape;
    shape.unitSpecs = kSpecs;
    test_support::RecordEdits edits;
    for (size_t record = 0; record < kSpecs; ++record) {
      edits.set(1, record, 16, uint8_t{5});  // maximum limit raise
      edits.set(1, record, 17, uint8_t{30});  // maximum level at limit raise 0
      edits.set(1, record, 24, uint8_t{1});   // in the museum
    }
    test_support::writeGameDataSet(dir, shape, edits);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeUnitRowArt(dir);
    test_support::writeUnitPickLayout(dir, CPanelLimitRaiseBaseUnitSelect::kLayout);
    test_support::writeUnitPickLayout(dir, CPanelMeterialUnitSelect::kLayout);
    test_support::writeUnitBookLayouts(dir);
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.baseCamp.Buildings[1].Level = 1;
    user.vip.UnitSlotPurchases = kUnits / 5;
    user.gsSetting.UnitLevelCap = 200;
    for (unsigned id = 1; id <= kUnits; ++id) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      unit.SpecID = static_cast<uint16_t>(1 + id % 12);
      unit.Level = static_cast<uint8_t>(1 + id % 20);
      user.AddUnitCard(&unit);
    }
    Enter();
  }
};

// Opens (and adds, which makes the rows) one panel per iteration and removes it, on the army
// lists' stack layer: time and allocations per panel.
template <class Open>
void PerPanel(benchmark::State& state, Open open) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, open);
}

void BM_OpenLimitRaiseBaseList510Units(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return CPanelLimitRaiseBaseUnitSelect::create(layer); });
}
BENCHMARK(BM_OpenLimitRaiseBaseList510Units)->Unit(benchmark::kMillisecond);

// The reference: the same layout built into a panel with nothing of its own.
void BM_BareLimitRaiseBaseLayout(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return panel_bench::BareLayout(layer, CPanelLimitRaiseBaseUnitSelect::kLayout); });
}
BENCHMARK(BM_BareLimitRaiseBaseLayout)->Unit(benchmark::kMillisecond);

// One open material list re-sorted by each sort in turn (its material kinds first every time).
void BM_MaterialListResort510Units(benchmark::State& state) {
  World world;
  CPanelMeterialUnitSelect* list = CPanelMeterialUnitSelect::create(world.layer);
  if (list == nullptr) return state.SkipWithError("the list could not be made");
  world.layer->addChild(list);
  int tag = 0;
  for (auto _ : state) {
    list->OnSortItemSelected(FindByTagPath(list, {1000, 1100, 1140, tag}));
    tag = (tag + 1) % 6;
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_MaterialListResort510Units)->Unit(benchmark::kMillisecond);

// The museum with its 1000 kinds made anew from the player's states: time and allocations per
// kind.
void BM_MuseumReload1000Kinds(benchmark::State& state) {
  World world;
  CPanelMuseum* museum = CPanelMuseum::create(world.layer);
  if (museum == nullptr) return state.SkipWithError("the museum could not be made");
  world.layer->addChild(museum);
  int64_t allocations = 0;
  size_t kinds = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    museum->ReLoadUnitList();
    allocations += test_support::AllocationCount() - before;
    kinds = museum->GetRows().size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kinds));
  state.counters["kinds"] = static_cast<double>(kinds);
  state.counters["allocs/kind"] =
      kinds ? static_cast<double>(allocations) / static_cast<double>(state.iterations() * kinds) : 0.0;
}
BENCHMARK(BM_MuseumReload1000Kinds)->Unit(benchmark::kMillisecond);

}  // namespace
