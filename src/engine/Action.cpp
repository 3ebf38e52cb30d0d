/*
 * Turns frame times into progress: stepping adds up seconds and passes on their share of the
 * duration, with exactly 1 at the end.
 */
#include "engine/Action.h"

#include "engine/Timing.h"

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float seconds) {
  duration_ = seconds;
  elapsed_ = 0;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  // A duration of 0 is done here, so the division below is never reached.
  if (isDone()) {
    update(1);
  } else {
    update(static_cast<float>(elapsed_ / duration_));
  }
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeTolerance >= duration_; }

void ActionInstant::step(float /*dt*/) { update(1); }

}  // namespace engine
