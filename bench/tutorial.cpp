/*
 * Measures two costs of the tutorial system, loading a script and moving from step to step, each
 * beside a bare reference. The loading pair reads the same generated text, once through
 * CTutorialScripts and once through tinyxml2 alone. The stepping pair builds a World, which writes
 * the art and layout to a temporary folder, generates a script of its own and runs a scene with
 * five target buttons. One benchmark then drives CTutorialMgr through that script, while the other
 * only opens and removes empty overlays. World works on process-wide engine objects, so it has to
 * exist before the manager is used and only one should be alive at a time.
 */
#include <benchmark/benchmark.h>

#include <tinyxml2.h>

#include <map>
#include <string>

#include "data/Singleton.h"
#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/TempDir.h"
#include "devserver/TutorialScriptWriter.h"
#include "engine/Director.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "tutorial/PanelTutorialView.h"
#include "tutorial/TutorialMgr.h"
#include "tutorial/TutorialScripts.h"
#include "ui/SceneBase.h"

namespace {

// The script of the release: 17 tutorials of 200 nodes of every kind.
const std::string& ScriptFile() {
  // Generated on the first call and kept for the whole process. Callers fetch it before their
  // loops, so the generating is not timed and both benchmarks see identical bytes.
  static const std::string file = test_support::syntheticTutorialFile(17, 200);
  return file;
}

void BM_LoadScript(benchmark::State& state) {
  const std::string& file = ScriptFile();
  // One object serves all iterations, so from the second on Load runs on scripts that were already
  // loaded.
  CTutorialScripts scripts;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scripts.Load(file.data(), file.size(), "tutorial_01.xml"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_LoadScript);

// Reference: only the XML parse of the same file.
void BM_BareXmlParse(benchmark::State& state) {
  const std::string& file = ScriptFile();
  for (auto _ : state) {
    tinyxml2::XMLDocument document;
    benchmark::DoNotOptimize(document.Parse(file.data(), file.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_BareXmlParse);

// A scene layer with one panel whose five targets are buttons, the overlay's layout and art.
class Scene : public CSceneBase {
 public:
  static Scene* create() {
    auto* scene = new Scene;
    return engine::finishCreate(scene, scene->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
};

class Panel : public CPanelBase {
 public:
  static Panel* create() {
    auto* panel = new Panel;
    return engine::finishCreate(panel, panel->initWithSceneBase(nullptr));
  }
  void HandlerRegisterStep() override {}
  // Looks only in the targets map, so an id resolves to a button only after World has entered it;
  // an unknown id gives null.
  engine::Node* FindChild(int id) override {
    auto found = targets.find(id);
    return found == targets.end() ? nullptr : found->second;
  }
  // Plain pointers without ownership: the buttons are children of the panel, and an entry is good
  // only while its button lives.
  std::map<int, engine::Node*> targets;
};

constexpr int kSteps = 100;
constexpr int kTargets[5] = {11, 16, 39, 44, 52};  // the building information panel's

// The order of the constructor matters: the writable root comes before the files that are read
// through it, the sprite frames before the buttons made from them, and the panel's targets before
// the first frame is run.
struct World {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    // The two frames lie side by side in the 128 by 32 sheet: the button covers x 0 to 40 and the
    // indicator x 40 to 60.
    dir.write("ui/t.plist", test_support::spriteSheetPlist(
                                "t.png", engine::Size(128, 32),
                                {{"button.png", engine::Rect(0, 0, 40, 30), false, {}, engine::Size(40, 30)},
                                 {"tutorila_ui_indicator.png", engine::Rect(40, 0, 20, 20), false, {}, engine::Size(20, 20)}}));
    dir.write("ui/t.png", test_support::pngHeaderBytes(128, 32));
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(dir.path() + "/ui/t.plist");
    using test_support::layoutWidget;
    dir.write(CPanelTutorialView::kLayout,
              test_support::layoutFile(
                  test_support::layoutHead({}, {}),
                  {layoutWidget("layer", {{"uid", "2000"}},
                                {layoutWidget("layer", {{"uid", "2100"}},
                                              {layoutWidget("menu", {{"uid", "2110"}, {"width", "100"}, {"height", "50"}},
                                                            {layoutWidget("button", {{"uid", "1"}, {"event", "1"}})}),
                                               layoutWidget("label", {{"uid", "2120"}})}),
                                 layoutWidget("layer", {{"uid", "2200"}})})}));
    std::vector<test_support::XmlElement> nodes;
    // Ids run on across the steps and never repeat. Each step takes eight, one screen, five
    // indicators, one text and one touch, so the first step has 1 to 8, the second 9 to 16, and
    // the last ends at 800.
    int id = 1;
    for (int step = 0; step < kSteps; ++step) {
      nodes.push_back(test_support::screenNode(id++, 0, 0, 0, 160, "transit"));
      for (int target : kTargets) nodes.push_back(test_support::indicatorNode(id++, target, 0, 20, 0));
      nodes.push_back(test_support::textNode(id++, 1, true));
      nodes.push_back(test_support::tutorialNode(id++, "touch", false, {{"time", "0.5"}}));
    }
    script = test_support::tutorialFile({{1, "Tap the highlighted building"}},
                                        {test_support::tutorialScript(1, std::move(nodes))});
    scene = engine::Scene::create();
    layer = Scene::create();
    scene->addChild(layer);
    Panel* panel = Panel::create();
    layer->addChild(panel, 0, 400003);
    for (int i = 0; i < 5; ++i) {
      auto* item = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("button.png"), nullptr);
      // The buttons stand at x = 100, 250, 400, 550 and 700. At 40 wide they stay well apart, so
      // the five holes fall on separate places.
      item->setPosition(100.0f + 150.0f * static_cast<float>(i), 300);
      panel->addChild(item);
      panel->targets[kTargets[i]] = item;
    }
    engine::Director::instance().runWithScene(scene);
    // Runs one frame here so that the scene's first frame is not part of a measurement.
    engine::Director::instance().step();
  }
  ~World() {
    // The manager goes first, while the scene and its layer still exist; the director is reset
    // after it.
    singleton<CTutorialMgr>::DestroyInstance();
    engine::Director::instance().reset();
  }

  test_support::TempDir dir;
  engine::LogCapture quiet;
  std::string script;
  engine::Scene* scene = nullptr;
  Scene* layer = nullptr;
};

// One step of eight nodes: a fresh overlay, the dim colour, five holes with their bouncing
// indicators, the adjutant's text and the screen touch.
void BM_NextStepWithFiveHoles(benchmark::State& state) {
  World world;
  CTutorialMgr* mgr = singleton<CTutorialMgr>::InstancePtr();
  mgr->LoadScripts(world.script.data(), world.script.size(), "bench.xml");
  int64_t allocations = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    // Start lies inside the timed part but before the allocation count, so the time includes it
    // while allocs/step covers the NextStep calls alone.
    mgr->Start(1);
    const int64_t before = test_support::AllocationCount();
    // Makes 99 calls for 100 steps, because Start has already begun the tutorial.
    for (int step = 1; step < kSteps; ++step) mgr->NextStep(1);
    allocations += test_support::AllocationCount() - before;
    steps += kSteps - 1;
    // Clearing the tutorial and running a frame prepare the next Start and are kept out of the
    // time. The allocation count was closed above, so they do not enter that either.
    state.PauseTiming();
    mgr->Clear();
    engine::Director::instance().step();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(steps);
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_NextStepWithFiveHoles);

// Reference: the bare overlay of a step (made, opened and closed) without any node.
void BM_BareOverlay(benchmark::State& state) {
  World world;
  int64_t allocations = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    // The same 99 rounds as in the step benchmark, so the two allocs/step figures can be
    // subtracted directly.
    for (int step = 1; step < kSteps; ++step) {
      // This reference keeps the view valid after removeFromParent has dropped the layer's hold on
      // it.
      engine::RefPtr<CPanelTutorialView> view(CPanelTutorialView::create(nullptr, nullptr));
      view->Open(world.layer);
      view->removeFromParent();
    }
    allocations += test_support::AllocationCount() - before;
    steps += kSteps - 1;
    state.PauseTiming();
    engine::Director::instance().step();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(steps);
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_BareOverlay);

}  // namespace

// Defines main for the whole benchmark program and runs the benchmarks registered in every file
// linked into it, so it may appear only once.
BENCHMARK_MAIN();
