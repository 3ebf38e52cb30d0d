#pragma once

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace bench_support {

struct FrameScene {
  int nodes = 1;
  int running = 0;
};

// The reference frame of the engine benchmarks: 2,000 nodes (40 groups of 49 sprites under
// plain nodes) in the scene, 500 of the sprites running actions that never end.
inline FrameScene BuildFrameOf2000Nodes(engine::Scene* scene) {
  using namespace engine;
  FrameScene built;
  for (int g = 0; g < 40; ++g) {
    Node* group = Node::create();
    group->setPosition(static_cast<float>(g * 30), 100);
    scene->addChild(group, g % 3);
    ++built.nodes;
    for (int i = 0; i < 49 && built.nodes < 2000; ++i, ++built.nodes) {
      Sprite* sprite = Sprite::create();
      sprite->setContentSize(Size(20, 20));
      group->addChild(sprite, i % 5 - 2, i);
      if (built.running < 500 && i % 4 == 0) {
        ++built.running;
        MoveBy* move = MoveBy::create(0.5f, Vec2(10, 5));
        sprite->runAction(RepeatForever::create(
            Sequence::create({move, Spawn::create({move->reverse(), FadeTo::create(0.5f, 100)}),
                              DelayTime::create(0.1f)})));
      }
    }
  }
  return built;
}

}  // namespace bench_support
