// The combat support's deploy list over 510 units (built, re-sorted, refreshed) and the joint
// operation's 100-row ranking beside a plain 100-row fill of the same scroll menu, in one run:
// time and allocations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/RegisterBattleSelectionPanels.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/support/PanelSupportUnitDeploy.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/RankingUserMenuItem.h"

namespace {

constexpr unsigned kUnits = 510;  // every unit slot filled
constexpr int kRankers = 100;
constexpr int64_t kNow = 1'800'000'000;
const std::initializer_list<int> kPlayerMenu = {1000, 4000, 3, 4800, 1, 4820};

// The data set with its 12 unit kinds all of type 0 (slot 0 lists every unit), 510 units at
// every level, 100 rankers of the running season, the layouts and a running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::RecordEdits edits;
    for (size_t kind = 0; kind < 12; ++kind) edits.set(1, kind, 4, uint8_t{0}).set(1, kind, 60, uint32_t(1000 + 10 * kind));
    test_support::writeGameDataSet(dir, {}, edits);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeUnitRowArt(dir);
    test_support::writeMeterialAlretLayout(dir);
    test_support::writeBattleSelectionLayouts(dir);
    singleton<CServerClock>::InstancePtr()->SetDeviceClock([] { return kNow; });
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.vip.UnitSlotPurchases = kUnits / 5;
    user.baseCamp.Buildings[3].Level = 15;
    user.jointOperationSeasonEnd = kNow + 86400;
    user.jointOperationRanking.Head.RewardTaken = true;
    for (unsigned id = 1; id <= kUnits; ++id) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      unit.SpecID = static_cast<uint16_t>(1 + id % 12);
      unit.Level = static_cast<uint8_t>(1 + id % 60);
      user.AddUnitCard(&unit);
    }
    for (int key = 1; key <= kRankers; ++key) {
      _sUserJointOperationRankingInfo& ranker = rankers[uint16_t(key)];
      std::snprintf(ranker.Head.Name, sizeof ranker.Head.Name, "Ranker %d", key);
      ranker.Head.MainUnitSpecID = uint16_t(1 + key % 12);
      ranker.Head.MainUnitLevel = uint8_t(key);
      ranker.Seasons[1] = {.Rank = uint32_t(key), .Score = uint32_t(100000 - key), .EntryCount = 3};
    }
    RegisterBattleSelectionPanels();
    Enter();
  }
  // The deploy list of slot 0 on the layer, its rows made.
  CPanelSupportUnitDeploy* OpenDeploy() const {
    CPanelSupportUnitDeploy* list = CPanelSupportUnitDeploy::create(layer, 0);
    if (list == nullptr) return nullptr;
    layer->addChild(list);
    return list->GetRows().size() >= kUnits ? list : nullptr;
  }
  CPanelJointOperation* OpenHub() const {
    CPanelJointOperation* hub = CPanelJointOperation::create(layer);
    if (hub) layer->addChild(hub);
    return hub;
  }

  JointOperationRankerMap rankers;
};

// Counts the allocations of each pass of `pass` over `items` items.
template <class Pass>
void PerItem(benchmark::State& state, int64_t items, const char* counter, Pass pass) {
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    if (!pass()) return state.SkipWithError("nothing to measure");
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * items);
  state.counters[counter] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * items);
}

// The list made, its 510 rows built and sorted, and dropped: time and allocations per list.
void BM_DeployListBuild510Units(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [&world](CSceneBase*) -> engine::Node* { return world.OpenDeploy(); });
}
BENCHMARK(BM_DeployListBuild510Units)->Unit(benchmark::kMillisecond);

// The open list re-sorted by each of the six sorts in turn.
void BM_DeployListSort510Units(benchmark::State& state) {
  World world;
  CPanelSupportUnitDeploy* list = world.OpenDeploy();
  if (list == nullptr) return state.SkipWithError("the list could not be made");
  engine::RefPtr<engine::Node> sort(engine::Node::create());
  int tag = 0;
  PerItem(state, kUnits, "allocs/unit", [&] {
    sort->setTag(tag);
    tag = (tag + 1) % 6;
    list->OnSortItemSelected(sort.get());
    return true;
  });
}
BENCHMARK(BM_DeployListSort510Units)->Unit(benchmark::kMillisecond);

// The open list's rows given their cards and states again, as when the session comes back.
void BM_DeployListRefresh510Units(benchmark::State& state) {
  World world;
  CPanelSupportUnitDeploy* list = world.OpenDeploy();
  if (list == nullptr) return state.SkipWithError("the list could not be made");
  PerItem(state, kUnits, "allocs/unit", [&] {
    list->CallbackMethod(CB_SERVER_JOINED, nullptr);
    return true;
  });
}
BENCHMARK(BM_DeployListRefresh510Units)->Unit(benchmark::kMillisecond);

// The running season's ranking from the server's 100 rankers: the ranked list, the own line
// and the 100 rows in the hub's scroll menu.
void BM_Ranking100Rows(benchmark::State& state) {
  World world;
  CPanelJointOperation* hub = world.OpenHub();
  auto* menu = hub ? FindAs<CCScrollMenu>(hub, kPlayerMenu) : nullptr;
  if (menu == nullptr) return state.SkipWithError("the hub could not be made");
  PerItem(state, kRankers, "allocs/row", [&] {
    hub->SetTopRanker(world.rankers);
    return menu->getChildrenCount() == size_t(kRankers);
  });
}
BENCHMARK(BM_Ranking100Rows)->Unit(benchmark::kMicrosecond);

// The reference: the same scroll menu emptied and given 100 plain items of a ranking row's size.
void BM_PlainFill100Rows(benchmark::State& state) {
  World world;
  CPanelJointOperation* hub = world.OpenHub();
  auto* menu = hub ? FindAs<CCScrollMenu>(hub, kPlayerMenu) : nullptr;
  const auto& [key, first] = *world.rankers.begin();
  engine::RefPtr<CJointOperationUserMenuItem> row(CJointOperationUserMenuItem::create(&first, 1));
  if (menu == nullptr || !row) return state.SkipWithError("the hub could not be made");
  const engine::Size size = row->getContentSize();
  PerItem(state, kRankers, "allocs/row", [&] {
    menu->removeAllChildren();
    for (int i = 1; i <= kRankers; ++i) {
      engine::MenuItem* item = engine::MenuItem::create();
      item->setContentSize(size);
      menu->addChild(item, 0, i);
    }
    menu->setScrollOffset(0);
    return true;
  });
}
BENCHMARK(BM_PlainFill100Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
