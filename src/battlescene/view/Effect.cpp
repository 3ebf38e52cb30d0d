/*
 * Gives the effect kinds their shared sound handling and the way out of the scene; PlaySound keeps
 * the id that StopSound later needs.
 */
#include "battlescene/view/Effect.h"

#include "battlescene/view/EffectGenerator.h"
#include "data/Singleton.h"
#include "platform/SoundManager.h"

void CEffect::TakeNode(const EffectNodeProperty& node) {
  nodeId_ = node.id;
  sound_ = node.sound;
}

void CEffect::PlaySound(bool loop) {
  soundId_ = sound_.empty()
                 ? 0
                 : singleton<CSoundManager>::InstancePtr()->PlayEffectSound(sound_.c_str(), loop);
}

void CEffect::StopSound() {
  if (soundId_ != 0) singleton<CSoundManager>::InstancePtr()->StopEffectSound(soundId_);
}

void CEffect::LeaveParent() {
  if (!getParent()) return;
  // Taken before the removal, which may drop the last other reference.
  retain();
  autorelease();
  removeFromParent(true);
}
