#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

// An action changes its target node over time. The action manager steps every running action
// once per frame with the frame time; an action run between two frames first steps in the
// next one, so an action of d seconds ends on the frame at which the frame times since it was
// run add up to d. `stop` is called exactly once when an action leaves its target, whether it
// ended or was stopped, and may come from inside the action's own step (a call-back that stops
// or removes its node): composites then end at once.
class Action : public Ref {
 public:
  // An autoreleased copy that can run on any target.
  virtual Action* clone() const = 0;

  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;

  // Null once stopped.
  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;

 private:
  int tag_ = -1;
};

// An action of known length; composites drive their parts through `update`.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }

  FiniteTimeAction* clone() const override = 0;
  // An autoreleased action undoing this one; null when there is none.
  virtual FiniteTimeAction* reverse() const { return nullptr; }
  // Applies progress t, from 0 at the start to 1 at the end.
  virtual void update(float t) = 0;

 protected:
  float duration_ = 0;
};

// An action spread over its duration. User-defined interval actions derive from it, call
// `initWithDuration`, override `update` (and `startWithTarget` to read the start state) and
// `clone`.
class ActionInterval : public FiniteTimeAction {
 public:
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }

  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;

  // Seconds stepped since the start.
  double getElapsed() const { return elapsed_; }

 protected:
  bool initWithDuration(float seconds);

 private:
  double elapsed_ = 0;
};

// An action that happens all at once, on its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  ActionInstant* clone() const override = 0;

  void step(float dt) override;
  bool isDone() const override { return true; }
};

}  // namespace engine
