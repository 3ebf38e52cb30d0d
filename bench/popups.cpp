#include <benchmark/benchmark.h>


#include "data/Singleton.h"
#include "devserver/InternalUiSheet.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelPopup.h"
#include "platform/popups/PanelPopupSimple.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"

namespace {

// Runs `cycle` 1,000 times per iteration, with a frame after each thousand (the autorelease
// pool lets go of what the cycles left): items and allocations per cycle.
template <class Cycle>
void PerCycle(benchmark::State& state, Cycle cycle) {
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 1000; ++i) cycle();
    engine::Director::instance().step();
    engine::AudioEngine::instance().reset();
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["allocs/popup"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * 1000);
}

class Answer : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long, void* data) override { sum += *static_cast<int*>(data); }
  long sum = 0;
};

// The packaged sheet of the simple popup, a running scene and the sound manager.
struct World {
  World() {
    test_support::writeInternalUiSheet(assets);
    // The generic popup's layout: a question node with its labels and two font buttons.
    using test_support::layoutWidget;
    auto label = [](const char* uid) { return layoutWidget("label", {{"uid", uid}}); };
    writable.write(CPanelPopup::kLayout,
                   test_support::layoutFile(
                       test_support::layoutHead({}, {}),
                       {layoutWidget("layer", {{"uid", "2"}, {"width", "800"}, {"height", "400"}},
                                     {label("102"), label("103"), label("107"), label("108"),
                                      layoutWidget("menu", {{"uid", "104"}, {"width", "400"}, {"height", "80"}},
                                                   {layoutWidget("button", {{"uid", "1"}, {"event", "2"}}),
                                                    layoutWidget("button", {{"uid", "2"}, {"event", "1"}})})})}));
    engine::FileUtils::instance().setWritableRoot(writable.path());
    engine::FileUtils::instance().setAssetRoot(assets.path());
    engine::Director::instance().reset();
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
    singleton<CSoundManager>::InstancePtr();
  }
  ~World() {
    singleton<CSoundManager>::DestroyInstance();
    engine::Director::instance().reset();
    engine::AudioEngine::instance().reset();
  }
  test_support::TempDir assets;
  test_support::TempDir writable;
  engine::Scene* scene = nullptr;
};

// 1,000 simple popups, each opened on the scene, answered OK and gone after the frame: time
// and allocations per popup.
void BM_SimplePopupOpenAnswerClose(benchmark::State& state) {
  World world;
  Answer answer;
  PerCycle(state, [&] {
    CPanelPopupSimple* popup = CPanelPopupSimple::create(nullptr);
    popup->OpenPopupMessage(CPanelPopupSimple::eBG_Alert, CPanelPopupSimple::eBtn_CancelOk, true,
                            "Title", "Line one\\nline two", 7, &answer);
    world.scene->addChild(popup);
    popup->OnOk(nullptr);
  });
  benchmark::DoNotOptimize(answer.sum);
}
BENCHMARK(BM_SimplePopupOpenAnswerClose)->Unit(benchmark::kMillisecond);

// 1,000 generic popups built from their layout, opened as a question, answered OK and gone.
void BM_PopupOpenAnswerClose(benchmark::State& state) {
  World world;
  Answer answer;
  PerCycle(state, [&] {
    CPanelPopup* popup = CPanelPopup::create(nullptr);
    popup->OpenPopupPanel(CPanelPopup::ePopupStyle_Question, "Title", "Line one\\nline two",
                          nullptr, 7, &answer);
    world.scene->addChild(popup);
    popup->onOk(nullptr);
  });
  benchmark::DoNotOptimize(answer.sum);
}
BENCHMARK(BM_PopupOpenAnswerClose)->Unit(benchmark::kMillisecond);

// The reference: 1,000 bare modal layers (a panel without content) opened and removed.
void BM_ModalOpenClose(benchmark::State& state) {
  World world;
  PerCycle(state, [&] {
    CPanelModal* modal = CPanelModal::create(nullptr);
    world.scene->addChild(modal);
    modal->removeFromParent();
  });
}
BENCHMARK(BM_ModalOpenClose)->Unit(benchmark::kMillisecond);

}  // namespace
