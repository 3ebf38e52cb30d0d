#include <benchmark/benchmark.h>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

// A running scene of 2,000 nodes (40 groups of 49 sprites under plain nodes) where 500 sprites
// run actions that never end: time per frame.
void BM_FrameOf2000NodesWith500Actions(benchmark::State& state) {
  Director& director = Director::instance();
  director.reset();
  Scene* scene = Scene::create();
  int nodes = 1;
  int running = 0;
  for (int g = 0; g < 40; ++g) {
    Node* group = Node::create();
    group->setPosition(static_cast<float>(g * 30), 100);
    scene->addChild(group, g % 3);
    ++nodes;
    for (int i = 0; i < 49 && nodes < 2000; ++i, ++nodes) {
      Sprite* sprite = Sprite::create();
      sprite->setContentSize(Size(20, 20));
      group->addChild(sprite, i % 5 - 2, i);
      if (running < 500 && i % 4 == 0) {
        ++running;
        MoveBy* move = MoveBy::create(0.5f, Vec2(10, 5));
        sprite->runAction(RepeatForever::create(
            Sequence::create({move, Spawn::create({move->reverse(), FadeTo::create(0.5f, 100)}),
                              DelayTime::create(0.1f)})));
      }
    }
  }
  director.runWithScene(scene);
  director.step();
  for (auto _ : state) director.step();
  state.counters["nodes"] = nodes;
  state.counters["actions"] = running;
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
