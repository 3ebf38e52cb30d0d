#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

// An animated badge: shows "<base>_0.png" and, while it is visible in a running scene, waits 2 s
// and plays frames 1, 2, 3, 4 and 0 at 0.1 s each, for ever. Hiding it stops the cycle; showing
// it again (or entering a scene visible) starts it afresh. Main thread only.
class CAnimationSprite : public engine::Node {
 public:
  // Null when the first frame is not cached; later missing frames are left out.
  static CAnimationSprite* createWithFileName(const std::string& baseName);
  bool initWithFileName(const std::string& baseName);

  void setVisible(bool visible) override;
  void onEnterTransitionDidFinish() override;

  engine::Sprite* getSprite() const { return sprite_; }

 private:
  void restart();

  engine::Sprite* sprite_ = nullptr;  // a child
  engine::RefPtr<engine::Action> action_;
};
