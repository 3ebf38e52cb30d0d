/*
 * Ties a node's touch and back key registration to its time in the running tree. The enabled flags
 * hold the wish; `onEnter` and `onExit` act on them, and the setters act at once only while the
 * layer runs.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

namespace engine {

Layer* Layer::create() {
  auto* layer = new Layer;
  return finishCreate(layer, layer->init());
}

Layer::Layer() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Layer::init() {
  setContentSize(Director::instance().getWinSize());
  return true;
}

// Both `onEnter` and `setTouchEnabled` register through this virtual call, so an override changes
// both paths. Removal always goes through `removeDelegate` with this layer.
void Layer::registerWithTouchDispatcher() {
  Director::instance().touchDispatcher().addTargetedDelegate(this, touchPriority_, true);
}

void Layer::onEnter() {
  if (touchEnabled_) registerWithTouchDispatcher();
  Node::onEnter();
  if (keypadEnabled_) Director::instance().keypadDispatcher().addDelegate(this);
}

void Layer::onExit() {
  Director& director = Director::instance();
  if (touchEnabled_) director.touchDispatcher().removeDelegate(this);
  if (keypadEnabled_) director.keypadDispatcher().removeDelegate(this);
  Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
  // Returning on an unchanged flag avoids registering a running layer twice.
  if (touchEnabled_ == enabled) return;
  touchEnabled_ = enabled;
  // Before the layer runs, the flag is enough: `onEnter` reads it and registers.
  if (!isRunning()) return;
  if (enabled) {
    registerWithTouchDispatcher();
  } else {
    Director::instance().touchDispatcher().removeDelegate(this);
  }
}

void Layer::setKeypadEnabled(bool enabled) {
  if (keypadEnabled_ == enabled) return;
  keypadEnabled_ = enabled;
  if (!isRunning()) return;
  KeypadDispatcher& keypad = Director::instance().keypadDispatcher();
  if (enabled) {
    keypad.addDelegate(this);
  } else {
    keypad.removeDelegate(this);
  }
}

}  // namespace engine
