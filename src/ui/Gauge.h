#pragma once

#include <cstdint>

#include "data/CallBackHandler.h"
#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {
class Sprite;
}

// A horizontal percentage gauge of sprite-cache frames: a background (which gives the gauge its
// size), a bar cut to the filled width, a cover above, and an optional edge indicator (z-order
// 4) at the fill's end. Missing frames leave their part out. Values that are NaN or infinite
// count as 0. Main thread only.
class CGauge : public engine::Node {
 public:
  // Takes the frames by name (any may be missing) and the listener (not owned) told, with the
  // id and the gauge as data, when an animation ends.
  virtual bool init(const char* background, const char* bar, const char* cover,
                    ICallBackHandler* listener, uint32_t callbackId);
  using engine::Node::init;
  // Shows `percent` at once: the bar's filled width is min(percent, 100) % of the gauge.
  virtual void setPercentage(float percent);
  // Replaces the edge indicator (anchor (0.5, 0)); null removes it.
  virtual void SetEdge(engine::Node* edge);

  void setListener(ICallBackHandler* listener, uint32_t callbackId);
  // The range, in percent, inside which the edge shows; clamped to 0..100, or as given.
  void SetEdgeMinMax(float minimum, float maximum);
  void SetEdgeMinMaxIgnoreLimit(float minimum, float maximum);

  float getCurrent() const { return current_; }
  engine::Sprite* getBar() const { return bar_; }
  engine::Node* getEdge() const { return edge_; }

 protected:
  // Cuts a sprite to the left `fraction` of the gauge's width.
  void cutToWidth(engine::Sprite* sprite, float fraction) const;
  // Reports the end of an animation to the listener, the gauge and the listener kept alive.
  void reportEnded();
  // Replaces one decoration child (anchor (0, 0), hidden).
  void replaceDecoration(engine::Sprite*& slot, engine::Sprite* sprite, int zOrder);

  float current_ = 0;
  float edgeMinimum_ = 0;
  float edgeMaximum_ = 100;
  engine::Node* edge_ = nullptr;  // a child

 private:
  ICallBackHandler* listener_ = nullptr;
  uint32_t callbackId_ = 0;
  engine::Sprite* background_ = nullptr;  // children
  engine::Sprite* bar_ = nullptr;
  engine::Sprite* cover_ = nullptr;
};

// The interval action behind gauge animations: from the gauge's percentage when it starts to
// the target, through the gauge's `setPercentage`. On nodes that are not gauges it does nothing.
class CGaugeTo : public engine::ActionInterval {
 public:
  static CGaugeTo* create(float seconds, float targetPercent);
  CGaugeTo* clone() const override;
  void startWithTarget(engine::Node* target) override;
  void update(float t) override;

 private:
  CGaugeTo(float seconds, float targetPercent);
  float target_;
  float start_ = 0;
};

// NaN and infinities as 0.
float FinitePercent(float value);
