/*
 * Appends non-null frames one at a time to build an animation, and derives the length of one loop
 * from the frame count: 8 frames at 0.1 s give 0.8 s, whatever the loop count.
 */
#include "engine/Animation.h"

#include "engine/SpriteFrame.h"

namespace engine {

Animation* Animation::create() { return finishCreate(new Animation, true); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops) {
  Animation* animation = create();
  for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
  animation->delayPerUnit_ = delayPerUnit;
  animation->loops_ = loops;
  return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame) frames_.emplace_back(frame);
}

float Animation::getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

}  // namespace engine
