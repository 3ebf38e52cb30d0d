/*
 * Runs an engine particle system, read from a file or cloned, as the child of an effect, and uses
 * the child count to tell when the effect is over. Play restarts the system and schedules the
 * update; once the play is finishing and the system has removed itself, the update takes the
 * effect out of its parent. Stop only shortens the emission and leaves the ending to that same
 * path.
 */
#include "battlescene/view/EffectParticle.h"

#include <cstdio>

#include "battlescene/view/EffectGenerator.h"
#include "platform/Macro.h"

namespace {

constexpr float kStopSeconds = 0.15f;  // emission left after a stop

// Every emitter setting a clone takes over; the speed variance stays the new system's.
void CopyEmitter(const engine::ParticleSystem& from, engine::ParticleSystem& to) {
  to.setAngle(from.getAngle());
  to.setAngleVar(from.getAngleVar());
  to.setDuration(from.getDuration());
  to.setBlendFunc(from.getBlendFunc());
  to.setStartColor(from.getStartColor());
  to.setStartColorVar(from.getStartColorVar());
  to.setEndColor(from.getEndColor());
  to.setEndColorVar(from.getEndColorVar());
  to.setStartSize(from.getStartSize());
  to.setStartSizeVar(from.getStartSizeVar());
  to.setEndSize(from.getEndSize());
  to.setEndSizeVar(from.getEndSizeVar());
  to.setPosition(from.getPosition());
  to.setPosVar(from.getPosVar());
  to.setStartSpin(from.getStartSpin());
  to.setStartSpinVar(from.getStartSpinVar());
  to.setEndSpin(from.getEndSpin());
  to.setEndSpinVar(from.getEndSpinVar());
  // The mode is set before the settings that belong to it; those of the other mode are not copied.
  to.setEmitterMode(from.getEmitterMode());
  if (from.getEmitterMode() == engine::ParticleEmitterMode::Gravity) {
    to.setGravity(from.getGravity());
    to.setSpeed(from.getSpeed());
    to.setRadialAccel(from.getRadialAccel());
    to.setRadialAccelVar(from.getRadialAccelVar());
    to.setTangentialAccel(from.getTangentialAccel());
    to.setTangentialAccelVar(from.getTangentialAccelVar());
    to.setRotationIsDir(from.getRotationIsDir());
  } else {
    to.setStartRadius(from.getStartRadius());
    to.setStartRadiusVar(from.getStartRadiusVar());
    to.setEndRadius(from.getEndRadius());
    to.setEndRadiusVar(from.getEndRadiusVar());
    to.setRotatePerSecond(from.getRotatePerSecond());
    to.setRotatePerSecondVar(from.getRotatePerSecondVar());
  }
  to.setLife(from.getLife());
  to.setLifeVar(from.getLifeVar());
  to.setEmissionRate(from.getEmissionRate());
  to.setTexture(from.getTexture());
}

}  // namespace

CEffectParticle* CEffectParticle::create(const EffectNodeProperty& node) {
  char name[48];
  std::snprintf(name, sizeof name, "battle/effect/unit/effect_%03u.plist", static_cast<unsigned>(node.id));
  auto* effect = new CEffectParticle;
  const bool ready = effect->initWithFile(CMacro::GetAppicationFileFullPath(name));
  if (ready) {
    effect->TakeNode(node);
    effect->setScaleX(node.scaleX);
    effect->setScaleY(node.scaleY);
  }
  return engine::finishCreate(effect, ready);
}

CEffectParticle* CEffectParticle::create(const std::string& path) {
  auto* effect = new CEffectParticle;
  return engine::finishCreate(effect, effect->initWithFile(path));
}

// The engine's particle reader takes the file's `emissionRate` entry itself.
bool CEffectParticle::initWithFile(const std::string& path) {
  return engine::Node::init() && attach(engine::ParticleSystemQuad::create(path));
}

// Joins a system to this effect, for a loaded file as well as for a clone. A null system fails,
// and with it the creation from a file.
bool CEffectParticle::attach(engine::ParticleSystemQuad* system) {
  if (!system) return false;
  system_ = system;
  setContentSize(system->getContentSize());
  system->setPosition(0, 0);
  system->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(system);
  return true;
}

void CEffectParticle::Play(bool loop, float, bool withSound) {
  // While looping this stays false, so the update cannot end the effect before Stop sets it.
  finishing_ = !loop;
  if (withSound) PlaySound(loop);
  if (system_) {
    if (loop) system_->setDuration(engine::kParticleDurationInfinity);
    // A one-shot system takes itself out of the children when it is done, which is what the update
    // waits for; a looping one has to stay.
    system_->setAutoRemoveOnFinish(!loop);
    system_->resetSystem();
  }
  scheduleUpdate();
}

void CEffectParticle::update(float) {
  // The system is the only child added here; any other child would hold the effect in its parent
  // for as long as it stays.
  if (!finishing_ || getChildrenCount() != 0) return;
  // LeaveParent does nothing for an effect without a parent, so the updates are ended here in
  // either case.
  unscheduleUpdate();
  LeaveParent();
}

void CEffectParticle::Stop() {
  finishing_ = true;
  // A system that has already removed itself is left alone; the next scheduled update then ends
  // the effect.
  if (system_ && system_->getParent() == this) {
    system_->setDuration(kStopSeconds);
    system_->setAutoRemoveOnFinish(true);
  }
  StopSound();
}

CEffect* CEffectParticle::Clon() {
  // Once the system has removed itself there is no clone to be had.
  if (!system_ || system_->getParent() != this) return nullptr;
  auto* copy = new CEffectParticle;
  engine::ParticleSystemQuad* system =
      engine::ParticleSystemQuad::createWithTotalParticles(system_->getTotalParticles());
  const bool ready = copy->engine::Node::init() && system;
  if (ready) {
    CopyEmitter(*system_, *system);
    copy->attach(system);
    // Copied field by field, since TakeNode wants the catalogue node and the effect does not keep
    // it.
    copy->nodeId_ = nodeId_;
    copy->sound_ = sound_;
    copy->setScaleX(getScaleX());
    copy->setScaleY(getScaleY());
  }
  return engine::finishCreate(copy, ready);
}

void CEffectParticle::SetPlaySpeed(float speed) {
  if (system_) system_->setSpeed(speed);
}

float CEffectParticle::GetPlaySpeed() const { return system_ ? system_->getSpeed() : 0.0f; }

void CEffectParticle::setRotation(float degrees) {
  if (system_) system_->setAngle(degrees);
}

float CEffectParticle::getRotation() const { return system_ ? system_->getAngle() : 0.0f; }
