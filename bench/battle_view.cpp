#include <benchmark/benchmark.h>

#include <string>

#include "battle/view/DamagePopUp.h"
#include "data/Singleton.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/TempDir.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"

namespace {

using namespace engine;

constexpr int kUnits = 18;
constexpr int kFramesPerCycle = 60;  // one second at 60 frames: every pop-up has ended
constexpr int kKinds[] = {2, 4, 0};  // hit, critical hit, miss

// The battle art in a writable folder, with the UI sheet loaded.
struct Art {
  Art() {
    test_support::writeBattleUiArt(folder, {});
    FileUtils::instance().setWritableRoot(folder.path());
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
        "ui/image/battle/ui/main.plist", eSheetSource::External, eSheetKeep::Kept);
  }
  test_support::TempDir folder;
};

// The number's run of a pop-up, on a bare sprite.
FiniteTimeAction* numberRun() {
  return Sequence::create({Spawn::create({ScaleTo::create(0.2f, 0.33f), FadeIn::create(0.2f)}),
                           MoveTo::create(0.07f, Vec2(0, 1.5f)), MoveTo::create(0.07f, Vec2(0, -2.5f)),
                           MoveTo::create(0.07f, Vec2(0, 1)), MoveTo::create(0.07f, Vec2(0, -0.5f)),
                           DelayTime::create(0.15f),
                           Spawn::create({FadeOut::create(0.3f), MoveTo::create(0.3f, Vec2(0, 20))}),
                           CallFuncN::create([](Node* node) { node->removeFromParent(); })});
}

// One cycle per iteration: every unit shows a pop-up (hit, critical, miss in turn) and the
// clock runs a second; per-frame time and allocations are reported as counters.
template <class Show>
void runCycles(benchmark::State& state, Show show) {
  Director& director = Director::instance();
  director.reset();
  Art art;
  Scene* scene = Scene::create();
  director.runWithScene(scene);
  director.step();
  int cycle = 0;
  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) {
    for (int unit = 0; unit < kUnits; ++unit) show(scene, kKinds[(unit + cycle) % 3]);
    for (int frame = 0; frame < kFramesPerCycle; ++frame) director.step(1.0f / 60);
    ++cycle;
  }
  const double frames = static_cast<double>(state.iterations()) * kFramesPerCycle;
  state.counters["frame_us"] = benchmark::Counter(frames, benchmark::Counter::kIsRate |
                                                              benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(test_support::AllocationCount() - allocationsBefore) / frames;
  director.reset();
  delete singleton<CResourceFileManager>::s_Instance;
  singleton<CResourceFileManager>::s_Instance = nullptr;
}

void BM_EighteenDamagePopUps(benchmark::State& state) {
  runCycles(state, [](Scene* scene, int kind) {
    CDamagePopUp* popUp = CDamagePopUp::create();
    popUp->OnDamage(1234, kind);
    scene->addChild(popUp);
  });
}
BENCHMARK(BM_EighteenDamagePopUps)->Unit(benchmark::kMicrosecond);

// The reference: as many bare sprites running the number's run.
void BM_EighteenBareSprites(benchmark::State& state) {
  runCycles(state, [](Scene* scene, int) {
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    sprite->runAction(numberRun());
  });
}
BENCHMARK(BM_EighteenBareSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
