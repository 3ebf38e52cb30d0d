#include <benchmark/benchmark.h>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/OperationAreaLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SharedSheets.h"
#include "devserver/TempDir.h"
#include "panels/basecamp/PanelOperationArea.h"
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"
#include "platform/PanelRegistry.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/OperationAreaMap.h"
#include "ui/TouchScrollView.h"

namespace {

// The data set's full board (every cell a tile, a third of them occupiable), the player holding
// every other occupiable cell and attacking the rest, a period running, the area's layouts
// with its children's, and a running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeOperationAreaLayout(dir);
    test_support::writeOperationAreaUiSheet(dir);
    test_support::writeOperationInfoLayout(dir);
    test_support::writeExpandedPvpStartLayout(dir);
    CPanelRegistry::Instance().Register(CPanelOperationStartExpandedPvpBattle::kTag, [](CSceneBase* scene) -> CPanelBase* {
      return CPanelOperationStartExpandedPvpBattle::create(scene);
    });
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.rankingRewardChecked = true;
    user.newCampaignCheck = false;
    for (unsigned row = 0; row < 23; ++row) {
      for (unsigned column = 0; column < 20; ++column) user.operationArea.Cells[row][column] = uint8_t(1 + (row + column) / 2 % 2);
    }
    user.operationArea.OccupationRewardTime = int64_t{1} << 40;  // far ahead
    Enter();
  }
  ~World() {
    CPanelRegistry::Instance().Clear();
  }
};

// Adds the node to the layer and draws one frame: what an opening costs until it is on screen.
engine::Node* ToFirstFrame(CSceneBase* layer, engine::Node* node) {
  if (node == nullptr) return nullptr;
  layer->addChild(node);
  engine::Director::instance().step();
  return node;
}

// The area with its board, both children and its first frame.
void BM_OpenOperationArea(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) {
    return ToFirstFrame(layer, CPanelOperationArea::create(layer));
  });
}
BENCHMARK(BM_OpenOperationArea)->Unit(benchmark::kMicrosecond);

// The reference: the bare layout with the board alone made its view's canvas, to its first frame.
void BM_BareLayoutWithTheBoard(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) -> engine::Node* {
    engine::Node* panel = panel_bench::BareLayout(layer, CPanelOperationArea::kLayout);
    auto* view = panel ? dynamic_cast<CTouchScrollView*>(panel->getChildByTag(1000)->getChildByTag(1400)) : nullptr;
    COperationAreaMap* map = view ? COperationAreaMap::create() : nullptr;
    if (map == nullptr) return nullptr;
    view->setCanvas(map);
    return ToFirstFrame(layer, panel);
  });
}
BENCHMARK(BM_BareLayoutWithTheBoard)->Unit(benchmark::kMicrosecond);

// The area's reply redraw: sums, every tile's state and the expanded start (no cell lost).
void BM_RefreshOperationArea(benchmark::State& state) {
  World world;
  CPanelOperationArea* area = CPanelOperationArea::create(world.layer);
  if (area == nullptr) {
    state.SkipWithError("the area could not be made");
    return;
  }
  world.layer->addChild(area);
  engine::Director::instance().step();
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    area->RefreshOperationArea(0);
    allocations += test_support::AllocationCount() - before;
  }
  state.counters["allocs/refresh"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RefreshOperationArea)->Unit(benchmark::kMicrosecond);

}  // namespace
