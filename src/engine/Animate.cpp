/*
 * Shows the frames of an animation on a sprite according to elapsed time. Starting looks up the
 * sprite and may save its current frame. Each update turns progress into a frame index and sets
 * that frame if the index changed, and stopping puts a saved frame back.
 */
#include "engine/Animate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Timing.h"

namespace engine {

Animate::Animate(Animation* animation)
    : animation_(animation), delay_(animation->getDelayPerUnit()) {
  initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate* Animate::create(Animation* animation) {
  return animation ? finishCreate(new Animate(animation), true) : nullptr;
}

Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
  std::vector<SpriteFrame*> frames;
  for (const auto& frame : animation_->getFrames()) frames.push_back(frame.get());
  std::reverse(frames.begin(), frames.end());
  Animation* back = Animation::create(frames, delay_, animation_->getLoops());
  back->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(back);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  // No frame has index -1, so the first one counts as a change.
  shown_ = -1;
  original_ =
      (sprite_ && animation_->getRestoreOriginalFrame()) ? sprite_->displayFrame() : nullptr;
}

void Animate::stop() {
  Sprite* sprite = target_ ? sprite_ : nullptr;
  ActionInterval::stop();
  // Moved out, so a second stop finds nothing to restore.
  RefPtr<SpriteFrame> original = std::move(original_);
  if (sprite && original) sprite->setDisplayFrame(original.get());
}

void Animate::update(float t) {
  const auto& frames = animation_->getFrames();
  if (!target_ || !sprite_ || frames.empty()) return;
  const long count = static_cast<long>(frames.size());
  long index = count - 1;
  // At the very end the remainder would wrap round to the first frame, so the last is chosen
  // directly; a zero delay takes it too, which avoids dividing by zero.
  if (t < 1 && delay_ > 0) {
    const double loop = delay_ * static_cast<double>(count);
    const double into = std::fmod(t * static_cast<double>(getDuration()) + kTimeTolerance, loop);
    // With 4 frames, delay 0.5 and duration 4, t = 0.7 is 2.8 in, about 0.8 into the second loop,
    // hence frame 1.
    index = std::min(count - 1, static_cast<long>(into / delay_));
  }
  if (index == shown_) return;
  shown_ = index;
  sprite_->setDisplayFrame(frames[static_cast<size_t>(index)].get());
}

}  // namespace engine
