#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"
#include "ui/UIXmlParser.h"

// What the panel benchmarks share: the scene layer they open panels on, the bare panel of the
// reference figures, and the loop that measures one panel.
namespace panel_bench {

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

// A reset director running a new scene that holds a new layer, one frame in.
template <class LayerType = Layer>
LayerType* RunLayer() {
  engine::Director::instance().reset();
  engine::Scene* scene = engine::Scene::create();
  LayerType* layer = LayerType::create();
  scene->addChild(layer);
  engine::Director::instance().runWithScene(scene);
  engine::Director::instance().step();
  return layer;
}

// Drops the running scene and the sounds it played.
inline void StopLayer() {
  engine::Director::instance().reset();
  engine::AudioEngine::instance().reset();
}

// What a panel benchmark's world holds: the folder its data set and layouts are written to, the
// game's managers it fills, and (once Enter is called) a running layer with the sound manager.
// Everything goes with it.
template <class LayerType = Layer>
struct World {
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World() {
    StopLayer();
    singleton<CSoundManager>::DestroyInstance();
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CServerClock>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  // Once the data set and the player are written.
  void Enter() {
    layer = RunLayer<LayerType>();
    singleton<CSoundManager>::InstancePtr();
  }

  test_support::TempDir dir;
  LayerType* layer = nullptr;
};

// The reference: a panel with nothing of its own, its layout built into it.
class BarePanel : public CPanelBase {
 public:
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

inline engine::Node* BareLayout(CSceneBase* layer, const char* file) {
  auto* panel = new BarePanel;
  const bool made = panel->initWithSceneBase(layer) &&
                    CUIXmlParser::UIGenerateFromXml(panel, CMacro::GetAppicationFileFullPath(file).c_str());
  return engine::finishCreate(panel, made);
}

// Runs `open` (which makes one panel) `count` times per iteration, each panel added to the
// layer (unless `open` put it there, as a panel that listens from its entry must be) and removed
// again, with a frame after them: time and allocations per panel.
template <class Open>
void PerPanel(benchmark::State& state, CSceneBase* layer, int count, Open open) {
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < count; ++i) {
      engine::Node* panel = open(layer);
      if (panel == nullptr) {
        state.SkipWithError("the panel could not be made");
        return;
      }
      if (panel->getParent() == nullptr) layer->addChild(panel);
      panel->removeFromParent();
    }
    engine::Director::instance().step();
    engine::AudioEngine::instance().reset();
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["allocs/panel"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * count);
}

}  // namespace panel_bench
