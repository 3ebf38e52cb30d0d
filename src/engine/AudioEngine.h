#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Stand-in for the engine's audio engine: background music and sound effects. Nothing is heard;
// every call is recorded as a line of text and its effect kept as state, so that tests can see
// what a player would have heard. Main thread only, like the game code that calls it.
namespace engine {

enum class PlayState { Stopped, Playing, Paused };

struct MusicState {
  std::string path;  // empty when nothing was played since the last release
  bool loop = false;
  PlayState state = PlayState::Stopped;
};

struct EffectState {
  std::string path;
  bool loop = false;
  PlayState state = PlayState::Playing;
};

class AudioEngine {
 public:
  static AudioEngine& instance();

  // --- background music -----------------------------------------------------------------
  void preloadBackgroundMusic(const std::string& path);
  // Replaces whatever music plays.
  void playBackgroundMusic(const std::string& path, bool loop = false);
  // With `releaseData` the music's data is dropped and the path forgotten.
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void rewindBackgroundMusic();
  bool isBackgroundMusicPlaying() const { return music_.state == PlayState::Playing; }
  // Volumes run from 0 to 1; values outside are clamped.
  float getBackgroundMusicVolume() const { return musicVolume_; }
  void setBackgroundMusicVolume(float volume);

  // --- effects --------------------------------------------------------------------------
  // The id of the playing effect; ids start at 1 and are never reused, so 0 can mean "none".
  unsigned playEffect(const std::string& path, bool loop = false);
  // Ids that are not playing (or paused) are ignored.
  void pauseEffect(unsigned id);
  void resumeEffect(unsigned id);
  void stopEffect(unsigned id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  void preloadEffect(const std::string& path);
  // Drops the effect's data; its playing instances stop.
  void unloadEffect(const std::string& path);
  float getEffectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume);

  // Stops everything and releases all data (the application's shutdown).
  void end();

  // --- for tests ------------------------------------------------------------------------
  // One line per call, e.g. "playEffect sound/a.mp3 loop=0 -> 3".
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  const MusicState& music() const { return music_; }
  // The effects not stopped, by id.
  const std::map<unsigned, EffectState>& effects() const { return effects_; }
  std::optional<EffectState> effect(unsigned id) const;
  const std::set<std::string>& loadedEffects() const { return loadedEffects_; }
  // Back to the state at start-up, the id counter included.
  void reset();

 private:
  AudioEngine() = default;
  void record(std::string line) { calls_.push_back(std::move(line)); }
  void setEffectState(unsigned id, PlayState from, PlayState to);

  MusicState music_;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  std::map<unsigned, EffectState> effects_;
  std::set<std::string> loadedEffects_;
  unsigned nextEffectId_ = 1;
  std::vector<std::string> calls_;
};

}  // namespace engine
