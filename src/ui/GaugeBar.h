#pragma once

#include "ui/Gauge.h"

// A gauge that, when animated, moves at one full bar per second (ease in-out) and wraps for
// values above 100: 250 from 40 runs 40→100, 0→100 and 0→50, reporting after each run. Not
// animated it shows the value capped at 100 at once. An optional effect bar (z-order 3,
// uncapped) flashes as a run starts; the edge shows only strictly inside its range.
class CGaugeBar : public CGauge {
 public:
  static CGaugeBar* create(const char* background, const char* bar, const char* cover,
                           bool animated, ICallBackHandler* listener, uint32_t callbackId);
  virtual bool initWithFilename(const char* background, const char* bar, const char* cover,
                                bool animated, ICallBackHandler* listener, uint32_t callbackId);
  void setPercentage(float percent) override;

  // Shows `percent` clamped to 0..100 at once.
  void initGauage(float percent);
  // Negative values count as 0; ignored without a bar frame.
  void setCurrent(float percent);
  void setEffectGauge(engine::Sprite* sprite);
  void onActionEnded();

  // The value being shown or reached; above 100 while the bar wraps.
  float getValue() const { return value_; }
  bool isAnimated() const { return animated_; }
  // Later values animate (or show at once); a running animation is not stopped.
  void setAnimated(bool animated) { animated_ = animated; }

 private:
  engine::Sprite* effectBar_ = nullptr;  // a child
  float value_ = 100;
  bool animated_ = false;
};
