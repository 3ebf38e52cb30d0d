/*
 * Creates scene roots: the constructor sets how the node is anchored and placed, then init takes
 * its size from the director's window size at that moment.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() {
  auto* scene = new Scene;
  return finishCreate(scene, scene->init());
}

Scene::Scene() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Scene::init() {
  setContentSize(Director::instance().getWinSize());
  return true;
}

}  // namespace engine
