#pragma once

#include <cstdint>

#include "battle/RandomGenerator.h"
#include "engine/Ref.h"

// Background music and sound effects through the engine's audio engine (reached as
// singleton<CSoundManager>; main thread only). Music plays by track number; a change of track
// fades the old one out at 1.0 volume per second on the director's scheduler, then starts the
// new one at the music volume. The settings "bgmsound" and "effectsound" of CSettingInfoMgr
// silence music and effects.
class CSoundManager : public engine::Ref {
 public:
  enum eEffectKind : uint8_t { eMove = 0, eFire = 1, eHit = 2, eDestroy = 3 };

  static constexpr uint8_t kTrackCount = 6;  // 0 (silence) to 5
  static constexpr uint8_t kBattleGroupCount = 5;

  // Sets the engine's music volume to 0.5 and its effect volume to 1.0.
  CSoundManager();
  // Fades nothing: stops the music without releasing it, pauses the effects and ends the
  // audio engine.
  ~CSoundManager() override;

  // Nothing with music off or for a track outside the table. With nothing playing the track
  // starts looped at once (track 0 plays nothing); otherwise a new track becomes the next one
  // and the fade starts unless it runs already. Track 0 fades the music out.
  void PlayBGSound(uint8_t track);
  // Fades the music out.
  void StopBGSound();
  void tick(float dt);
  bool IsFading() const { return fading_; }
  uint8_t GetCurrentTrack() const { return current_; }
  int GetNextTrack() const { return next_; }

  void SetBGVolume(float volume);
  void SetEffectVolume(float volume);

  // The effect's id, or 0 when effects are off.
  unsigned PlayEffectSound(const char* path, bool loop);
  void PlayUIEffectSound(uint8_t n);
  // The effect's id, or 0 when effects are off.
  unsigned PlayIntroEffectSound(uint8_t n);
  void PlayLogoEffectSound(uint8_t n);
  // One of the kind's variants of the group, drawn from the manager's generator; nothing for a
  // kind above 3, a group above 4 or a group without variants of the kind.
  void PlayBattleEffectSound(uint8_t kind, uint8_t group, bool loop);
  void StopEffectSound(unsigned id);
  void PauseEffectSound(unsigned id);
  void ResumeEffectSound(unsigned id);
  // Pauses every playing effect (they can be resumed).
  void StopEffectSound();
  void UnloadEffectSound(const char* path);

  // The battle music once, unlooped, without fade or setting; unloading fades it out.
  void LoadBattleSound();
  void UnLoadBattleSound() { StopBGSound(); }

  CRandomGenerator& Random() { return random_; }

 private:
  void StartFade();
  void PlayTrack(uint8_t track);

  uint8_t current_ = 0;
  int next_ = -1;
  float musicVolume_ = 1.0f;
  float effectVolume_ = 1.0f;
  float fadeVolume_ = 1.0f;
  bool fading_ = false;
  CRandomGenerator random_;
};
