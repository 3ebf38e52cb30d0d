/*
 * Moves a node along a straight line or a cubic curve. Starting an action records the node's
 * position, and every update sets the position afresh from that start and the progress value.
 * Rounding therefore does not build up, and a position set by other code in between is
 * overwritten.
 */
#include "engine/ActionMove.h"

#include "engine/Node.h"

namespace engine {

MoveBy::MoveBy(float duration, const Vec2& delta) : delta_(delta) { initWithDuration(duration); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  return finishCreate(new MoveBy(duration, delta), true);
}

MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }

MoveBy* MoveBy::reverse() const { return create(getDuration(), -delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (target_) target_->setPosition(start_ + delta_ * t);
}

// The offset is unknown until the start, so the base gets a zero one for now.
MoveTo::MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), end_(position) {}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return finishCreate(new MoveTo(duration, position), true);
}

MoveTo* MoveTo::clone() const { return create(getDuration(), end_); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // start_ is filled in by the base call above; from (10, 0) to (30, 5) the offset is (20, 5).
  delta_ = end_ - start_;
}

namespace {

float bezierAt(float a, float b, float c, float d, float t) {
  const float u = 1 - t;
  // The four weights sum to 1; t = 0 gives a and t = 1 gives d.
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

BezierBy::BezierBy(float duration, const BezierConfig& config) : config_(config) {
  initWithDuration(duration);
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  return finishCreate(new BezierBy(duration, config), true);
}

BezierBy* BezierBy::clone() const { return create(getDuration(), config_); }

BezierBy* BezierBy::reverse() const {
  // The same curve walked back, seen from its end.
  const BezierConfig back{-config_.endPosition, config_.controlPoint2 - config_.endPosition,
                          config_.controlPoint1 - config_.endPosition};
  // On one axis, controls 2 and 6 with end 10 become controls -4 and -8 with end -10.
  return create(getDuration(), back);
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void BezierBy::update(float t) {
  if (!target_) return;
  const float x =
      bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
  const float y =
      bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
  target_->setPosition(start_ + Vec2(x, y));
}

}  // namespace engine
