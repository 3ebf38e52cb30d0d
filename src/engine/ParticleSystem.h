#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Color4F.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class PlistValue;
class Texture2D;

enum class ParticleEmitterMode { Gravity = 0, Radius = 1 };

// The blend factors, as the graphics library numbers them.
struct BlendFunc {
  unsigned src = 1;       // one
  unsigned dst = 0x0303;  // one minus source alpha

  constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

// A duration of this value emits until the system is stopped.
inline constexpr float kParticleDurationInfinity = -1;
// A particle file asking for more particles than this is refused.
inline constexpr unsigned kMaxParticleCount = 100'000;

// Every emitter property. Angles are in degrees, times in seconds, sizes and distances in
// points, rates per second; a "var" is the spread of a value (the value ± var).
struct ParticleProperties {
  float duration = kParticleDurationInfinity;
  float life = 0, lifeVar = 0;
  float emissionRate = 0;
  float angle = 0, angleVar = 0;
  float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  Color4F startColor, startColorVar, endColor, endColorVar;
  Vec2 sourcePosition, posVar;
  BlendFunc blendFunc;
  ParticleEmitterMode emitterMode = ParticleEmitterMode::Gravity;
  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  float radialAccel = 0, radialAccelVar = 0;
  bool rotationIsDir = false;
  // Radius mode.
  float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
};

// A particle emitter. While it runs in the tree it emits `emissionRate` particles a second, up
// to the total, for its duration, each living `life` ± `lifeVar` seconds; then it stops
// emitting and, with auto-removal on, leaves its parent once its last particle has died. Only
// a finite duration counts time: an endless system given a duration later emits for that long
// from then.
// Particles are only counted and aged, never drawn; their spread of lives comes from the
// system's own generator with a fixed seed, so a run is the same every time.
class ParticleSystem : public Node {
 public:
  // From a particle file (an engine dictionary file in the particle designer's keys), resolved
  // through the file utilities; null when the file cannot be read, is not a dictionary, or
  // asks for no particles or more than kMaxParticleCount.
  static ParticleSystem* create(const std::string& plistFile);
  static ParticleSystem* createWithTotalParticles(unsigned count);
  bool initWithFile(const std::string& plistFile);
  // `directory` (ending in '/', or empty) is where a relative texture name is looked for.
  bool initWithDictionary(const PlistValue& dictionary, const std::string& directory);
  bool initWithTotalParticles(unsigned count);

  // --- running --------------------------------------------------------------------------
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  // Starts emitting afresh, without any particle.
  void resetSystem();
  // Stops emitting; the particles live on.
  void stopSystem();
  bool isActive() const { return active_; }
  bool isFull() const { return particles_.size() >= totalParticles_; }
  unsigned getParticleCount() const { return static_cast<unsigned>(particles_.size()); }
  // The limit may be lowered below the living particles, which are then cut.
  void setTotalParticles(unsigned count);
  unsigned getTotalParticles() const { return totalParticles_; }
  void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

  // --- properties -----------------------------------------------------------------------
  const ParticleProperties& getProperties() const { return p_; }

  void setDuration(float seconds) { p_.duration = seconds; }
  float getDuration() const { return p_.duration; }
  void setLife(float seconds) { p_.life = seconds; }
  float getLife() const { return p_.life; }
  void setLifeVar(float seconds) { p_.lifeVar = seconds; }
  float getLifeVar() const { return p_.lifeVar; }
  void setEmissionRate(float perSecond) { p_.emissionRate = perSecond; }
  float getEmissionRate() const { return p_.emissionRate; }
  void setAngle(float degrees) { p_.angle = degrees; }
  float getAngle() const { return p_.angle; }
  void setAngleVar(float degrees) { p_.angleVar = degrees; }
  float getAngleVar() const { return p_.angleVar; }

  void setStartSize(float size) { p_.startSize = size; }
  float getStartSize() const { return p_.startSize; }
  void setStartSizeVar(float size) { p_.startSizeVar = size; }
  float getStartSizeVar() const { return p_.startSizeVar; }
  void setEndSize(float size) { p_.endSize = size; }
  float getEndSize() const { return p_.endSize; }
  void setEndSizeVar(float size) { p_.endSizeVar = size; }
  float getEndSizeVar() const { return p_.endSizeVar; }
  void setStartSpin(float degrees) { p_.startSpin = degrees; }
  float getStartSpin() const { return p_.startSpin; }
  void setStartSpinVar(float degrees) { p_.startSpinVar = degrees; }
  float getStartSpinVar() const { return p_.startSpinVar; }
  void setEndSpin(float degrees) { p_.endSpin = degrees; }
  float getEndSpin() const { return p_.endSpin; }
  void setEndSpinVar(float degrees) { p_.endSpinVar = degrees; }
  float getEndSpinVar() const { return p_.endSpinVar; }

