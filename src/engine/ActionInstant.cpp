/*
 * Implements actions that do their whole work in update and ignore the progress value: showing,
 * hiding or placing the node, or calling a function. Each one acts only while it has a target.
 * Copies and reverses go through the same create functions, so they are new, separate actions.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace engine {

Show* Show::create() { return finishCreate(new Show, true); }
Show* Show::clone() const { return create(); }
FiniteTimeAction* Show::reverse() const { return Hide::create(); }
void Show::update(float /*t*/) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return finishCreate(new Hide, true); }
Hide* Hide::clone() const { return create(); }
FiniteTimeAction* Hide::reverse() const { return Show::create(); }
void Hide::update(float /*t*/) {
  if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) { return finishCreate(new Place(position), true); }
Place* Place::clone() const { return create(position_); }
void Place::update(float /*t*/) {
  if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
  return finishCreate(new CallFunc(std::move(function)), true);
}
CallFunc* CallFunc::clone() const { return create(function_); }
// A call has no opposite, so the reverse makes the same call.
CallFunc* CallFunc::reverse() const { return clone(); }
void CallFunc::update(float /*t*/) {
  // An empty std::function would throw when called, so it is skipped.
  if (target_ && function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
  return finishCreate(new CallFuncN(std::move(function)), true);
}
CallFuncN* CallFuncN::clone() const { return create(function_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }
void CallFuncN::update(float /*t*/) {
  if (target_ && function_) function_(target_);
}

}  // namespace engine
