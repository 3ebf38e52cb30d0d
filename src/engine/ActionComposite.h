#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/RefPtr.h"

namespace engine {

// Waits.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
  void update(float t) override;

 private:
  explicit DelayTime(float duration) { initWithDuration(duration); }
};

// An action object runs in one place at a time: put clones, not the same object, into several
// composites. Null parts are left out; a composite of no parts is null.

// Parts one after another; a part that ends in a frame hands the rest of that frame's time to
// the next, so instant parts after it run in the same frame. Parts only run forward: a time
// eased back before the present part's start holds that part at its start.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  Sequence* clone() const override;
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<double> ends_;  // where each part ends, in seconds from the start
  size_t current_ = 0;
  bool currentStarted_ = false;
};

// Parts together; the composite lasts as long as its longest part, and each part ends (and
// stops) at its own end.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  Spawn* clone() const override;
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<bool> running_;
};

// A part `times` times; each run ends (and stops) before the next starts afresh.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  Repeat* clone() const override;
  Repeat* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  Repeat(FiniteTimeAction* action, unsigned times);
  RefPtr<FiniteTimeAction> action_;
  unsigned times_;
  unsigned completed_ = 0;
  bool innerRunning_ = false;
};

// A part over and over until stopped; the time left over when a run ends starts the next run.
// A part of no length runs once per frame.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  RepeatForever* clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }

 private:
  explicit RepeatForever(ActionInterval* action) : action_(action) {}
  RefPtr<ActionInterval> action_;
};

}  // namespace engine
