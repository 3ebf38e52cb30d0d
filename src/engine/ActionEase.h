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

// An ease shaped by a curve and a rate.
template <float (*Curve)(float t, float rate)>
class EaseWithRate : public ActionEase {
 public:
  static EaseWithRate* create(ActionInterval* inner, float rate);
  EaseWithRate* clone() const override;

 protected:
  float ease(float t) const override { return Curve(t, rate_); }

 private:
  EaseWithRate(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
  float rate_;
};

// t^rate: slow start.
float easeInCurve(float t, float rate);
// t^(1/rate): slow end.
float easeOutCurve(float t, float rate);
// Ease in over the first half and ease out over the second: 0.5·(2t)^rate, then
// 1 − 0.5·(2 − 2t)^rate.
float easeInOutCurve(float t, float rate);

using EaseIn = EaseWithRate<easeInCurve>;
using EaseOut = EaseWithRate<easeOutCurve>;
using EaseInOut = EaseWithRate<easeInOutCurve>;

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
