/*
 * Runs an emitter as a plain list of remaining lifetimes. Entering the tree schedules update and
 * leaving unschedules it; each update emits what is due, ages the list and drops spent entries.
 * Stopping ends only the emission, so auto-removal waits until the list is empty.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>

#include "engine/Texture2D.h"

namespace engine {

namespace {

// A template so that each class's create returns its own type; finishCreate receives the outcome
// of the init call.
template <class System>
System* createFromFile(const std::string& plistFile) {
  auto* system = new System;
  return finishCreate(system, system->initWithFile(plistFile));
}

template <class System>
System* createWithCount(unsigned count) {
  auto* system = new System;
  return finishCreate(system, system->initWithTotalParticles(count));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return createFromFile<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
  return createWithCount<ParticleSystem>(count);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
  return createFromFile<ParticleSystemQuad>(plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned count) {
  return createWithCount<ParticleSystemQuad>(count);
}

bool ParticleSystem::initWithTotalParticles(unsigned count) {
  if (count == 0 || count > kMaxParticleCount) return false;
  totalParticles_ = count;
  particles_.reserve(count);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  resetSystem();
  return true;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = p_.duration;
  emitCounter_ = 0;
}

void ParticleSystem::setTotalParticles(unsigned count) {
  totalParticles_ = std::min(count, kMaxParticleCount);
  // Cuts from the back, where the newest particles are.
  if (particles_.size() > totalParticles_) particles_.resize(totalParticles_);
}

void ParticleSystem::setTexture(Texture2D* texture) { texture_ = texture; }

float ParticleSystem::spread() {
  const auto range = static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
  // The generator's lowest value is not 0, so it is subtracted first; the lowest then maps to -1
  // and the highest to 1.
  return static_cast<float>(random_() - std::minstd_rand::min()) / range * 2 - 1;
}

void ParticleSystem::emitParticle() {
  // A variance larger than the life could go below zero, so it is held at 0; such a particle is
  // dropped in the same update.
  particles_.push_back(std::max(0.0f, p_.life + p_.lifeVar * spread()));
}

void ParticleSystem::update(float dt) {
  if (active_ && p_.emissionRate > 0) {
    const float interval = 1 / p_.emissionRate;
    // Time is not saved up while full, which would release a burst later. At 10 a second, a step
    // of 0.25 from zero emits two particles and carries 0.05 over.
    if (!isFull()) emitCounter_ += dt;
    while (!isFull() && emitCounter_ > interval) {
      emitParticle();
      emitCounter_ -= interval;
    }
    // An endless system does not age, so a duration given later counts from then.
    if (p_.duration != kParticleDurationInfinity) {
      elapsed_ += dt;
      if (p_.duration < elapsed_) stopSystem();
    }
  }
  for (float& life : particles_) life -= dt;
  std::erase_if(particles_, [](float life) { return life <= 0; });

  if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
    unscheduleUpdate();
    // Kept last: removal can end the parent's hold on this node, so no member is used after it.
    removeFromParent(true);
  }
}

}  // namespace engine
