#pragma once

#include "engine/Action.h"

namespace engine {

// Scales the node to absolute x and y scales.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleTo(float duration, float scaleX, float scaleY);
  float startX_ = 1, startY_ = 1;
  float endX_, endY_;
};

// Multiplies the node's scales.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  ScaleBy(float duration, float factorX, float factorY);
  float factorX_, factorY_;
};

// Turns the node to an angle by the shorter way round (each of rotation X and Y separately).
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  RotateTo(float duration, float degrees);
  float end_;
  float startX_ = 0, startY_ = 0;
  float turnX_ = 0, turnY_ = 0;
};

// Turns the node by an angle (rotation X and Y alike).
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  RotateBy(float duration, float degrees);
  float turn_;
  float startX_ = 0, startY_ = 0;
};

}  // namespace engine
