/*
 * Drives CSoundManager one frame at a time and checks what reaches an audio engine that keeps a
 * record of its calls. Each test builds a fixture with its own platform environment, asks the
 * manager for a track or an effect, runs a known number of frames, then reads the engine's current
 * music, effects and volumes. Time passes only through frames(), so a fade stands still until a
 * test advances it. The last test goes through the installed hooks instead of calling the manager
 * directly.
 */
#include <gtest/gtest.h>

#include "PlatformTestEnv.h"
#include "battle/RandomGenerator.h"
#include "platform/PlatformHooks.h"
#include "state/StateHooks.h"
#include "ui/UISound.h"

namespace {

class SoundTest : public ::testing::Test {
 protected:
  // 8 frames a second, so that a fade of 1.0 volume per second lasts 8 exact frames.
  SoundTest() {
    engine::Director::instance().setAnimationInterval(0.125f);
    // Members are built before this body runs, so calls made to the engine while env was set up
    // are dropped here.
    audio.clearCalls();
  }

  CSoundManager& sound() { return *singleton<CSoundManager>::InstancePtr(); }
  CSettingInfoMgr::SystemSettings& settings() {
    return singleton<CSettingInfoMgr>::InstancePtr()->settings;
  }
  void frames(int n) { engine::Director::instance().runFrames(n); }
  std::string music() const { return audio.music().path; }

  PlatformTestEnv env;
  engine::AudioEngine& audio = engine::AudioEngine::instance();
};

TEST_F(SoundTest, ConstructionSetsTheEngineVolumes) {
  // The result is ignored: the call is there so that the manager exists before the volumes are
  // read.
  sound();
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
}

TEST_F(SoundTest, ATrackChangeFadesTheOldTrackOutOverEightFramesThenStartsTheNew) {
  sound().PlayBGSound(1);
  EXPECT_EQ(music(), env.Writable("sound/bgm/main.mp3"));
  EXPECT_TRUE(audio.music().loop);
  sound().PlayBGSound(1);  // the current track: nothing
  EXPECT_FALSE(sound().IsFading());

  sound().PlayBGSound(2);
  EXPECT_TRUE(sound().IsFading());
  frames(1);
  // One step is 1.0 × 0.125, so the first frame leaves 0.875. The fade therefore starts from 1.0,
  // not from the 0.5 set at construction.
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.875f);
  // Seven frames in all: 1.0 - 7 × 0.125 = 0.125, and the old track is still the one loaded.
  frames(6);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.125f);
  EXPECT_EQ(music(), env.Writable("sound/bgm/main.mp3"));
  // The eighth frame reaches zero, and in that same frame the new track starts at full volume.
  frames(1);
  EXPECT_FALSE(sound().IsFading());
  EXPECT_EQ(music(), env.Writable("sound/bgm/battle.mp3"));
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
  EXPECT_EQ(sound().GetCurrentTrack(), 2);
  frames(5);  // the tick is gone
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
}

TEST_F(SoundTest, AChangeDuringAFadeOnlyMovesTheNextTrack) {
  sound().PlayBGSound(1);
  sound().PlayBGSound(2);
  frames(4);
  sound().PlayBGSound(3);
  EXPECT_EQ(sound().GetNextTrack(), 3);
  // Eleven frames since the fade began, but only seven since track 3 was asked for. A fade
  // restarted by that request would need eight and would still be running.
  frames(7);
  EXPECT_EQ(music(), env.Writable("sound/bgm/result_win.mp3"));
  EXPECT_FALSE(sound().IsFading());
}

TEST_F(SoundTest, TrackZeroAndStopFadeOutTracksOutsideTheTablePlayNothing) {
  sound().PlayBGSound(5);
  // Track 5 is looked up through the engine's search paths, while the other tracks played in these
  // tests come from the writable directory.
  EXPECT_EQ(music(), engine::FileUtils::instance().fullPathForFilename("updater/worldviewscenario.mp3"));
  audio.clearCalls();
  for (int track : {6, 7, 255}) sound().PlayBGSound(static_cast<uint8_t>(track));
  EXPECT_TRUE(audio.calls().empty());
  EXPECT_FALSE(sound().IsFading());

  sound().PlayBGSound(0);
  frames(11);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(music(), "");  // released

  sound().PlayBGSound(0);  // nothing playing: track 0 plays nothing
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  sound().PlayBGSound(4);
  EXPECT_EQ(music(), env.Writable("sound/bgm/result_defeat.mp3"));
  sound().StopBGSound();
  frames(11);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SoundTest, SettingsOffSilenceMusicAndEffects) {
  settings().bgmSound = false;
  settings().effectSound = false;
  sound().PlayBGSound(1);
  sound().PlayUIEffectSound(5);
  sound().PlayIntroEffectSound(1);
  sound().PlayLogoEffectSound(1);
  sound().PlayBattleEffectSound(CSoundManager::eHit, 0, false);
  // An effect that is not played gives the id 0.
  EXPECT_EQ(sound().PlayEffectSound("x.mp3", false), 0u);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_TRUE(audio.effects().empty());

  settings().effectSound = true;
  sound().PlayUIEffectSound(6);
  sound().PlayLogoEffectSound(2);
  ASSERT_EQ(audio.effects().size(), 2u);
  // The effects are ordered by key, and the later sound has the greater one: begin() is the UI
  // sound and rbegin() the logo sound.
  EXPECT_EQ(audio.effects().begin()->second.path, env.Writable("sound/effect/ui/ui_06.mp3"));
  EXPECT_EQ(audio.effects().rbegin()->second.path,
            engine::FileUtils::instance().fullPathForFilename("logo/logo_02.mp3"));
}

