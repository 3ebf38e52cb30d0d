/*
 * Shows a sprite as a child and runs a frame animation on it. Both ways of creating the node meet
 * in attach, which adds the sprite and keeps the animation; Play then builds a new action around
 * that animation each time. A play that is not looped ends in CallBack_EndedPlay, which reports to
 * the handler stored by Play.
 */
#include "ui/AnimationNode.h"

#include <cstdio>

#include "data/Singleton.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "ui/Report.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr float kDefaultSecondsPerFrame = 0.15f;

std::string frameName(const std::string& baseName, int number) {
  // An int takes at most 11 characters with its sign, so the suffix needs no more than 17 bytes
  // with its terminator. Three digits are a minimum: 7 gives _007.png and 1000 gives _1000.png.
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "_%03d.png", number);
  return baseName + suffix;
}

}  // namespace

CAnimationNode* CAnimationNode::createWithFrame(const std::string& baseName, int frameCount) {
  auto* node = new CAnimationNode;
  return engine::finishCreate(node, node->initWithFrame(baseName, frameCount));
}

CAnimationNode* CAnimationNode::createWithSprite(engine::Sprite* sprite,
                                                 const std::vector<engine::SpriteFrame*>& frames) {
  auto* node = new CAnimationNode;
  return engine::finishCreate(node, node->initWithSprite(sprite, frames));
}

// The end-of-play action holds a bare pointer to this node, so it is taken off the sprite, which
// another owner could keep alive for longer.
CAnimationNode::~CAnimationNode() { Stop(); }

bool CAnimationNode::initWithFrame(const std::string& baseName, int frameCount) {
  if (!engine::Node::init()) return false;
  engine::Sprite* sprite =
      singleton<CResourceFileManager>::InstancePtr()->GetSprite(frameName(baseName, 0).c_str());
  if (!sprite) return false;
  std::vector<engine::SpriteFrame*> frames;
  const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
  for (int i = 0; i < frameCount; ++i) {
    if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(frameName(baseName, i))) {
      frames.push_back(frame);
    }
  }
  return attach(sprite, frames);
}

bool CAnimationNode::initWithSprite(engine::Sprite* sprite,
                                    const std::vector<engine::SpriteFrame*>& frames) {
  return engine::Node::init() && sprite && attach(sprite, frames);
}

bool CAnimationNode::attach(engine::Sprite* sprite,
                            const std::vector<engine::SpriteFrame*>& frames) {
  sprite->setAnchorPoint(engine::Vec2(0, 0));
  setContentSize(sprite->getContentSize());
  addChild(sprite);
  sprite_ = sprite;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  engine::Animation* animation = engine::Animation::create(frames, kDefaultSecondsPerFrame);
  if (!animation || animation->getFrames().empty()) return false;
  // The last frame stays on display after a play instead of the one shown before it.
  animation->setRestoreOriginalFrame(false);
  animation_ = animation;
  return true;
}

void CAnimationNode::SetPlaySpeed(float secondsPerFrame) {
  if (animation_) animation_->setDelayPerUnit(secondsPerFrame);
}

void CAnimationNode::Play(float secondsPerFrame, ICallBackHandler* handler, bool loop) {
  // Stopping first keeps two plays from driving the sprite together. It also drops the end report
  // of an unfinished play, so the earlier handler is not told.
  Stop();
  // The speed belongs to the animation and must be set before the action is created from it.
  SetPlaySpeed(secondsPerFrame);
  handler_ = handler;
  loop_ = loop;
  if (!sprite_ || !animation_) return;
  engine::Animate* animate = engine::Animate::create(animation_.get());
  if (loop) {
    // A repeated action has no end, so a looped play never reports to the handler.
    sprite_->runAction(engine::RepeatForever::create(animate));
  } else {
    sprite_->runAction(engine::Sequence::create(
        {animate, engine::CallFunc::create([this] { CallBack_EndedPlay(); })}));
  }
}

void CAnimationNode::CallBack_EndedPlay() {
  ReportToHandler(this, handler_, eEvent_CompleteAction, this);
}

void CAnimationNode::Stop() {
  if (sprite_) sprite_->stopAllActions();
}
