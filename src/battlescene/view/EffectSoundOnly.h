#pragma once

#include "battlescene/view/Effect.h"

// Only the node's sound; draws nothing.
class CEffectSoundOnly : public CEffect {
 public:
  static CEffectSoundOnly* create(const EffectNodeProperty& node);

  void Play(bool loop, float delay, bool withSound) override;
  // Stops a looping sound and leaves the parent, so that a unit's looping move sounds do not
  // pile up in its layer.
  void Stop() override;
  CEffect* Clon() override { return nullptr; }
  void SetPlaySpeed(float) override {}
  float GetPlaySpeed() const override { return 1.0f; }

 private:
  CEffectSoundOnly() : CEffect(3) {}

  bool loop_ = false;
};
