#pragma once

#include "battlescene/view/Effect.h"
#include "data/CallBackHandler.h"

class CAnimationNode;

// A frame animation "effect_%03d" (node id) out of the node's cached sheet, once or looped.
class CEffectSprite : public CEffect, public ICallBackHandler {
 public:
  static CEffectSprite* create(const EffectNodeProperty& node);
  bool initWithNode(const EffectNodeProperty& node);

  // Hidden for `delay` seconds, then shown and played with its sound, if it has one, whatever
  // `withSound` says. A non-looping run ends by leaving its parent.
  void Play(bool loop, float delay, bool withSound) override;
  // Leaves the parent at once; a looping sound stops, a one-shot sound plays to its end.
  void Stop() override;
  CEffect* Clon() override { return nullptr; }
  // Seconds per frame from the next start on; a running animation keeps its pace.
  void SetPlaySpeed(float secondsPerFrame) override { frameDelay_ = secondsPerFrame; }
  float GetPlaySpeed() const override { return frameDelay_; }
  void CallbackMethod(unsigned long eventId, void* data) override;

  CAnimationNode* GetAnimation() const { return animation_; }

 private:
  CEffectSprite() : CEffect(1) {}
  void Start();

  CAnimationNode* animation_ = nullptr;  // a child
  float frameDelay_ = 0;
  bool loop_ = false;
};
