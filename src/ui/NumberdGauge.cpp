/*
 * Shows a percentage as the width of a bar and as an amount in a label. setPercentage stores the
 * value, cuts bar and effect gauge to it and writes the label. An unanimated setCurrent goes
 * straight there; an animated one runs a sequence on the gauge and separate actions on the
 * decorations, and the last step of the sequence hides the decorations and then reports.
 */
#include "ui/NumberdGauge.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionMove.h"
#include "engine/LabelProtocol.h"
#include "engine/Sprite.h"

namespace {

constexpr int kEffectGaugeZOrder = 3;
constexpr int kEffectCoverZOrder = 2;
constexpr float kRunSeconds = 1;
constexpr float kHoldSeconds = 0.4f;
constexpr float kEdgeFadeSeconds = 0.2f;
constexpr float kEdgeMoveSeconds = 1;
constexpr float kEdgeBlinkSeconds = 0.5f;
constexpr unsigned kEdgeBlinks = 5;
constexpr float kEffectFadeSeconds = 0.5f;

// Drops the actions of an earlier run, which would go on changing the node, and starts from
// opacity 0 for the fade-in.
void showTransparent(engine::Node* node) {
  node->stopAllActions();
  node->setVisible(true);
  node->setOpacity(0);
}

// The integer part, within int's range (an owner's maximum is not checked).
int wholePart(double value) {
  // The negated comparison also catches NaN, which gives 0. The limits are applied before the cast
  // because casting an out-of-range value is undefined.
  if (!(value > INT_MIN)) return value < 0 ? INT_MIN : 0;
  return value >= INT_MAX ? INT_MAX : static_cast<int>(value);
}

engine::Sequence* flash() {
  return engine::Sequence::create(
      {engine::FadeIn::create(kEffectFadeSeconds), engine::FadeOut::create(kEffectFadeSeconds)});
}

}  // namespace

CNumberdGauge* CNumberdGauge::create(const char* background, const char* bar, const char* cover,
                                     ICallBackHandler* listener, uint32_t callbackId) {
  auto* gauge = new CNumberdGauge;
  return engine::finishCreate(gauge, gauge->init(background, bar, cover, listener, callbackId));
}

void CNumberdGauge::setPercentage(float percent) {
  current_ = std::min(FinitePercent(percent), 100.0f);
  cutToWidth(getBar(), current_ / 100);
  cutToWidth(effectGauge_, current_ / 100);
  printToLabel();
}

void CNumberdGauge::SetEdge(engine::Node* edge) {
  CGauge::SetEdge(edge);
  if (edge) edge->setVisible(false);
}

void CNumberdGauge::setCurrent(float percent, bool animated) {
  const float value = std::max(FinitePercent(percent), 0.0f);
  if (!getBar()) return;
  if (!animated) {
    setPercentage(value);
    return;
  }
  // Also stops the sequence of a run still under way, so a replaced run never reaches
  // onActionEnded and does not report.
  stopAllActions();
  runAction(engine::Sequence::create({CGaugeTo::create(kRunSeconds, value),
                                      engine::DelayTime::create(kHoldSeconds),
                                      engine::CallFunc::create([this] { onActionEnded(); })}));
  const float width = getContentSize().width;
  if (edge_ && value > edgeMinimum_) {
    showTransparent(edge_);
    // Puts the edge's left side at the minimum mark: minimum 10, width 200 and an edge 20 wide
    // with anchor 0.5 give x 20 + 10 = 30.
    edge_->setPositionX(edgeMinimum_ / 100 * width +
                        edge_->getContentSize().width * edge_->getAnchorPoint().x);
    const engine::Vec2 to(std::min(std::min(value, edgeMaximum_) / 100 * width, width),
                          edge_->getPositionY());
    edge_->runAction(engine::Sequence::create(
        {engine::FadeIn::create(kEdgeFadeSeconds), engine::MoveTo::create(kEdgeMoveSeconds, to),
         engine::Blink::create(kEdgeBlinkSeconds, kEdgeBlinks)}));
  }
  if (effectGauge_) {
    showTransparent(effectGauge_);
    effectGauge_->runAction(flash());
  }
  if (effectCover_) {
    showTransparent(effectCover_);
    // This pulse has no end of its own; onActionEnded stops it.
    effectCover_->runAction(engine::RepeatForever::create(flash()));
  }
}

void CNumberdGauge::setEffectGauge(engine::Sprite* sprite) {
  replaceDecoration(effectGauge_, sprite, kEffectGaugeZOrder);
}

void CNumberdGauge::setEffectCover(engine::Sprite* sprite) {
  replaceDecoration(effectCover_, sprite, kEffectCoverZOrder);
}

void CNumberdGauge::setNumberLabel(engine::LabelProtocol* label) {
  label_ = label;
  // The label interface carries no reference count here, so the object behind it is held through
  // its Ref base; a null label releases the previous one.
  labelHold_ = dynamic_cast<engine::Ref*>(label);
}

void CNumberdGauge::printToLabel() {
  if (!label_) return;
  char text[32];
  // The shown amount is cut, not rounded: 33.3 percent of a maximum of 250 is 83.25 and prints
  // "83/250".
  std::snprintf(text, sizeof text, "%d/%d", wholePart(double{maximum_} * current_ / 100),
                wholePart(maximum_));
  label_->setString(text);
}

void CNumberdGauge::onActionEnded() {
  for (engine::Node* part : {edge_, static_cast<engine::Node*>(effectGauge_),
                             static_cast<engine::Node*>(effectCover_)}) {
    if (!part) continue;
    part->stopAllActions();
    part->setVisible(false);
  }
  // Reporting comes last, so that decorations shown by a listener that starts a new run are not
  // hidden again.
  reportEnded();
}
