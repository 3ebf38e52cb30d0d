#include <benchmark/benchmark.h>

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/OptionPanelLayouts.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "panels/options/PanelChat.h"
#include "platform/ChatHelper.h"
#include "platform/Macro.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"
#include "ui/UIXmlParser.h"

namespace {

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

// The reference: a panel with nothing of its own, the chat's layout built into it.
class BarePanel : public CPanelBase {
 public:
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// The data set, the chat's layout and a running scene.
struct World {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeChatLayout(dir);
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
    singleton<CChatHelper>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  test_support::TempDir dir;
  Layer* layer = nullptr;
};

void Queue(int count) {
  CChatHelper& chat = *singleton<CChatHelper>::InstancePtr();
  for (int i = 0; i < count; ++i) chat.ReceiveGroupMessage({1 + i % 2, "12:00", "Bob", "Message " + std::to_string(i)});
}

// Runs `open` (which makes one panel) 20 times per iteration, each added to the layer and
// removed again: time and allocations per panel.
template <class Open>
void PerPanel(benchmark::State& state, Open open) {
  World world;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 20; ++i) {
      engine::Node* panel = open(world.layer);
      if (panel == nullptr) {
        state.SkipWithError("the panel could not be made");
        return;
      }
      panel->removeFromParent();
    }
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * 20);
  state.counters["allocs/panel"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * 20);
}

// The chat opened and filled with the 64 rows it keeps, in its first frame.
void BM_OpenChatWith64Rows(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    CPanelChat* chat = CPanelChat::create(layer);
    if (chat == nullptr) return nullptr;
    layer->addChild(chat);
    chat->OnOpen(nullptr);
    Queue(CPanelChat::kMaxRows);
    chat->update(0);
    return chat->Rows().size() == CPanelChat::kMaxRows ? chat : nullptr;
  });
}
BENCHMARK(BM_OpenChatWith64Rows)->Unit(benchmark::kMicrosecond);

void BM_BareChatLayout(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    auto* panel = new BarePanel;
    const bool made = panel->initWithSceneBase(layer) &&
                      CUIXmlParser::UIGenerateFromXml(panel, CMacro::GetAppicationFileFullPath(CPanelChat::kLayout).c_str());
    if (!engine::finishCreate(panel, made)) return nullptr;
    layer->addChild(panel);
    return panel;
  });
}
BENCHMARK(BM_BareChatLayout)->Unit(benchmark::kMicrosecond);

// 1,000 messages into a full list, one frame each: every message adds a row and drops the
// oldest. Time and allocations per message.
void BM_ThousandMessagesIntoTheList(benchmark::State& state) {
  World world;
  CPanelChat* chat = CPanelChat::create(world.layer);
  if (chat == nullptr) {
    state.SkipWithError("the chat could not be made");
    return;
  }
  world.layer->addChild(chat);
  Queue(CPanelChat::kMaxRows);
  chat->update(0);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 1000; ++i) {
      Queue(1);
      chat->update(0);
    }
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["allocs/message"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandMessagesIntoTheList)->Unit(benchmark::kMillisecond);

}  // namespace
