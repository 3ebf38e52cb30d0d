#include <benchmark/benchmark.h>

#include "battlescene/cutscene/CutSceneNodeGenerator.h"
#include "devserver/CutSceneSheetWriter.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "system/FileUtils.h"

namespace {

// A running scene with the cut-scene layer (1280 × 580) and every battle-command sheet written
// to a temporary writable folder.
class CutSceneBench {
 public:
  CutSceneBench() {
    director.reset();
    engine::FileUtils::instance().setWritableRoot(writable.path());
    for (int type = 0; type < 3; ++type) {
      for (int index = 0; index < 5; ++index) {
        test_support::writeBattleCommandSheet(writable, type, index);
      }
    }
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.step(0);
    generator = CCutSceneNodeGenerator::create();
  }
  ~CutSceneBench() {
    generator = nullptr;
    director.reset();
    engine::FileUtils::instance().setWritableRoot("writable");
  }
  engine::Node* newLayer() {
    engine::Node* layer = engine::Node::create();
    layer->setContentSize(engine::Size(1280, 580));
    scene->addChild(layer);
    return layer;
  }

  engine::Director& director = engine::Director::instance();
  test_support::TempDir writable;
  engine::Scene* scene = nullptr;
  engine::RefPtr<CCutSceneNodeGenerator> generator;
};

// Building one battle-command cut scene: the first argument is type × 5 + index; the second
// is 0 for `Generate` (sheet load, sprites, actions) and 1 for the type's builder on the sheet
// already cached (sprites and actions only). The layer is dropped outside the timing.
void BM_BuildCutScene(benchmark::State& state) {
  CutSceneBench bench;
  const auto type = static_cast<uint8_t>(state.range(0) / 5);
  const auto index = static_cast<uint8_t>(state.range(0) % 5);
  const bool cached = state.range(1) == 1;
  CCutSceneNodeGenerator& generator = *bench.generator;
  auto build = [&](engine::Node* layer) {
    if (!cached) return generator.Generate(layer, type, index);
    if (type == 0) return generator.GenerateAttack(layer, index);
    if (type == 1) return generator.GenerateDefence(layer, index);
    return generator.GenerateSupport(layer, index);
  };
  size_t nodes = 0;
  if (cached) {
    engine::Node* layer = bench.newLayer();
    generator.Generate(layer, type, index);
    layer->removeFromParent();
  }
  for (auto _ : state) {
    engine::Node* layer = bench.newLayer();
    benchmark::DoNotOptimize(build(layer));
    state.PauseTiming();
    nodes = layer->getChildrenCount();
    layer->removeFromParent();
    bench.director.step(0);
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_BuildCutScene)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 14, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One 1/60 s frame while Attack 0 (27 sprites) runs; rebuilt outside the timing when it ends.
// `idle` (argument 1) stops every action first: the same tree, drawn without animation.
void BM_FrameWithAttack0(benchmark::State& state) {
  CutSceneBench bench;
  const bool idle = state.range(0) == 1;
  engine::Node* layer = nullptr;
  auto build = [&] {
    if (layer) layer->removeFromParent();
    layer = bench.newLayer();
    bench.generator->Generate(layer, 0, 0);
    if (idle) {
      for (engine::Node* sprite : layer->getChildren()) sprite->stopAllActions();
    }
  };
  build();
  for (auto _ : state) {
    bench.director.step(1.0f / 60);
    if (!idle && layer->getChildren().front()->numberOfRunningActions() == 0) {
      state.PauseTiming();
      build();
      state.ResumeTiming();
    }
  }
  state.counters["sprites"] = static_cast<double>(layer->getChildrenCount());
  state.SetLabel(idle ? "idle tree (reference)" : "Attack 0 running");
}
BENCHMARK(BM_FrameWithAttack0)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
