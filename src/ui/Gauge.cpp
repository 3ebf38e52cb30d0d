/*
 * Draws a percentage by cutting a bar sprite to the filled width, and animates that percentage
 * over time. CGaugeTo takes its start value from the gauge and calls the virtual setPercentage at
 * each step, so whatever a derived gauge adds there is animated too. The listener and id are only
 * stored here until reportEnded uses them.
 */
#include "ui/Gauge.h"

#include <algorithm>
#include <cmath>

#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "ui/Report.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr int kEdgeZOrder = 4;

engine::Sprite* placedFrame(const char* name) {
  engine::Sprite* sprite = singleton<CResourceFileManager>::InstancePtr()->GetSprite(name);
  if (sprite) {
    sprite->setPosition(0, 0);
    sprite->setAnchorPoint(engine::Vec2(0, 0));
  }
  return sprite;
}

}  // namespace

float FinitePercent(float value) { return std::isfinite(value) ? value : 0; }

bool CGauge::init(const char* background, const char* bar, const char* cover,
                  ICallBackHandler* listener, uint32_t callbackId) {
  if (!engine::Node::init()) return false;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // The background comes first because its size becomes the gauge's, against which the bar's cut
  // and the edge's position are measured. The bar gives the size only when there is no background.
  if ((background_ = placedFrame(background))) {
    addChild(background_);
    setContentSize(background_->getContentSize());
  }
  if ((bar_ = placedFrame(bar))) {
    addChild(bar_);
    if (!background_) setContentSize(bar_->getContentSize());
  }
  if ((cover_ = placedFrame(cover))) addChild(cover_);
  setListener(listener, callbackId);
  return true;
}

void CGauge::cutToWidth(engine::Sprite* sprite, float fraction) const {
  if (!sprite) return;
  const engine::Size& size = getContentSize();
  // The origin is kept and the right side is cut: a fraction of 0.25 on a gauge 200 wide leaves
  // the left 50. The size comes from the gauge, not from the sprite.
  sprite->setTextureRect(engine::Rect(sprite->getTextureRect().origin,
                                      engine::Size(fraction * size.width, size.height)));
}

void CGauge::setPercentage(float percent) {
  current_ = FinitePercent(percent);
  // The cap is for drawing only: 130 stays 130 in current_, while the bar and the edge use a
  // fraction of 1.
  const float fraction = std::min(current_, 100.0f) / 100;
  cutToWidth(bar_, fraction);
  if (edge_) edge_->setPositionX(fraction * getContentSize().width);
}

void CGauge::SetEdge(engine::Node* edge) {
  if (edge_) edge_->removeFromParent();
  edge_ = edge;
  if (!edge) return;
  edge->setPosition(0, 0);
  // Centred on its anchor, the edge straddles the end of the fill. It stands at the left until the
  // next setPercentage moves it.
  edge->setAnchorPoint(engine::Vec2(0.5f, 0));
  addChild(edge, kEdgeZOrder);
}

// The slot refers to the caller's own member, which is updated here. The new sprite starts hidden,
// so the caller has to show it.
void CGauge::replaceDecoration(engine::Sprite*& slot, engine::Sprite* sprite, int zOrder) {
  if (slot) slot->removeFromParent();
  slot = sprite;
  if (!sprite) return;
  sprite->setPosition(0, 0);
  sprite->setAnchorPoint(engine::Vec2(0, 0));
  sprite->setVisible(false);
  addChild(sprite, zOrder);
}

void CGauge::setListener(ICallBackHandler* listener, uint32_t callbackId) {
  listener_ = listener;
  callbackId_ = callbackId;
}

void CGauge::SetEdgeMinMax(float minimum, float maximum) {
  SetEdgeMinMaxIgnoreLimit(std::clamp(minimum, 0.0f, 100.0f), std::clamp(maximum, 0.0f, 100.0f));
}

void CGauge::SetEdgeMinMaxIgnoreLimit(float minimum, float maximum) {
  edgeMinimum_ = minimum;
  edgeMaximum_ = maximum;
}

void CGauge::reportEnded() { ReportToHandler(this, listener_, callbackId_, this); }

CGaugeTo::CGaugeTo(float seconds, float targetPercent) : target_(targetPercent) {
  initWithDuration(seconds);
}

CGaugeTo* CGaugeTo::create(float seconds, float targetPercent) {
  auto* action = new CGaugeTo(seconds, targetPercent);
  // The caller does not own the action and must run or retain it before the autorelease pool is
  // drained.
  action->autorelease();
  return action;
}

// The start value is not copied, since startWithTarget reads it again.
CGaugeTo* CGaugeTo::clone() const { return create(getDuration(), target_); }

void CGaugeTo::startWithTarget(engine::Node* target) {
  engine::ActionInterval::startWithTarget(target);
  // Read at the start and not at creation, so an action queued behind others continues from the
  // percentage reached by then.
  if (auto* gauge = dynamic_cast<CGauge*>(target)) start_ = gauge->getCurrent();
}

void CGaugeTo::update(float t) {
  if (auto* gauge = dynamic_cast<CGauge*>(getTarget())) {
    // Linear in t: from 40 to 100, a t of 0.5 shows 70.
    gauge->setPercentage(start_ + (target_ - start_) * t);
  }
}
