/*
 * Runs an effect that is only a sound: Play starts it whatever the delay and sound flag say, and
 * Stop silences only a looping one.
 */
#include "battlescene/view/EffectSoundOnly.h"

CEffectSoundOnly* CEffectSoundOnly::create(const EffectNodeProperty& node) {
  auto* effect = new CEffectSoundOnly;
  const bool ready = effect->engine::Node::init();
  if (ready) effect->TakeNode(node);
  return engine::finishCreate(effect, ready);
}

void CEffectSoundOnly::Play(bool loop, float, bool) {
  loop_ = loop;
  PlaySound(loop);
}

void CEffectSoundOnly::Stop() {
  if (loop_) StopSound();
  LeaveParent();
}
