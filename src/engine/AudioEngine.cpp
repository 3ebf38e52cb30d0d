/*
 * Mimics an audio player by appending a line to a call log and changing the music or effect state
 * that the call concerns. playEffect hands out the id by which later calls find the effect, and an
 * effect stays in the map until it is stopped, unloaded or everything is ended. No time passes
 * here, so even an effect that does not loop counts as playing until some call removes it.
 */
#include "engine/AudioEngine.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

float clampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

std::string volumeLine(const char* operation, float volume) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %.2f", operation, static_cast<double>(volume));
  return text;
}

std::string loopText(bool loop) { return loop ? " loop=1" : " loop=0"; }

}  // namespace

AudioEngine& AudioEngine::instance() {
  static AudioEngine audio;
  return audio;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
  record("preloadBackgroundMusic " + path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  record("playBackgroundMusic " + path + loopText(loop));
  music_ = {path, loop, PlayState::Playing};
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  record(releaseData ? "stopBackgroundMusic release=1" : "stopBackgroundMusic release=0");
  music_.state = PlayState::Stopped;
  // Without a release the path and loop flag stay, so the stopped music can still be identified.
  if (releaseData) music_ = {};
}

void AudioEngine::pauseBackgroundMusic() {
  record("pauseBackgroundMusic");
  if (music_.state == PlayState::Playing) music_.state = PlayState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
  record("resumeBackgroundMusic");
  if (music_.state == PlayState::Paused) music_.state = PlayState::Playing;
}

// No playback position is kept, so a rewind leaves only its log line.
void AudioEngine::rewindBackgroundMusic() { record("rewindBackgroundMusic"); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
  // Clamping comes before logging, so the line shows the volume in force: 1.5 is recorded as 1.00.
  musicVolume_ = clampVolume(volume);
  record(volumeLine("setBackgroundMusicVolume", musicVolume_));
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
  const unsigned id = nextEffectId_++;
  record("playEffect " + path + loopText(loop) + " -> " + std::to_string(id));
  // Playing marks the path as loaded too, and it stays so after the effect stops, until
  // unloadEffect or end.
  loadedEffects_.insert(path);
  effects_[id] = {path, loop, PlayState::Playing};
  return id;
}

// Changes the state only from the expected one, so resuming an effect that already plays does
// nothing, and an unknown id is ignored.
void AudioEngine::setEffectState(unsigned id, PlayState from, PlayState to) {
  auto found = effects_.find(id);
  if (found != effects_.end() && found->second.state == from) found->second.state = to;
}

void AudioEngine::pauseEffect(unsigned id) {
  record("pauseEffect " + std::to_string(id));
  setEffectState(id, PlayState::Playing, PlayState::Paused);
}

void AudioEngine::resumeEffect(unsigned id) {
  record("resumeEffect " + std::to_string(id));
  setEffectState(id, PlayState::Paused, PlayState::Playing);
}

void AudioEngine::stopEffect(unsigned id) {
  record("stopEffect " + std::to_string(id));
  effects_.erase(id);
}

void AudioEngine::pauseAllEffects() {
  record("pauseAllEffects");
  for (auto& [id, effect] : effects_) {
    if (effect.state == PlayState::Playing) effect.state = PlayState::Paused;
  }
}

void AudioEngine::resumeAllEffects() {
  record("resumeAllEffects");
  for (auto& [id, effect] : effects_) {
    if (effect.state == PlayState::Paused) effect.state = PlayState::Playing;
  }
}

void AudioEngine::stopAllEffects() {
  record("stopAllEffects");
  effects_.clear();
}

void AudioEngine::preloadEffect(const std::string& path) {
  record("preloadEffect " + path);
  loadedEffects_.insert(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
  record("unloadEffect " + path);
  loadedEffects_.erase(path);
  // One path may have several instances under different ids; all of them go.
  std::erase_if(effects_, [&path](const auto& entry) { return entry.second.path == path; });
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  record(volumeLine("setEffectsVolume", effectsVolume_));
}

// The volumes, the call log and the id counter survive this, unlike in reset.
void AudioEngine::end() {
  record("end");
  music_ = {};
  effects_.clear();
  loadedEffects_.clear();
}

std::optional<EffectState> AudioEngine::effect(unsigned id) const {
  auto found = effects_.find(id);
  if (found == effects_.end()) return std::nullopt;
  return found->second;
}

// Assigning a fresh object also empties the call log and restarts ids at 1, so an id kept from
// before may name a new effect.
void AudioEngine::reset() { *this = AudioEngine(); }

}  // namespace engine
