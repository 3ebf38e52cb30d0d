/*
 * Keeps the pressed and enabled flags of a menu entry and passes an activation on to its target
 * and handler. The flags are plain state here; subclasses override the setters to change what is
 * shown.
 */
#include "engine/MenuItem.h"

#include "engine/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create() { return create(nullptr, nullptr); }

MenuItem* MenuItem::create(Ref* target, MenuHandler handler) {
  auto* item = new MenuItem;
  return finishCreate(item, item->initWithTarget(target, handler));
}

MenuItem::MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool MenuItem::init() { return initWithTarget(nullptr, nullptr); }

bool MenuItem::initWithTarget(Ref* target, MenuHandler handler) {
  setTarget(target, handler);
  return true;
}

void MenuItem::setTarget(Ref* target, MenuHandler handler) {
  target_ = target;
  handler_ = handler;
}

void MenuItem::activate() {
  if (!enabled_) return;
  // callMenuHandler holds the target but not the sender, so the item holds itself in case the
  // handler removes it and goes on using it.
  RefPtr<MenuItem> keepAlive(this);
  callMenuHandler(target_, handler_, this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

}  // namespace engine
