/*
 * Adds animated changes, values above 100 and a flashing effect bar to the gauge. value_ holds
 * what is to be reached and current_ what is drawn; setCurrent runs an action from one towards the
 * other, and its last step, onActionEnded, starts another lap or leaves the bar at rest. The
 * overridden setPercentage lets the effect bar and the edge follow each step.
 */
#include "ui/GaugeBar.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/Sprite.h"

namespace {

constexpr int kEffectBarZOrder = 3;
constexpr float kPercentPerSecond = 100;
constexpr float kEffectFadeInSeconds = 0.2f;
constexpr float kEffectFadeOutSeconds = 0.3f;

}  // namespace

CGaugeBar* CGaugeBar::create(const char* background, const char* bar, const char* cover,
                             bool animated, ICallBackHandler* listener, uint32_t callbackId) {
  auto* gauge = new CGaugeBar;
  return engine::finishCreate(
      gauge, gauge->initWithFilename(background, bar, cover, animated, listener, callbackId));
}

bool CGaugeBar::initWithFilename(const char* background, const char* bar, const char* cover,
                                 bool animated, ICallBackHandler* listener, uint32_t callbackId) {
  if (!CGauge::init(background, bar, cover, listener, callbackId)) return false;
  if (animated_) stopAllActions();
  animated_ = animated;
  return true;
}

void CGaugeBar::setPercentage(float percent) {
  CGauge::setPercentage(percent);
  cutToWidth(effectBar_, current_ / 100);
  if (edge_) edge_->setVisible(edgeMinimum_ < current_ && current_ < edgeMaximum_);
}

void CGaugeBar::initGauage(float percent) {
  value_ = std::clamp(FinitePercent(percent), 0.0f, 100.0f);
  setPercentage(value_);
}

void CGaugeBar::setCurrent(float percent) {
  value_ = std::max(FinitePercent(percent), 0.0f);
  const float target = std::min(value_, 100.0f);
  if (!getBar()) return;
  // Without animation the listener is not told, as the report comes only from onActionEnded.
  if (!animated_) {
    setPercentage(target);
    return;
  }
  // Drops a run in progress together with its report; the new run starts from the percentage drawn
  // now.
  stopAllActions();
  // Time follows distance: from 40 to 100 takes 0.6 s.
  const float seconds = std::fabs(target - current_) / kPercentPerSecond;
  runAction(
      engine::Sequence::create({engine::EaseInOut::create(CGaugeTo::create(seconds, target), 1),
                                engine::CallFunc::create([this] { onActionEnded(); })}));
  if (effectBar_) {
    effectBar_->setVisible(true);
    effectBar_->setOpacity(0);
    effectBar_->runAction(
        engine::Sequence::create({engine::FadeIn::create(kEffectFadeInSeconds),
                                  engine::FadeOut::create(kEffectFadeOutSeconds)}));
  }
}

void CGaugeBar::setEffectGauge(engine::Sprite* sprite) {
  replaceDecoration(effectBar_, sprite, kEffectBarZOrder);
  if (sprite) sprite->setOpacity(0);
}

void CGaugeBar::onActionEnded() {
  // Exactly 100 does not wrap. With 250, the first end leaves 150 and runs from 0 to 100 again,
  // and the second leaves 50 and runs from 0 to 50.
  if (value_ > 100) {
    value_ -= 100;
    setPercentage(0);
    setCurrent(value_);
  }
  // The next lap is already set up at this point, so a listener that calls getValue sees the
  // reduced value, 150 after the first lap of 250.
  reportEnded();
}
