/*
 * Sets a node's opacity, colour or visibility straight from the progress each action is given, so
 * a skipped frame loses nothing. The fades in and out use fixed end values, while the others read
 * the node's state in `startWithTarget`, which therefore has to run before the first `update`.
 * Each clone is built from the creation values alone and reads its own start state.
 */
#include "engine/ActionColor.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {
namespace {

// The difference is a signed int, so falling values work too; fractions are cut off: 255 to 0 at t
// = 0.5 gives 127.
uint8_t lerp(uint8_t from, uint8_t to, float t) {
  return static_cast<uint8_t>(from + (to - from) * t);
}

}  // namespace

FadeIn* FadeIn::create(float duration) { return finishCreate(new FadeIn(duration), true); }
FadeIn* FadeIn::clone() const { return create(getDuration()); }
ActionInterval* FadeIn::reverse() const { return FadeOut::create(getDuration()); }
void FadeIn::update(float t) {
  if (target_) target_->setOpacity(lerp(0, 255, t));
}

FadeOut* FadeOut::create(float duration) { return finishCreate(new FadeOut(duration), true); }
FadeOut* FadeOut::clone() const { return create(getDuration()); }
ActionInterval* FadeOut::reverse() const { return FadeIn::create(getDuration()); }
void FadeOut::update(float t) {
  if (target_) target_->setOpacity(lerp(255, 0, t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  return finishCreate(new FadeTo(duration, opacity), true);
}
FadeTo* FadeTo::clone() const { return create(getDuration(), to_); }
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}
void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerp(from_, to_, t));
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  return finishCreate(new TintTo(duration, Color3B{red, green, blue}), true);
}
TintTo* TintTo::clone() const { return create(getDuration(), to_.r, to_.g, to_.b); }
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}
void TintTo::update(float t) {
  if (target_) {
    target_->setColor({lerp(from_.r, to_.r, t), lerp(from_.g, to_.g, t), lerp(from_.b, to_.b, t)});
  }
}

Blink* Blink::create(float duration, unsigned times) {
  return finishCreate(new Blink(duration, times), true);
}
Blink* Blink::clone() const { return create(getDuration(), times_); }
Blink* Blink::reverse() const { return clone(); }
void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}
void Blink::stop() {
  // The base `stop` clears `target_`, so the node is kept here to restore its visibility, also
  // after an early stop.
  Node* target = target_;
  ActionInterval::stop();
  if (target) target->setVisible(originalVisible_);
}
void Blink::update(float t) {
  // The last update changes nothing because `stop` restores the visibility; zero blinks would
  // divide by zero below.
  if (!target_ || times_ == 0 || t >= 1) return;
  // With 2 blinks a slice is 0.5: t = 0.2 hides the node, t = 0.3 shows it.
  const float slice = 1.0f / times_;
  target_->setVisible(std::fmod(t, slice) > slice / 2);
}

}  // namespace engine
