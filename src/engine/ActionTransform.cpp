/*
 * Scales and rotates a node over time. Each start reads the node's current scale or rotation, and
 * each update sets start plus a share of the change, with x and y handled separately. The absolute
 * kinds work out the change from a given end, while the relative kinds multiply the scale or add
 * to the angle.
 */
#include "engine/ActionTransform.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY) : endX_(scaleX), endY_(scaleY) {
  initWithDuration(duration);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return finishCreate(new ScaleTo(duration, scaleX, scaleY), true);
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(startX_ + (endX_ - startX_) * t);
  target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

// The end scales of 1 last only until startWithTarget works out the real ones.
ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ScaleTo(duration, 1, 1), factorX_(factorX), factorY_(factorY) {}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return finishCreate(new ScaleBy(duration, factorX, factorY), true);
}

ScaleBy* ScaleBy::clone() const { return create(getDuration(), factorX_, factorY_); }

// Reciprocal factors undo the scaling: 4 is reversed by 0.25.
ScaleBy* ScaleBy::reverse() const { return create(getDuration(), 1 / factorX_, 1 / factorY_); }

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Needs the start scales just read by the base; a node at 2 with factor 3 ends at 6.
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

namespace {

// The turn from `from` to `to` by the shorter way, with `from` first brought within a turn.
void shortestTurn(float& from, float to, float& turn) {
  // fmod keeps the sign, so 730 becomes 10 and -370 becomes -10.
  from = std::fmod(from, 360.0f);
  turn = to - from;
  // From 350 to 10 the difference is -340, which becomes a turn of 20. A half turn of exactly 180
  // either way is kept.
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
}

}  // namespace

RotateTo::RotateTo(float duration, float degrees) : end_(degrees) { initWithDuration(duration); }

RotateTo* RotateTo::create(float duration, float degrees) {
  return finishCreate(new RotateTo(duration, degrees), true);
}

RotateTo* RotateTo::clone() const { return create(getDuration(), end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getRotationX();
  startY_ = target->getRotationY();
  shortestTurn(startX_, end_, turnX_);
  shortestTurn(startY_, end_, turnY_);
}

void RotateTo::update(float t) {
  if (!target_) return;
  // The angle may end a full turn away from end_: 350 plus 20 gives 370, which looks the same as
  // 10.
  target_->setRotationX(startX_ + turnX_ * t);
  target_->setRotationY(startY_ + turnY_ * t);
}

RotateBy::RotateBy(float duration, float degrees) : turn_(degrees) { initWithDuration(duration); }

RotateBy* RotateBy::create(float duration, float degrees) {
  return finishCreate(new RotateBy(duration, degrees), true);
}

RotateBy* RotateBy::clone() const { return create(getDuration(), turn_); }

RotateBy* RotateBy::reverse() const { return create(getDuration(), -turn_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getRotationX();
  startY_ = target->getRotationY();
}

void RotateBy::update(float t) {
  if (!target_) return;
  // The turn is applied as given, so 720 makes two full rounds.
  target_->setRotationX(startX_ + turn_ * t);
  target_->setRotationY(startY_ + turn_ * t);
}

}  // namespace engine
