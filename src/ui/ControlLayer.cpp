/*
 * Sizes a colour layer to the visible area and keeps a map from control ids to button handlers.
 * Both init and initWithColor have the derived class fill that map before the layer itself is set
 * up.
 */
#include "ui/ControlLayer.h"

#include "engine/Director.h"
#include "engine/EngineLog.h"

CControlLayer::~CControlLayer() { ClearHandler(); }

void CControlLayer::CallbackMethod(unsigned long, void*) {}

engine::Node* CControlLayer::FindChild(int) { return nullptr; }

bool CControlLayer::init() { return initWithColor(engine::Color4B{0, 0, 0, 0}); }

bool CControlLayer::initWithColor(const engine::Color4B& color) {
  // This virtual call reaches the derived class only once the object is fully built, so
  // initWithColor must not be called from this class's constructor.
  HandlerRegisterStep();
  engine::Director& director = engine::Director::instance();
  const engine::Vec2 origin = director.getVisibleOrigin();
  const engine::Size size = director.getVisibleSize();
  // Once per change, on a line of its own: every layer logging it buried the platform log.
  if (director.visibleRectIsNew()) {
    engine::engineLog("VisibleRect[%f][%f][%f][%f]", origin.x, origin.y, size.width, size.height);
  }
  if (!engine::LayerColor::initWithColor(color, size.width, size.height)) return false;
  setPosition(origin);
  return true;
}

void CControlLayer::RegisterHandler(uint16_t id, engine::MenuHandler handler) {
  if (!handler) return;
  // An existing entry is left untouched; replacing a handler takes a ClearHandler first, which
  // drops the others too.
  handlers_.try_emplace(id, handler);
}

engine::MenuHandler CControlLayer::GetControlHandler(uint16_t id) const {
  auto it = handlers_.find(id);
  return it == handlers_.end() ? nullptr : it->second;
}

void CControlLayer::ClearHandler() { handlers_.clear(); }
