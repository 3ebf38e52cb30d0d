#pragma once

#include <string>

#include "battlescene/view/Effect.h"
#include "engine/ParticleSystem.h"
#include "engine/RefPtr.h"

// A particle burst from "battle/effect/unit/effect_%03d.plist" (node id) in the writable folder.
// A non-looping play, and every stop, ends once the system's last particle has died: then the
// effect leaves its parent.
class CEffectParticle : public CEffect {
 public:
  static CEffectParticle* create(const EffectNodeProperty& node);
  // Straight from a particle file at its full path: no node id, sound or scale.
  static CEffectParticle* create(const std::string& path);

  // Emits for the file's duration, or without end when looping; the delay is not used.
  void Play(bool loop, float delay, bool withSound) override;
  // Emission ends 0.15 s later; the particles live out their lives.
  void Stop() override;
  // A new effect with a copy of the emitter (speed variance excepted), or null.
  CEffect* Clon() override;
  // The particles' speed.
  void SetPlaySpeed(float speed) override;
  float GetPlaySpeed() const override;

  void update(float dt) override;
  // Turns the emission angle (degrees), not the node.
  void setRotation(float degrees) override;
  float getRotation() const;

  engine::ParticleSystemQuad* GetSystem() const { return system_.get(); }

 private:
  CEffectParticle() : CEffect(2) {}
  bool initWithFile(const std::string& path);
  bool attach(engine::ParticleSystemQuad* system);

  // A child until it removes itself; held so that a stop after that finds it.
  engine::RefPtr<engine::ParticleSystemQuad> system_;
  bool finishing_ = false;
};
