#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

namespace engine {

// Runs an interval action on a reshaped time: the inner action gets ease(t) for progress t.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  explicit ActionEase(ActionInterval* inner);
  virtual float ease(float t) const = 0;
  RefPtr<ActionInterval> inner_;

 private:
  bool innerRunning_ = false;
};

// t^rate: slow start.
class EaseIn : public ActionEase {
 public:
  static EaseIn* create(ActionInterval* inner, float rate);
  EaseIn* clone() const override;

 protected:
  float ease(float t) const override;

 private:
  EaseIn(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
  float rate_;
};

// t^(1/rate): slow end.
class EaseOut : public ActionEase {
 public:
  static EaseOut* create(ActionInterval* inner, float rate);
  EaseOut* clone() const override;

 protected:
  float ease(float t) const override;

 private:
  EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
  float rate_;
};

// Ease in over the first half and ease out over the second: 0.5·(2t)^rate, then
// 1 − 0.5·(2 − 2t)^rate.
class EaseInOut : public ActionEase {
 public:
  static EaseInOut* create(ActionInterval* inner, float rate);
  EaseInOut* clone() const override;

 protected:
  float ease(float t) const override;

 private:
  EaseInOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
  float rate_;
};

// Arrives like a dropped ball: reaches the end at t = 1/2.75 and bounces three times, each
// lower, before settling at the end.
class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(ActionInterval* inner);
  EaseBounceOut* clone() const override;

 protected:
  float ease(float t) const override;

 private:
  explicit EaseBounceOut(ActionInterval* inner) : ActionEase(inner) {}
};

}  // namespace engine
