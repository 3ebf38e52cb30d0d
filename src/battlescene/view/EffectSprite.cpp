/*
 * Shows a frame animation held in a child node and leaves the parent when it ends. Play runs a
 * delay followed by Start, which plays the animation with this effect as its callback handler; the
 * completion event comes back through CallbackMethod and ends in Stop.
 */
#include "battlescene/view/EffectSprite.h"

#include <cstdio>

#include "battlescene/view/EffectGenerator.h"
#include "engine/Actions.h"
#include "ui/AnimationNode.h"

CEffectSprite* CEffectSprite::create(const EffectNodeProperty& node) {
  auto* effect = new CEffectSprite;
  return engine::finishCreate(effect, effect->initWithNode(node));
}

bool CEffectSprite::initWithNode(const EffectNodeProperty& node) {
  if (!engine::Node::init()) return false;
  TakeNode(node);
  frameDelay_ = node.frameGap;
  char base[16];
  std::snprintf(base, sizeof base, "effect_%03u", static_cast<unsigned>(node.id));
  animation_ = CAnimationNode::createWithFrame(base, node.frameCount);
  if (!animation_) return false;
  animation_->setPosition(0, 0);
  setContentSize(animation_->getContentSize());
  addChild(animation_);
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  setScaleX(node.scaleX);
  setScaleY(node.scaleY);
  return true;
}

void CEffectSprite::Play(bool loop, float delay, bool) {
  loop_ = loop;
  if (delay != 0) setVisible(false);
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(delay), engine::CallFunc::create([this] { Start(); })}));
}

void CEffectSprite::Start() {
  setVisible(true);
  // The frame delay is read only now, so a speed set during the wait still counts.
  animation_->Play(frameDelay_, this, loop_);
  PlaySound(loop_);
}

void CEffectSprite::CallbackMethod(unsigned long eventId, void*) {
  if (eventId == eEvent_CompleteAction) Stop();
}

void CEffectSprite::Stop() {
  animation_->Stop();
  // Also cancels a Start still waiting for its delay, so nothing plays after the stop.
  stopAllActions();
  if (loop_) StopSound();
  LeaveParent();
}