TEST_F(SoundTest, BattleVariantsFollowTheSeededGeneratorAndEmptyGroupsPlayNothing) {
  // These calls must not draw from the manager's generator either: the oracle below starts at the
  // first number of the seed, so a draw made here would put the two out of step.
  sound().PlayBattleEffectSound(CSoundManager::eFire, 1, false);
  sound().PlayBattleEffectSound(CSoundManager::eMove, 2, false);
  sound().PlayBattleEffectSound(CSoundManager::eHit, 5, false);
  sound().PlayBattleEffectSound(4, 0, false);
  EXPECT_TRUE(audio.effects().empty());

  // An independent generator seeded as the manager's is.
  CRandomGenerator oracle;
  oracle.SetRandSeed(1);
  const struct {
    uint8_t kind, group, count;
    const char* name;
  } draws[] = {{2, 0, 5, "hit"}, {1, 0, 4, "fire"}, {1, 4, 5, "fire"}, {2, 4, 2, "hit"},
               {3, 2, 1, "destroy"}, {1, 2, 2, "fire"}, {0, 4, 1, "move"}, {2, 0, 5, "hit"}};
  // The order of the rows matters, since each takes one number from both generators. The row {1,
  // 4, 5, "fire"} expects fire04 followed by the oracle's draw for 5 in two digits.
  for (const auto& draw : draws) {
    audio.clearCalls();
    sound().PlayBattleEffectSound(draw.kind, draw.group, true);
    char name[96];
    std::snprintf(name, sizeof name, "sound/effect/battle/%s%02u%02u.mp3", draw.name,
                  unsigned{draw.group}, oracle.GetValue(draw.count));
    ASSERT_EQ(audio.calls().size(), 1u);
    // rfind with position 0 is a prefix test, so whatever the engine logs after the loop flag is
    // not compared.
    EXPECT_EQ(audio.calls()[0].rfind("playEffect " + env.Writable(name) + " loop=1", 0), 0u)
        << audio.calls()[0];
  }
}

TEST_F(SoundTest, StopWithoutIdPausesEveryEffectAndDestructionEndsTheEngine) {
  const unsigned a = sound().PlayEffectSound("a.mp3", true);
  const unsigned b = sound().PlayEffectSound("b.mp3", false);
  sound().StopEffectSound();
  EXPECT_EQ(audio.effect(a)->state, engine::PlayState::Paused);
  EXPECT_EQ(audio.effect(b)->state, engine::PlayState::Paused);
  sound().ResumeEffectSound(a);
  EXPECT_EQ(audio.effect(a)->state, engine::PlayState::Playing);
  sound().StopEffectSound(a);
  EXPECT_FALSE(audio.effect(a).has_value());

  sound().PlayBGSound(1);
  sound().PlayBGSound(2);  // a fade in progress
  audio.clearCalls();
  PlatformTestEnv::Drop<CSoundManager>();
  // A tick left behind would add a volume call after "end" or touch the deleted manager.
  frames(3);  // the fade tick went with the manager
  ASSERT_FALSE(audio.calls().empty());
  EXPECT_EQ(audio.calls().back(), "end");
}

TEST_F(SoundTest, InstalledHooksReachTheManager) {
  InstallPlatformHooks();
  PlayUISound(7);
  ASSERT_EQ(audio.effects().size(), 1u);
  EXPECT_EQ(audio.effects().begin()->second.path, env.Writable("sound/effect/ui/ui_07.mp3"));
  singleton<CSettingInfoMgr>::InstancePtr()->SetBGM(true);
  EXPECT_EQ(music(), env.Writable("sound/bgm/main.mp3"));
  singleton<CSettingInfoMgr>::InstancePtr()->SetEffectSound(false);
  EXPECT_EQ(audio.effects().begin()->second.state, engine::PlayState::Paused);
  singleton<CSettingInfoMgr>::InstancePtr()->SetBGM(false);
  // More than the eight frames that a full fade takes.
  frames(12);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  UninstallPlatformHooks();
  PlayUISound(7);
  EXPECT_EQ(audio.effects().size(), 1u);
}

}  // namespace
