#pragma once

#include <functional>
#include <utility>

#include "engine/MenuHandler.h"
#include "engine/Node.h"

namespace test_support {

// A target of menu handlers that hands every call to a function.
class HandlerTarget : public engine::Node {
 public:
  static HandlerTarget* create(std::function<void(engine::Ref* sender)> onCall) {
    auto* target = new HandlerTarget;
    target->onCall_ = std::move(onCall);
    return engine::finishCreate(target, target->init());
  }
  static engine::MenuHandler handler() { return engine::menuSelector(&HandlerTarget::Call); }
  void Call(engine::Ref* sender) { onCall_(sender); }

 private:
  std::function<void(engine::Ref*)> onCall_;
};

}  // namespace test_support
