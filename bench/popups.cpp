#include <benchmark/benchmark.h>

#include <vector>

#include "data/Singleton.h"
#include "devserver/EngineFiles.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelPopupSimple.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"

namespace {

class Answer : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long, void* data) override { sum += *static_cast<int*>(data); }
  long sum = 0;
};

// The packaged sheet of the simple popup, a running scene and the sound manager.
struct World {
  World() {
    std::vector<test_support::SheetFrameEntry> frames;
    float x = 0;
    for (const char* name :
         {"internalui_ui_popup_bg_small_1.png", "internalui_ui_popup_bg_small_2.png",
          "internalui_ui_title_notice.png", "internalui_ui_title_alert.png",
          "internalui_ui_title_select_language.png", "internalui_ui_popup_close_n.png",
          "internalui_ui_confirm_n.png", "internalui_ui_cancel_n.png", "internalui_ui_ok_n.png"}) {
      frames.push_back({name, engine::Rect(x, 0, 40, 30), false, {}, engine::Size(40, 30)});
      x += 40;
    }
    assets.write("internalui/ui.plist",
                 test_support::spriteSheetPlist("ui.png", engine::Size(512, 32), frames));
    assets.write("internalui/ui.png", test_support::pngHeaderBytes(512, 32));
    engine::FileUtils::instance().setAssetRoot(assets.path());
    engine::Director::instance().reset();
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
    singleton<CSoundManager>::InstancePtr();
  }
  ~World() {
    delete singleton<CSoundManager>::s_Instance;
    singleton<CSoundManager>::s_Instance = nullptr;
    engine::Director::instance().reset();
    engine::AudioEngine::instance().reset();
  }
  test_support::TempDir assets;
  engine::Scene* scene = nullptr;
};

// 1,000 simple popups, each opened on the scene, answered OK and gone after the frame: time
// and allocations per popup.
void BM_SimplePopupOpenAnswerClose(benchmark::State& state) {
  World world;
  Answer answer;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 1000; ++i) {
      CPanelPopupSimple* popup = CPanelPopupSimple::create(nullptr);
      popup->OpenPopupMessage(CPanelPopupSimple::eBG_Alert, CPanelPopupSimple::eBtn_CancelOk, true,
                              "Title", "Line one\\nline two", 7, &answer);
      world.scene->addChild(popup);
      popup->OnOk(nullptr);
    }
    engine::Director::instance().step();  // the autorelease pool lets go of them
    engine::AudioEngine::instance().reset();
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["allocs/popup"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * 1000);
  benchmark::DoNotOptimize(answer.sum);
}
BENCHMARK(BM_SimplePopupOpenAnswerClose)->Unit(benchmark::kMillisecond);

// The reference: 1,000 bare modal layers (a panel without content) opened and removed.
void BM_ModalOpenClose(benchmark::State& state) {
  World world;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 1000; ++i) {
      CPanelModal* modal = CPanelModal::create(nullptr);
      world.scene->addChild(modal);
      modal->removeFromParent();
    }
    engine::Director::instance().step();
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["allocs/popup"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * 1000);
}
BENCHMARK(BM_ModalOpenClose)->Unit(benchmark::kMillisecond);

}  // namespace
