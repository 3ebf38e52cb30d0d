#include "ui/SceneBase.h"

bool CSceneBase::init() { return initWithColor(engine::Color4B{0, 0, 0, 0}); }

bool CSceneBase::initWithColor(const engine::Color4B& color) {
  if (!CControlLayer::initWithColor(color)) return false;
  setKeypadEnabled(true);
  return true;
}
