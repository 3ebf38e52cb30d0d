/*
 * Drives the shared audio engine through music, effect and volume calls and checks both the state
 * it reports and its log of calls. The engine is a singleton, so the fixture resets it before and
 * after each test; the log then starts empty and the effect ids start at 1 again. Reading the
 * music state or a volume leaves no entry in that log.
 */
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"

namespace {

class AudioEngineTest : public testing::Test {
 protected:
  void SetUp() override { audio.reset(); }
  void TearDown() override { audio.reset(); }
  engine::AudioEngine& audio = engine::AudioEngine::instance();
};

TEST_F(AudioEngineTest, MusicFollowsPlayPauseResumeStop) {
  audio.playBackgroundMusic("sound/bgm/main.mp3", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.pauseBackgroundMusic();
  EXPECT_EQ(audio.music().state, engine::PlayState::Paused);
  audio.resumeBackgroundMusic();
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  // Playing over music that is still on replaces it directly; the log below holds no stop entry
  // for the first track.
  audio.playBackgroundMusic("sound/bgm/battle.mp3", false);
  EXPECT_EQ(audio.music().path, "sound/bgm/battle.mp3");
  EXPECT_FALSE(audio.music().loop);

  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(audio.music().path, "sound/bgm/battle.mp3");
  // Resuming stopped music does not restart it.
  audio.resumeBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.stopBackgroundMusic(true);
  EXPECT_EQ(audio.music().path, "");

  // Calls are logged even when they change nothing, such as the resume after the stop, and the
  // flags are written as 0 or 1.
  EXPECT_EQ(audio.calls(), (std::vector<std::string>{
                               "playBackgroundMusic sound/bgm/main.mp3 loop=1",
                               "pauseBackgroundMusic",
                               "resumeBackgroundMusic",
                               "playBackgroundMusic sound/bgm/battle.mp3 loop=0",
                               "stopBackgroundMusic release=0",
                               "resumeBackgroundMusic",
                               "stopBackgroundMusic release=1",
                           }));
}

TEST_F(AudioEngineTest, EffectsHaveTheirOwnIdsAndStates) {
  const unsigned a = audio.playEffect("sound/effect/ui/ui_01.mp3");
  const unsigned b = audio.playEffect("sound/effect/battle/move0000.mp3", true);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);

  audio.pauseEffect(b);
  EXPECT_EQ(audio.effect(b)->state, engine::PlayState::Paused);
  EXPECT_EQ(audio.effect(a)->state, engine::PlayState::Playing);
  audio.pauseAllEffects();
  audio.resumeEffect(a);
  EXPECT_EQ(audio.effect(a)->state, engine::PlayState::Playing);
  audio.resumeAllEffects();
  EXPECT_EQ(audio.effect(b)->state, engine::PlayState::Playing);
  EXPECT_TRUE(audio.effect(b)->loop);

  audio.stopEffect(a);
  EXPECT_FALSE(audio.effect(a).has_value());
  // An id that no longer plays is ignored, and ids are not reused.
  audio.stopEffect(a);
  audio.resumeEffect(a);
  EXPECT_FALSE(audio.effect(a).has_value());
  // The sound of the first id has ended by now, yet the new id must be above b, so an old id
  // cannot come to mean another sound.
  EXPECT_GT(audio.playEffect("sound/effect/ui/ui_01.mp3"), b);
  EXPECT_EQ(audio.calls().front(), "playEffect sound/effect/ui/ui_01.mp3 loop=0 -> 1");
}

TEST_F(AudioEngineTest, UnloadStopsThatFileOnly) {
  const unsigned first = audio.playEffect("a.mp3", true);
  const unsigned second = audio.playEffect("a.mp3");
  const unsigned other = audio.playEffect("b.mp3");
  // Unloading goes by file: both plays of a.mp3 end, looping or not, and the file leaves the
  // loaded set, while b.mp3 plays on.
  audio.unloadEffect("a.mp3");
  EXPECT_FALSE(audio.effect(first).has_value());
  EXPECT_FALSE(audio.effect(second).has_value());
  EXPECT_TRUE(audio.effect(other).has_value());
  EXPECT_EQ(audio.loadedEffects(), std::set<std::string>{"b.mp3"});
  audio.stopAllEffects();
  EXPECT_TRUE(audio.effects().empty());
}

TEST_F(AudioEngineTest, VolumesAreClampedAndRecorded) {
  audio.setBackgroundMusicVolume(0.5f);
  audio.setEffectsVolume(1.5f);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
  audio.setEffectsVolume(-2);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
  // The log holds the clamped value with two decimals, so 1.5 is written as 1.00 and -2 as 0.00.
  EXPECT_EQ(audio.calls(),
            (std::vector<std::string>{"setBackgroundMusicVolume 0.50", "setEffectsVolume 1.00",
                                      "setEffectsVolume 0.00"}));
}

TEST_F(AudioEngineTest, EndStopsEverything) {
  audio.playBackgroundMusic("m.mp3", true);
  audio.playEffect("e.mp3", true);
  // Looping sounds end as well, and the set of loaded files is emptied with them.
  audio.end();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_TRUE(audio.effects().empty());
  EXPECT_TRUE(audio.loadedEffects().empty());
}

}  // namespace
