#pragma once

#include "engine/RefPtr.h"
#include "ui/Gauge.h"

namespace engine {
class LabelProtocol;
}

// A gauge that stands for an amount (`setMaximum`) and writes "<shown>/<maximum>" into a label
// of its owner. Animated it always takes 1 s and then waits 0.4 s before reporting; meanwhile
// its edge fades in, slides from the edge minimum to the value and blinks, its effect gauge
// (z-order 3) flashes and its effect cover (z-order 2) pulses; all three hide at the end.
class CNumberdGauge : public CGauge {
 public:
  static CNumberdGauge* create(const char* background, const char* bar, const char* cover,
                               ICallBackHandler* listener, uint32_t callbackId);
  // Shows min(percent, 100) at once and writes the label; the edge is not moved.
  void setPercentage(float percent) override;
  // Hides the new edge.
  void SetEdge(engine::Node* edge) override;

  // Negative values count as 0; ignored without a bar frame.
  void setCurrent(float percent, bool animated);
  void setEffectGauge(engine::Sprite* sprite);
  void setEffectCover(engine::Sprite* sprite);
  // The label is kept alive while it is set.
  void setNumberLabel(engine::LabelProtocol* label);
  void setMaximum(float maximum) { maximum_ = maximum; }
  float getMaximum() const { return maximum_; }
  void printToLabel();
  void onActionEnded();

 private:
  float maximum_ = 100;
  engine::Sprite* effectGauge_ = nullptr;  // children
  engine::Sprite* effectCover_ = nullptr;
  engine::LabelProtocol* label_ = nullptr;
  engine::RefPtr<engine::Ref> labelHold_;
};