  void setStartColor(const Color4F& color) { p_.startColor = color; }
  const Color4F& getStartColor() const { return p_.startColor; }
  void setStartColorVar(const Color4F& color) { p_.startColorVar = color; }
  const Color4F& getStartColorVar() const { return p_.startColorVar; }
  void setEndColor(const Color4F& color) { p_.endColor = color; }
  const Color4F& getEndColor() const { return p_.endColor; }
  void setEndColorVar(const Color4F& color) { p_.endColorVar = color; }
  const Color4F& getEndColorVar() const { return p_.endColorVar; }

  // Where particles start, in the system's space (the node's position places the system).
  void setSourcePosition(const Vec2& position) { p_.sourcePosition = position; }
  const Vec2& getSourcePosition() const { return p_.sourcePosition; }
  void setPosVar(const Vec2& spread) { p_.posVar = spread; }
  const Vec2& getPosVar() const { return p_.posVar; }
  void setBlendFunc(const BlendFunc& blend) { p_.blendFunc = blend; }
  const BlendFunc& getBlendFunc() const { return p_.blendFunc; }
  void setEmitterMode(ParticleEmitterMode mode) { p_.emitterMode = mode; }
  ParticleEmitterMode getEmitterMode() const { return p_.emitterMode; }

  void setGravity(const Vec2& gravity) { p_.gravity = gravity; }
  const Vec2& getGravity() const { return p_.gravity; }
  void setSpeed(float speed) { p_.speed = speed; }
  float getSpeed() const { return p_.speed; }
  void setSpeedVar(float speed) { p_.speedVar = speed; }
  float getSpeedVar() const { return p_.speedVar; }
  void setTangentialAccel(float accel) { p_.tangentialAccel = accel; }
  float getTangentialAccel() const { return p_.tangentialAccel; }
  void setTangentialAccelVar(float accel) { p_.tangentialAccelVar = accel; }
  float getTangentialAccelVar() const { return p_.tangentialAccelVar; }
  void setRadialAccel(float accel) { p_.radialAccel = accel; }
  float getRadialAccel() const { return p_.radialAccel; }
  void setRadialAccelVar(float accel) { p_.radialAccelVar = accel; }
  float getRadialAccelVar() const { return p_.radialAccelVar; }
  void setRotationIsDir(bool follows) { p_.rotationIsDir = follows; }
  bool getRotationIsDir() const { return p_.rotationIsDir; }

  void setStartRadius(float radius) { p_.startRadius = radius; }
  float getStartRadius() const { return p_.startRadius; }
  void setStartRadiusVar(float radius) { p_.startRadiusVar = radius; }
  float getStartRadiusVar() const { return p_.startRadiusVar; }
  void setEndRadius(float radius) { p_.endRadius = radius; }
  float getEndRadius() const { return p_.endRadius; }
  void setEndRadiusVar(float radius) { p_.endRadiusVar = radius; }
  float getEndRadiusVar() const { return p_.endRadiusVar; }
  void setRotatePerSecond(float degrees) { p_.rotatePerSecond = degrees; }
  float getRotatePerSecond() const { return p_.rotatePerSecond; }
  void setRotatePerSecondVar(float degrees) { p_.rotatePerSecondVar = degrees; }
  float getRotatePerSecondVar() const { return p_.rotatePerSecondVar; }

  // Null when the file's texture could not be read.
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_.get(); }

 private:
  void emitParticle();
  // Uniform in [-1, 1].
  float spread();

  ParticleProperties p_;
  RefPtr<Texture2D> texture_;
  unsigned totalParticles_ = 0;
  std::vector<float> particles_;  // each particle's remaining life
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
  float elapsed_ = 0;
  float emitCounter_ = 0;
  std::minstd_rand random_;
};

// The engine's drawable particle system: the same emitter, drawn with one quad per particle.
class ParticleSystemQuad : public ParticleSystem {
 public:
  static ParticleSystemQuad* create(const std::string& plistFile);
  static ParticleSystemQuad* createWithTotalParticles(unsigned count);
};

}  // namespace engine
