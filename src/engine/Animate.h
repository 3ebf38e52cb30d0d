#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

// Plays an animation on a sprite (other nodes are left alone): frame i shows from i × delay
// into each loop. The delay, frame count and loops are taken when the action is made. With the
// animation's restore flag, the frame shown before the start comes back when it ends or is
// stopped.
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  Animate* clone() const override;
  // The frames in the opposite order.
  Animate* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  explicit Animate(Animation* animation);
  RefPtr<Animation> animation_;
  float delay_;
  Sprite* sprite_ = nullptr;
  RefPtr<SpriteFrame> original_;
  long shown_ = -1;
};

}  // namespace engine
