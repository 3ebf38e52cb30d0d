/*
 * Feeds a wrapped interval action a reshaped progress value while passing start and stop on to it.
 * The wrapper takes its duration from the inner action, and update runs progress through the
 * virtual ease before handing it on. Concrete eases add only the curve and their create and clone.
 */
#include "engine/ActionEase.h"

#include <cmath>

namespace engine {

ActionEase::ActionEase(ActionInterval* inner) : inner_(inner) {
  initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  innerRunning_ = true;
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  ActionInterval::stop();
  // Pairs each start with one stop of the inner action; the flag falls first, so a repeated stop
  // ends here.
  if (!innerRunning_) return;
  innerRunning_ = false;
  inner_->stop();
}

void ActionEase::update(float t) {
  // The end is pinned to exactly 1, so rounding in a curve cannot leave the inner action short of
  // it.
  if (target_) inner_->update(t >= 1 ? 1 : ease(t));
}

template <float (*Curve)(float, float)>
EaseWithRate<Curve>* EaseWithRate<Curve>::create(ActionInterval* inner, float rate) {
  return inner ? finishCreate(new EaseWithRate(inner, rate), true) : nullptr;
}

template <float (*Curve)(float, float)>
EaseWithRate<Curve>* EaseWithRate<Curve>::clone() const {
  return create(inner_->clone(), rate_);
}

float easeInCurve(float t, float rate) { return std::pow(t, rate); }

float easeOutCurve(float t, float rate) { return std::pow(t, 1 / rate); }

float easeInOutCurve(float t, float rate) {
  const float twice = t * 2;
  if (twice < 1) return 0.5f * std::pow(twice, rate);
  return 1.0f - 0.5f * std::pow(2 - twice, rate);
}

// The template bodies live here, so a new curve needs its own instantiation to link.
template class EaseWithRate<easeInCurve>;
template class EaseWithRate<easeOutCurve>;
template class EaseWithRate<easeInOutCurve>;

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
  return inner ? finishCreate(new EaseBounceOut(inner), true) : nullptr;
}
EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }
float EaseBounceOut::ease(float t) const {
  // Four parabolas of height 1, 1/4, 1/16 and 1/64 below the end.
  constexpr float k = 7.5625f;
  // k is 2.75 squared, so the first fall reaches 1 at t = 1/2.75.
  if (t < 1 / 2.75f) return k * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return k * t * t + 0.984375f;
}

}  // namespace engine
