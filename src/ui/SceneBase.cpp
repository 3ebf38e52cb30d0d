/*
 * Gives scene layers a fully transparent background by default, switches on their back key and
 * wraps a finished layer in an engine scene.
 */
#include "ui/SceneBase.h"

#include "engine/Scene.h"

bool CSceneBase::init() { return initWithColor(engine::Color4B{0, 0, 0, 0}); }

bool CSceneBase::initWithColor(const engine::Color4B& color) {
  if (!CControlLayer::initWithColor(color)) return false;
  setKeypadEnabled(true);
  return true;
}

engine::Scene* SceneWithLayer(CSceneBase* layer, int tag) {
  engine::Scene* scene = engine::Scene::create();
  if (!scene || !layer) return nullptr;
  layer->setTag(tag);
  scene->addChild(layer);
  return scene;
}
