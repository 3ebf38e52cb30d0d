#pragma once

#include "engine/RefPtr.h"

namespace engine {

// The engine's menu callback: a member function of an engine object taking the sender. A
// handler of a derived class is stored as one of the base object class (`menuSelector`), and
// called on the target it was bound with.
using MenuHandler = void (Ref::*)(Ref* sender);

template <class T>
MenuHandler menuSelector(void (T::*handler)(Ref*)) {
  return static_cast<MenuHandler>(handler);
}

// Calls `handler` on `target` when both are set. The target is kept alive during the call, so
// a handler may remove the last holder of its own object (a panel closing itself).
inline void callMenuHandler(Ref* target, MenuHandler handler, Ref* sender) {
  if (!target || !handler) return;
  RefPtr<Ref> keepAlive(target);
  (target->*handler)(sender);
}

}  // namespace engine
