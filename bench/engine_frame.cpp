#include <benchmark/benchmark.h>

#include "FrameOf2000Nodes.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

// A running scene of 2,000 nodes (40 groups of 49 sprites under plain nodes) where 500 sprites
// run actions that never end: time per frame.
void BM_FrameOf2000NodesWith500Actions(benchmark::State& state) {
  Director& director = Director::instance();
  director.reset();
  Scene* scene = Scene::create();
  const bench_support::FrameScene built = bench_support::BuildFrameOf2000Nodes(scene);
  director.runWithScene(scene);
  director.step();
  for (auto _ : state) director.step();
  state.counters["nodes"] = built.nodes;
  state.counters["actions"] = built.running;
  director.reset();
}
BENCHMARK(BM_FrameOf2000NodesWith500Actions)->Unit(benchmark::kMicrosecond);

// 10,000 nodes made and added to a parent, then removed and destroyed.
void BM_CreateAndDestroy10000Nodes(benchmark::State& state) {
  Director& director = Director::instance();
  director.reset();
  for (auto _ : state) {
    RefPtr<Node> parent = Node::create();
    for (int i = 0; i < 10000; ++i) parent->addChild(Node::create(), i % 7, i);
    parent->removeAllChildren();
    director.step();  // the autorelease pool lets go of the last references
  }
  director.reset();
}
BENCHMARK(BM_CreateAndDestroy10000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
