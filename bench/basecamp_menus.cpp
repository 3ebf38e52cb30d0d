/*
 * Times whole base camp frames and the making of two of its panels, each beside a reference. Every
 * run holds a Files, which fills a temporary folder and the global singletons and takes them down
 * again at the end. The frame pair goes through RunBaseCamp, which starts the scene and lets it
 * settle, and then Frames, which steps the director. The opening pairs start no scene: one side
 * creates the panel without a parent, the other has BareLayout parse its layout alone, so the gap
 * is the panel's own work.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "IdleBaseCampSession.h"
#include "app/BaseCampScene.h"
#include "app/BaseCampSession.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/UIXmlParser.h"

namespace {

// The data set and the menus' layouts in a fresh writable folder.
struct Files {
  // The writable root has to point at the folder and the tables have to be written before
  // InitExternalFiles reads them. The layouts may follow, since they are read only when a panel is
  // built.
  Files() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeTopMenuLayout(dir);
    test_support::writeRightMenuLayout(dir);
    test_support::writeBottomMenuLayout(dir);
    test_support::writeBuildingInfoLayout(dir);
    for (int block = 0; block < eNeedsLoad_Count; ++block) {
      singleton<CUserInfoMgr>::InstancePtr()->SetNeedsLoad(static_cast<eNeedsLoad>(block), false);
    }
  }
  // The director is reset first, while the singletons its scene may use still exist; the data
  // singletons go last. The folder outlives them all, because the member dir is destroyed after
  // this body has run.
  ~Files() {
    engine::Director::instance().reset();
    CPanelRegistry::Instance().Clear();
    InstallBaseCampSession(nullptr);
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  test_support::TempDir dir;
};

// A running base camp; with `panels` the menus come from the registry and building 1's
// information panel is open.
CBaseCampScene* RunBaseCamp(bool panels) {
  InstallBaseCampSession(std::make_shared<IdleBaseCampSession>());
  if (panels) RegisterBaseCampPanels();
  engine::Director& director = engine::Director::instance();
  director.reset();
  engine::Scene* scene = CBaseCampScene::scene();
  director.runWithScene(scene);
  director.step();
  auto* layer = dynamic_cast<CBaseCampScene*>(scene->getChildByTag(CBaseCampScene::kTag));
  if (panels) layer->OpenBuildingInfoPanel(1);
  // Sixty steps of 1/60 s play one second of game time, so the work of starting up stays out of
  // the measured frames.
  for (int i = 0; i < 60; ++i) director.step(1.0f / 60);
  return layer;
}

void Frames(benchmark::State& state) {
  engine::Director& director = engine::Director::instance();
  const int64_t before = test_support::AllocationCount();
  // The step is fixed, so 60 iterations are one game second however fast they run. Work done once
  // a second falls into about one iteration in 60 and is averaged over the others.
  for (auto _ : state) director.step(1.0f / 60);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(test_support::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
}

// A whole engine frame of the base camp with the top, bottom and right menus and an open
// building information panel (its one-second refresh included).
void BM_BaseCampFrameWithMenusAndBuildingPanel(benchmark::State& state) {
  Files files;
  CBaseCampScene* layer = RunBaseCamp(true);
  if (layer == nullptr || layer->getChildByTag(CPanelBuildingInformation::kTag) == nullptr ||
      layer->getChildByTag(CPanelBottomMenu::kTag) == nullptr) {
    state.SkipWithError("panels not open");
    return;
  }
  Frames(state);
}
BENCHMARK(BM_BaseCampFrameWithMenusAndBuildingPanel)->Unit(benchmark::kMicrosecond);

// Reference: the same frame without any panel.
void BM_BaseCampFrameWithoutPanels(benchmark::State& state) {
  Files files;
  if (RunBaseCamp(false) == nullptr) {
    state.SkipWithError("no base camp");
    return;
  }
  Frames(state);
}
BENCHMARK(BM_BaseCampFrameWithoutPanels)->Unit(benchmark::kMicrosecond);

// A layer that only holds a layout.
class BareLayer : public CControlLayer {
 public:
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// Building a panel's layout file into a bare layer: the reference for opening the panel.
void BareLayout(benchmark::State& state, const char* layout) {
  Files files;
  const std::string path = CMacro::GetAppicationFileFullPath(layout);
  for (auto _ : state) {
    auto* layer = new BareLayer;
    layer->init();
    const bool built = CUIXmlParser::UIGenerateFromXml(layer, path.c_str());
    // Released before the result is looked at, so a failed build gives up its layer too.
    layer->release();
    if (!built) {
      state.SkipWithError("layout not built");
      break;
    }
  }
}

void BM_OpenBottomMenu(benchmark::State& state) {
  Files files;
  for (auto _ : state) {
    if (CPanelBottomMenu::create(nullptr) == nullptr) {
      state.SkipWithError("no bottom menu");
      break;
    }
    // The panel has no parent, so draining the pool is what lets it go. Inside the loop this
    // counts the teardown as well and keeps panels from piling up.
    engine::AutoreleasePool::instance().drain();
  }
}
BENCHMARK(BM_OpenBottomMenu)->Unit(benchmark::kMicrosecond);

void BM_BareBottomMenuLayout(benchmark::State& state) {
  BareLayout(state, CPanelBottomMenu::kLayout);
}
BENCHMARK(BM_BareBottomMenuLayout)->Unit(benchmark::kMicrosecond);

void BM_OpenBuildingInformation(benchmark::State& state) {
  Files files;
  // Both lookups stay outside the timing. The reference info holds through the loop, because the
  // user singleton is destroyed only when files goes out of scope.
  const _sBuildingBasicData* row = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(1);
  const _sBuildingBasicInfo& info = singleton<CUserInfoMgr>::InstancePtr()->baseCamp.Buildings[1];
  for (auto _ : state) {
    CPanelBuildingInformation* panel = CPanelBuildingInformation::create(nullptr);
    if (panel == nullptr || row == nullptr || !panel->SetBuilding(1, info, *row)) {
      state.SkipWithError("no building information panel");
      break;
    }
    engine::AutoreleasePool::instance().drain();
  }
}
BENCHMARK(BM_OpenBuildingInformation)->Unit(benchmark::kMicrosecond);

void BM_BareBuildingInformationLayout(benchmark::State& state) {
  BareLayout(state, CPanelBuildingInformation::kLayout);
}
BENCHMARK(BM_BareBuildingInformationLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
