#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/RefPtr.h"

namespace engine {

class SpriteFrame;

// Frames shown one after another, each for the same delay, `loops` times.
class Animation : public Ref {
 public:
  static Animation* create();
  // Null frames are left out.
  static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                           unsigned loops = 1);

  void addSpriteFrame(SpriteFrame* frame);
  const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
  void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  void setLoops(unsigned loops) { loops_ = loops; }
  unsigned getLoops() const { return loops_; }
  // Whether the sprite shows its earlier frame again when the animation ends or stops.
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  // One loop's length.
  float getDuration() const;

 private:
  Animation() = default;
  std::vector<RefPtr<SpriteFrame>> frames_;
  float delayPerUnit_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

}  // namespace engine
