#pragma once

#include <cstdint>
#include <string>

#include "engine/Node.h"

struct EffectNodeProperty;

// A battle effect of the catalogue: a sprite animation, a particle burst or only a sound. Made
// unplayed by CEffectGenerator::CreateEffect; `Play` starts it, and the effect leaves its
// parent when it ends or is stopped. Main thread only.
class CEffect : public engine::Node {
 public:
  virtual void Play(bool loop, float delay, bool withSound) = 0;
  virtual void Stop() = 0;
  // A new unplayed copy, or null where the kind cannot be copied.
  virtual CEffect* Clon() = 0;
  virtual void SetPlaySpeed(float speed) = 0;
  virtual float GetPlaySpeed() const = 0;

  // The sound of the node, looped or once; nothing without a sound or with effect sounds off.
  void PlaySound(bool loop);
  void StopSound();

  uint16_t GetNodeId() const { return nodeId_; }
  uint16_t GetKind() const { return kind_; }
  const std::string& GetSoundPath() const { return sound_; }
  unsigned GetPlayingSoundId() const { return soundId_; }

 protected:
  explicit CEffect(uint16_t kind) : kind_(kind) {}
  void TakeNode(const EffectNodeProperty& node);
  // Safe from inside the effect's own actions and callbacks: it lives to the end of the frame.
  void LeaveParent();

  uint16_t nodeId_ = 0;
  std::string sound_;  // full path, held whole; empty for none

 private:
  uint16_t kind_;
  unsigned soundId_ = 0;
};
