/*
 * Builds one endless wait-and-play action at creation and runs copies of it on a child sprite.
 * Visibility decides when: setVisible and onEnterTransitionDidFinish both start the cycle through
 * restart, which clears the sprite's actions first so that two cycles do not overlap.
 */
#include "ui/AnimationSprite.h"

#include <vector>

#include "data/Singleton.h"
#include "engine/ActionComposite.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr float kWaitSeconds = 2;
constexpr float kSecondsPerFrame = 0.1f;
constexpr int kFrames = 5;

std::string frameName(const std::string& baseName, int number) {
  return baseName + "_" + std::to_string(number) + ".png";
}

}  // namespace

CAnimationSprite* CAnimationSprite::createWithFileName(const std::string& baseName) {
  auto* sprite = new CAnimationSprite;
  return engine::finishCreate(sprite, sprite->initWithFileName(baseName));
}

bool CAnimationSprite::initWithFileName(const std::string& baseName) {
  if (!engine::Node::init()) return false;
  engine::Sprite* sprite =
      singleton<CResourceFileManager>::InstancePtr()->GetSprite(frameName(baseName, 0).c_str());
  if (!sprite) return false;
  sprite->setAnchorPoint(engine::Vec2(0, 0));
  setContentSize(sprite->getContentSize());
  sprite_ = sprite;
  addChild(sprite);
  std::vector<engine::SpriteFrame*> frames;
  const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
  // The index runs from 1 to 5 and wraps by the modulo to 1, 2, 3, 4, 0, so the cycle ends on the
  // picture that stays up during the next wait.
  for (int i = 1; i <= kFrames; ++i) {
    if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(frameName(baseName, i % kFrames))) {
      frames.push_back(frame);
    }
  }
  engine::Animation* animation = engine::Animation::create(frames, kSecondsPerFrame);
  action_ = engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(kWaitSeconds), engine::Animate::create(animation)}));
  return true;
}

void CAnimationSprite::restart() {
  sprite_->stopAllActions();
  // The stored action serves as a template; running a clone makes every start begin with the full
  // wait.
  sprite_->runAction(action_->clone());
}

void CAnimationSprite::setVisible(bool visible) {
  // Compares with the old state, so the base call must come last. Showing a badge that is already
  // visible leaves its cycle undisturbed.
  if (sprite_ && action_ && visible != isVisible()) {
    if (visible) {
      restart();
    } else {
      sprite_->stopAllActions();
    }
  }
  engine::Node::setVisible(visible);
}

void CAnimationSprite::onEnterTransitionDidFinish() {
  engine::Node::onEnterTransitionDidFinish();
  // A badge hidden at this point is started later by setVisible.
  if (sprite_ && action_ && isVisible()) restart();
}
