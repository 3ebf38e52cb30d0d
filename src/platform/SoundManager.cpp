/*
 * Plays one music track at a time and starts effect files by number, with most paths built through
 * CMacro. While music plays, a change of track only sets next_ and starts a fade; tick, run by the
 * scheduler as long as fading_ is set, lowers the volume and then makes the switch. Track numbers
 * index kTracks, and -1 in next_ stands for silence. Effects take no part in the fade.
 */
#include "platform/SoundManager.h"

#include <cstdio>
#include <string>

#include "data/Singleton.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "platform/Macro.h"
#include "state/SettingInfoMgr.h"

namespace {

struct Track {
  const char* file;
  bool packaged;
};

// The index is the track number. Entry 0 has an empty name, which PlayTrack takes as silence.
constexpr Track kTracks[CSoundManager::kTrackCount] = {
    {"", false},
    {"sound/bgm/main.mp3", false},
    {"sound/bgm/battle.mp3", false},
    {"sound/bgm/result_win.mp3", false},
    {"sound/bgm/result_defeat.mp3", false},
    {"updater/worldviewscenario.mp3", true}};

// Indexed by eEffectKind; the first number in a name is the group, the second the variant.
constexpr const char* kBattleEffectPatterns[4] = {
    "sound/effect/battle/move%02d%02d.mp3", "sound/effect/battle/fire%02d%02d.mp3",
    "sound/effect/battle/hit%02d%02d.mp3", "sound/effect/battle/destroy%02d%02d.mp3"};

// Variants per [kind + group × 4].
constexpr uint8_t kNumofBattleEffect[CSoundManager::kBattleGroupCount * 4] = {
    1, 4, 5, 1,  //
    0, 0, 0, 0,  //
    0, 2, 5, 1,  //
    0, 0, 0, 0,  //
    1, 5, 2, 1};

engine::AudioEngine& Audio() { return engine::AudioEngine::instance(); }

const CSettingInfoMgr::SystemSettings& Settings() {
  return singleton<CSettingInfoMgr>::InstancePtr()->settings;
}

std::string Format(const char* pattern, unsigned a) {
  char name[128];
  std::snprintf(name, sizeof name, pattern, a);
  return name;
}

std::string Format(const char* pattern, unsigned a, unsigned b) {
  char name[128];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

}  // namespace

CSoundManager::CSoundManager() {
  // With a fixed seed the generator starts from the same state in each run.
  random_.SetRandSeed(1);
  Audio().setBackgroundMusicVolume(0.5f);
  Audio().setEffectsVolume(1.0f);
}

CSoundManager::~CSoundManager() {
  // The scheduled lambda holds this, so it has to go before the object does.
  engine::Director::instance().scheduler().unscheduleAllForTarget(this);
  Audio().pauseAllEffects();
  Audio().stopBackgroundMusic(false);
  Audio().end();
}

// Does no range check: PlayBGSound tests the number before it reaches current_ or next_.
void CSoundManager::PlayTrack(uint8_t track) {
  const Track& entry = kTracks[track];
  if (entry.file[0] == '\0') return;
  const std::string path = entry.packaged ? CMacro::GetFileFullPath(entry.file)
                                          : CMacro::GetAppicationFileFullPath(entry.file);
  Audio().playBackgroundMusic(path, true);
}

void CSoundManager::PlayBGSound(uint8_t track) {
  if (!Settings().bgmSound || track >= kTrackCount) return;
  if (!Audio().isBackgroundMusicPlaying()) {
    current_ = track;
    PlayTrack(track);
    return;
  }
  if (track == current_) return;
  // A later request during a fade replaces next_: with 1 playing, asking for 2 and then 3 starts
  // only 3, when the one fade ends.
  next_ = track == 0 ? -1 : track;
  StartFade();
}

void CSoundManager::StopBGSound() {
  next_ = -1;
  StartFade();
}

void CSoundManager::StartFade() {
  // A second request joins the running fade; starting over would make the volume jump back up.
  if (fading_) return;
  fading_ = true;
  fadeVolume_ = musicVolume_;
  engine::Director::instance().scheduler().scheduleUpdate(
      this, [this](float dt) { tick(dt); }, 0, false);
}

void CSoundManager::tick(float dt) {
  // The fade lasts as many seconds as the music volume: from 0.5 with a dt of 0.125, the fourth
  // tick reaches 0 and makes the switch.
  fadeVolume_ -= dt;
  if (fadeVolume_ <= 0) {
    fading_ = false;
    // The last statement of tick applies this value, so the new track is heard at the music volume
    // instead of 0. Reading musicVolume_ here also takes in a SetBGVolume made during the fade.
    fadeVolume_ = musicVolume_;
    if (next_ < 0) {
      Audio().stopBackgroundMusic(true);
      current_ = 0;
    } else {
      current_ = static_cast<uint8_t>(next_);
      PlayTrack(current_);
    }
    next_ = -1;
    engine::Director::instance().scheduler().unscheduleUpdate(this);
  }
  Audio().setBackgroundMusicVolume(fadeVolume_);
}

void CSoundManager::SetBGVolume(float volume) {
  musicVolume_ = volume;
  // During a fade the next tick overwrites this level with fadeVolume_.
  Audio().setBackgroundMusicVolume(volume);
}

void CSoundManager::SetEffectVolume(float volume) {
  effectVolume_ = volume;
  Audio().setEffectsVolume(volume);
}

unsigned CSoundManager::PlayEffectSound(const char* path, bool loop) {
  if (!Settings().effectSound || !path) return 0;
  return Audio().playEffect(path, loop);
}

void CSoundManager::PlayUIEffectSound(uint8_t n) {
  if (!Settings().effectSound) return;
  const std::string name = Format("sound/effect/ui/ui_%02d.mp3", n);
  Audio().playEffect(CMacro::GetAppicationFileFullPath(name.c_str()), false);
}

unsigned CSoundManager::PlayIntroEffectSound(uint8_t n) {
  if (!Settings().effectSound) return 0;
  const std::string name = Format("sound/effect/intro/intro_%02d.mp3", n);
  return Audio().playEffect(CMacro::GetAppicationFileFullPath(name.c_str()), false);
}

void CSoundManager::PlayLogoEffectSound(uint8_t n) {
  if (!Settings().effectSound) return;
  const std::string name = Format("logo/logo_%02d.mp3", n);
  Audio().playEffect(CMacro::GetFileFullPath(name.c_str()), false);
}

void CSoundManager::PlayBattleEffectSound(uint8_t kind, uint8_t group, bool loop) {
  if (kind > eDestroy || group >= kBattleGroupCount) return;
  // Kind 2 of group 2 reads index 2 + 2 × 4 = 10, which holds 5 variants; a 0 means the group has
  // none of that kind.
  const uint8_t count = kNumofBattleEffect[kind + group * 4];
  if (count == 0) return;
  // The draw comes before PlayEffectSound checks the setting, so the generator moves on even with
  // effects off.
  const uint32_t variant = random_.GetValue(count);
  const std::string name = Format(kBattleEffectPatterns[kind], group, variant);
  // The temporary path lives until the end of this statement, which keeps its c_str() valid during
  // the call.
  PlayEffectSound(CMacro::GetAppicationFileFullPath(name.c_str()).c_str(), loop);
}

void CSoundManager::StopEffectSound(unsigned id) { Audio().stopEffect(id); }
void CSoundManager::PauseEffectSound(unsigned id) { Audio().pauseEffect(id); }
void CSoundManager::ResumeEffectSound(unsigned id) { Audio().resumeEffect(id); }
void CSoundManager::StopEffectSound() { Audio().pauseAllEffects(); }

void CSoundManager::UnloadEffectSound(const char* path) {
  if (path) Audio().unloadEffect(path);
}

void CSoundManager::LoadBattleSound() {
  Audio().playBackgroundMusic(CMacro::GetAppicationFileFullPath("sound/bgm/battle.mp3"), false);
}
