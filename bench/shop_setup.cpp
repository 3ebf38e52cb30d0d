#include <benchmark/benchmark.h>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "panels/shop/PanelShop.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"
#include "ui/SceneBase.h"

namespace {

constexpr unsigned kPackages = 300;

// The data set with 300 packages on sale (all on the gold page), the shop's layouts and a
// running scene.
struct World {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::GameDataSetShape shape;
    shape.items = kPackages;
    test_support::writeGameDataSet(dir, shape);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeShopLayout(dir);
    test_support::writeShopPopupLayout(dir);
    layer = panel_bench::RunLayer();
  }
  ~World() {
    panel_bench::StopLayer();
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  test_support::TempDir dir;
  panel_bench::Layer* layer = nullptr;
};

// Runs `open` 10 times per iteration: time and allocations per panel.
template <class Open>
void PerPanel(benchmark::State& state, Open open) {
  World world;
  panel_bench::PerPanel(state, world.layer, 10, open);
}

void BM_ShopSetUpWith300Packages(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    CPanelShop* shop = CPanelShop::create(layer);
    return shop && shop->CellsOfPage(0).size() == kPackages ? shop : nullptr;
  });
}
BENCHMARK(BM_ShopSetUpWith300Packages)->Unit(benchmark::kMillisecond);

void BM_BareShopLayout(benchmark::State& state) {
  PerPanel(state,
           [](CSceneBase* layer) { return panel_bench::BareLayout(layer, CPanelShop::kLayout); });
}
BENCHMARK(BM_BareShopLayout)->Unit(benchmark::kMillisecond);

}  // namespace
