#pragma once

#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {
class Animation;
class Sprite;
class SpriteFrame;
}  // namespace engine

// Plays a numbered frame sequence out of the sprite-frame cache ("<base>_000.png" on), once,
// reporting eEvent_CompleteAction with itself as data to its handler at the end, or looped
// until stopped. Colour and opacity cascade to the sprite that shows the frames; the node is the
// size of the first frame. Main thread only.
class CAnimationNode : public engine::Node {
 public:
  // Null when the first frame is not cached; later missing frames are left out.
  static CAnimationNode* createWithFrame(const std::string& baseName, int frameCount);
  // Null for a null sprite or no frames.
  static CAnimationNode* createWithSprite(engine::Sprite* sprite,
                                          const std::vector<engine::SpriteFrame*>& frames);
  ~CAnimationNode() override;
  bool initWithFrame(const std::string& baseName, int frameCount);
  bool initWithSprite(engine::Sprite* sprite, const std::vector<engine::SpriteFrame*>& frames);

  void SetPlaySpeed(float secondsPerFrame);
  // Restarts the play with a new speed, handler (not owned) and loop flag.
  void Play(float secondsPerFrame, ICallBackHandler* handler, bool loop);
  void CallBack_EndedPlay();
  // The frame shown stays.
  void Stop();

  engine::Sprite* getSprite() const { return sprite_; }
  bool isLooping() const { return loop_; }

 private:
  bool attach(engine::Sprite* sprite, const std::vector<engine::SpriteFrame*>& frames);

  ICallBackHandler* handler_ = nullptr;
  engine::Sprite* sprite_ = nullptr;  // a child
  engine::RefPtr<engine::Animation> animation_;
  bool loop_ = false;
};
