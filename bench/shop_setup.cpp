#include <benchmark/benchmark.h>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "panels/shop/PanelShop.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr unsigned kPackages = 300;

class Layer : public CSceneBase {
 public:
  static Layer* create() {
    auto* layer = new Layer;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// The reference: a panel with nothing of its own, the shop's layout built into it.
class BarePanel : public CPanelBase {
 public:
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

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
    engine::Director::instance().reset();
    engine::Scene* scene = engine::Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
  }
  ~World() {
    engine::Director::instance().reset();
    engine::AudioEngine::instance().reset();
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  test_support::TempDir dir;
  Layer* layer = nullptr;
};

// Runs `open` 10 times per iteration, each panel added and removed: time and allocations per
// panel.
template <class Open>
void PerPanel(benchmark::State& state, Open open) {
  World world;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 10; ++i) {
      engine::Node* panel = open(world.layer);
      if (panel == nullptr) {
        state.SkipWithError("the panel could not be made");
        return;
      }
      world.layer->addChild(panel);
      panel->removeFromParent();
    }
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * 10);
  state.counters["allocs/panel"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * 10);
}

void BM_ShopSetUpWith300Packages(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    CPanelShop* shop = CPanelShop::create(layer);
    return shop && shop->CellsOfPage(0).size() == kPackages ? shop : nullptr;
  });
}
BENCHMARK(BM_ShopSetUpWith300Packages)->Unit(benchmark::kMillisecond);

void BM_BareShopLayout(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    auto* panel = new BarePanel;
    const bool made = panel->initWithSceneBase(layer) &&
                      CUIXmlParser::UIGenerateFromXml(panel, CMacro::GetAppicationFileFullPath(CPanelShop::kLayout).c_str());
    return engine::finishCreate(panel, made);
  });
}
BENCHMARK(BM_BareShopLayout)->Unit(benchmark::kMillisecond);

}  // namespace
