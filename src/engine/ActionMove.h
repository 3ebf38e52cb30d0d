#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

// Moves the node by an offset from where it stood when the action started.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  MoveBy(float duration, const Vec2& delta);
  Vec2 start_;
  Vec2 delta_;
};

// Moves the node to a position.
class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  MoveTo* clone() const override;
  MoveTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;

 private:
  MoveTo(float duration, const Vec2& position);
  Vec2 end_;
};

// A cubic Bézier path from the start, through two control points, to the end point, all
// relative to where the node stood when the action started.
struct BezierConfig {
  Vec2 endPosition;
  Vec2 controlPoint1;
  Vec2 controlPoint2;
};

class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  BezierBy* clone() const override;
  BezierBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  BezierBy(float duration, const BezierConfig& config);
  BezierConfig config_;
  Vec2 start_;
};

}  // namespace engine
