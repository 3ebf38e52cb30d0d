#include <benchmark/benchmark.h>

#include <memory>

#include "IdleBaseCampSession.h"
#include "app/BaseCampScene.h"
#include "app/BaseCampSession.h"
#include "devserver/BaseCampSceneLayout.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"

namespace {

// The base camp's per-frame update (nine buildings, badges, arrows) on the map of its layout: time and allocations per
// frame once warm.
void BM_BaseCampUpdateNineBuildings(benchmark::State& state) {
  test_support::TempDir dir;
  engine::FileUtils::instance().setWritableRoot(dir.path());
  test_support::writeBaseCampSceneLayout(dir);  // the map with its clouds and lights
  InstallBaseCampSession(std::make_shared<IdleBaseCampSession>());
  engine::Director& director = engine::Director::instance();
  director.reset();
  engine::Scene* scene = CBaseCampScene::scene();
  director.runWithScene(scene);
  director.step();
  auto* layer = dynamic_cast<CBaseCampScene*>(scene->getChildByTag(CBaseCampScene::kTag));
  for (int i = 0; i < 60; ++i) layer->update(1.0f / 60);
  const int64_t before = test_support::AllocationCount();
  for (auto _ : state) layer->update(1.0f / 60);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(test_support::AllocationCount() - before) /
      static_cast<double>(state.iterations()));
  director.reset();
  InstallBaseCampSession(nullptr);
}
BENCHMARK(BM_BaseCampUpdateNineBuildings)->Unit(benchmark::kMicrosecond);

// Reference: one whole engine frame of the same scene without the base camp's update.
void BM_EngineFrameOfTheBaseCamp(benchmark::State& state) {
  test_support::TempDir dir;
  engine::FileUtils::instance().setWritableRoot(dir.path());
  test_support::writeBaseCampSceneLayout(dir);  // the map with its clouds and lights
  InstallBaseCampSession(std::make_shared<IdleBaseCampSession>());
  engine::Director& director = engine::Director::instance();
  director.reset();
  director.runWithScene(CBaseCampScene::scene());
  for (int i = 0; i < 60; ++i) director.step();
  for (auto _ : state) director.step();
  director.reset();
  InstallBaseCampSession(nullptr);
}
BENCHMARK(BM_EngineFrameOfTheBaseCamp)->Unit(benchmark::kMicrosecond);

}  // namespace
