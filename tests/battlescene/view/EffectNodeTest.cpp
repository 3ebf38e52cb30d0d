/*
 * Creates effects from a catalogue, plays them in a running scene and follows them until they
 * leave it. Load has to come first: it writes the art, initialises the catalogue and starts the
 * scene that serves as parent. Time passes through director.step alone, mostly by way of Run and
 * SecondsUntilGone, so lifetimes are counted in steps of kFrame and compared with a tolerance of
 * three steps. What is heard is read from the audio engine's list of playing effects.
 */
#include <gtest/gtest.h>

#include <string>

#include "BattleViewFixture.h"
#include "battlescene/view/EffectGenerator.h"
#include "battlescene/view/EffectParticle.h"
#include "battlescene/view/EffectSoundOnly.h"
#include "battlescene/view/EffectSprite.h"
#include "devserver/BattleArtWriter.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "platform/SoundManager.h"

namespace {

constexpr float kFrame = 0.01f;  // seconds of virtual time per step

class EffectNodeTest : public testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  // The sound manager and the audio engine are shared by the whole process, so sounds left by
  // another test would show up in audio.effects(). Both are cleared before and after each test.
  EffectNodeTest() { ResetSound(); }
  ~EffectNodeTest() override { ResetSound(); }

  static void ResetSound() {
    singleton<CSoundManager>::DestroyInstance();
    engine::AudioEngine::instance().reset();
  }

  // Writes the art, loads the catalogue and starts a scene to play in.
  void Load(const test_support::EffectArt& art = {}) {
    test_support::writeEffectArt(writable, art);
    ASSERT_TRUE(catalogue.Initialize());
    scene = engine::Scene::create();
    director.runWithScene(scene.get());
    // A step of zero seconds runs the director once without using up play time.
    director.step(0);
  }

  // Steps the clock until the effect left the scene; the seconds that took.
  float SecondsUntilGone(CEffect* effect, float limit = 5) {
    // The scene gives up its reference when the effect leaves, perhaps the last one; without this
    // hold the loop would ask a deleted object for its parent.
    engine::RefPtr<CEffect> hold(effect);
    float elapsed = 0;
    // The limit ends the wait for an effect that stays, such as a looping one; the result is then
    // about 5 s and fails the caller's comparison.
    while (effect->getParent() && elapsed < limit) {
      director.step(kFrame);
      elapsed += kFrame;
    }
    return elapsed;
  }

  void Run(float seconds) {
    // Half a step is taken off because t gathers rounding errors: for 0.45 s the loop ends near t
    // = 0.45 against a bound of 0.445, giving 45 steps and not sometimes 46.
    for (float t = 0; t < seconds - kFrame / 2; t += kFrame) director.step(kFrame);
  }

  std::string Sound(const char* name) const { return writable.path() + "/" + name; }

  // A clock that stands still and a fixed seed make the choice of node the same in each run. Being
  // declared before scene, the catalogue is destroyed after the scene reference is dropped.
  CEffectGenerator catalogue{EffectClock{[] { return int64_t{1000}; }, [] { return 5u; }}};
  engine::Director& director = engine::Director::instance();
  engine::RefPtr<engine::Scene> scene;
  engine::AudioEngine& audio = engine::AudioEngine::instance();
};

TEST_F(EffectNodeTest, CreatesTheNodeKindOfTheTypePlacedScaledAndUnplayed) {
  Load({});
  // In order: parent, effect type, x, y, z order, scale x and scale y.
  CEffect* sprite = catalogue.CreateEffect(scene.get(), 1, 10, 20, 7, 2, 3);
  ASSERT_NE(sprite, nullptr);
  EXPECT_NE(dynamic_cast<CEffectSprite*>(sprite), nullptr);
  EXPECT_EQ(sprite->getParent(), scene.get());
  EXPECT_EQ(sprite->getPosition(), engine::Vec2(10, 20));
  EXPECT_EQ(sprite->getZOrder(), 7);
  EXPECT_EQ(sprite->getScaleX(), 2.0f);
  EXPECT_EQ(sprite->getScaleY(), 3.0f);
  EXPECT_EQ(sprite->GetNodeId(), 1);
  EXPECT_EQ(sprite->GetSoundPath(), Sound("sound/effect/hit.mp3"));
  EXPECT_FLOAT_EQ(sprite->GetPlaySpeed(), 0.05f);

  // Without a parent nothing else keeps the effect, so the RefPtr has to.
  engine::RefPtr<CEffect> particle(catalogue.CreateEffect(nullptr, 2, 0, 0, 0, 1, 1));
  ASSERT_TRUE(particle);
  EXPECT_EQ(particle->GetKind(), 2);
  EXPECT_EQ(particle->getParent(), nullptr);
  CEffect* sound = catalogue.CreateEffect(scene.get(), 3, 0, 0, 0, 1, 1);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetKind(), 3);
  // Creating effects makes no sound yet; that waits for Play.
  EXPECT_TRUE(audio.effects().empty());
  // The catalogue has no type 9.
  EXPECT_EQ(catalogue.CreateEffect(scene.get(), 9, 0, 0, 0, 1, 1), nullptr);
}

TEST_F(EffectNodeTest, MissingArtGivesNoEffect) {
  test_support::EffectArt art;
  art.writeSpriteSheet = false;
  art.writeParticle = false;
  Load(art);
  // The catalogue itself still loads, since just the images and the particle file are absent;
  // creation fails before anything is added to the scene.
  EXPECT_EQ(catalogue.CreateEffect(scene.get(), 1, 0, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(catalogue.CreateEffect(scene.get(), 2, 0, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Four frames of 0.05 s after a 0.5 s delay; the sound comes with the first frame although the
// caller asked for none, and the effect leaves its parent from its own end callback.
TEST_F(EffectNodeTest, SpritePlaysAfterItsDelayWithItsSoundAndLeavesAtItsEnd) {
  Load({});
  CEffect* effect = catalogue.CreateEffect(scene.get(), 1, 0, 0, 0, 1, 1);
  ASSERT_NE(effect, nullptr);
  engine::RefPtr<CEffect> hold(effect);
  // The arguments are loop, delay in seconds and whether to play the sound.
  effect->Play(false, 0.5f, false);
  EXPECT_FALSE(effect->isVisible());
  Run(0.45f);
  EXPECT_FALSE(effect->isVisible());
  EXPECT_TRUE(audio.effects().empty());
  // Brings the time to 0.55 s, just past the delay and within the first frame of 0.05 s.
  Run(0.1f);
  EXPECT_TRUE(effect->isVisible());
  ASSERT_EQ(audio.effects().size(), 1u);
  const engine::EffectState& sound = audio.effects().begin()->second;
  EXPECT_EQ(sound.path, Sound("sound/effect/hit.mp3"));
  EXPECT_FALSE(sound.loop);
  EXPECT_EQ(effect->GetPlayingSoundId(), audio.effects().begin()->first);
  // 0.5 s delay + 4 × 0.05 s = 0.7 s, of which 0.55 s have already run.
  EXPECT_NEAR(0.55f + SecondsUntilGone(effect), 0.7f, 3 * kFrame);
  EXPECT_EQ(audio.effects().size(), 1u);  // a one-shot sound plays to its end
}

// Nothing but the scene holds the effects: each is released from inside its own end callback.
TEST_F(EffectNodeTest, UnheldSpritesLeaveFromTheirOwnEndCallback) {
  Load({});
  for (int i = 0; i < 3; ++i) {
    CEffect* effect = catalogue.CreateEffect(scene.get(), 1, 0, 0, 0, 1, 1);
    ASSERT_NE(effect, nullptr);
    // Delays of 0, 0.01 and 0.02 s spread the ends over different steps. The last comes at about
    // 0.22 s, well within the 0.5 s run below; the raw pointers must not be used after that.
    effect->Play(false, 0.01f * i, true);
  }
  director.step(0);  // the autorelease pool lets go of the new effects
  Run(0.5f);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EffectNodeTest, StoppedLoopingSpriteLeavesAtOnceWithItsSound) {
  Load({});
  CEffect* effect = catalogue.CreateEffect(scene.get(), 1, 0, 0, 0, 1, 1);
  ASSERT_NE(effect, nullptr);
  engine::RefPtr<CEffect> hold(effect);
  // Four frames of 0.02 s make a round of 0.08 s, so the second that follows covers about twelve
  // rounds.
  effect->SetPlaySpeed(0.02f);
  effect->Play(true, 0, true);
  Run(1.0f);
  EXPECT_EQ(effect->getParent(), scene.get());
  ASSERT_EQ(audio.effects().size(), 1u);
  EXPECT_TRUE(audio.effects().begin()->second.loop);
  effect->Stop();
  // No step lies between Stop and this check: the sprite leaves within the call, and hold keeps it
  // readable.
  EXPECT_EQ(effect->getParent(), nullptr);
  EXPECT_TRUE(audio.effects().empty());
}

TEST_F(EffectNodeTest, StoppedParticleStaysUntilItsParticlesHaveDied) {
  Load({});
  CEffect* effect = catalogue.CreateEffect(scene.get(), 2, 0, 0, 0, 1, 1);
  ASSERT_NE(effect, nullptr);
  engine::RefPtr<CEffect> hold(effect);
  auto* particle = dynamic_cast<CEffectParticle*>(effect);
  ASSERT_NE(particle, nullptr);
  particle->setRotation(45);
  EXPECT_EQ(particle->getRotation(), 45.0f);
  // Turning the effect turns the direction its system emits in.
  EXPECT_EQ(particle->GetSystem()->getAngle(), 45.0f);
  particle->Play(true, 0, true);
  Run(1.0f);  // far past the file's 0.2 s duration
  EXPECT_EQ(particle->getParent(), scene.get());
  EXPECT_GT(particle->GetSystem()->getParticleCount(), 0u);
  particle->Stop();
  // Later than the end of emission at 0.15 s, but the particles born last are still alive.
  Run(0.3f);
  EXPECT_EQ(particle->getParent(), scene.get());
  EXPECT_GT(particle->GetSystem()->getParticleCount(), 0u);
  // Emission ends 0.15 s after the stop; the last particles live 0.3 s.
  EXPECT_NEAR(0.3f + SecondsUntilGone(particle), 0.45f, 3 * kFrame);
}

TEST_F(EffectNodeTest, OneShotParticleLeavesWhenItsBurstIsOver) {
  Load({});
  CEffect* effect = catalogue.CreateEffect(scene.get(), 2, 0, 0, 0, 1, 1);
  ASSERT_NE(effect, nullptr);
  effect->Play(false, 0, true);
  // 0.2 s of emission plus the 0.3 s life of the last particles.
  EXPECT_NEAR(SecondsUntilGone(effect), 0.5f, 3 * kFrame);
}

TEST_F(EffectNodeTest, ParticleCloneCopiesTheEmitterButNotTheSpeedVariance) {
  Load({});
  engine::RefPtr<CEffect> effect(catalogue.CreateEffect(nullptr, 2, 0, 0, 0, 2, 1));
  ASSERT_TRUE(effect);
  auto* particle = dynamic_cast<CEffectParticle*>(effect.get());
  // A value the file does not have, so that a copy of it in the clone would be noticed.
  particle->GetSystem()->setSpeedVar(9);
  particle->SetPlaySpeed(40);
  // Clon returns an effect without a parent, so it too is held here.
  engine::RefPtr<CEffect> clone(particle->Clon());
  ASSERT_TRUE(clone);
  auto* copy = dynamic_cast<CEffectParticle*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNodeId(), 2);
  EXPECT_EQ(copy->GetPlaySpeed(), 40.0f);
  EXPECT_EQ(copy->GetSystem()->getLife(), particle->GetSystem()->getLife());
  EXPECT_EQ(copy->GetSystem()->getEmissionRate(), 50.0f);
  EXPECT_EQ(copy->GetSystem()->getTotalParticles(), 100u);
  EXPECT_EQ(copy->GetSystem()->getSpeedVar(), 0.0f);
  EXPECT_EQ(copy->getScaleX(), 2.0f);
}

// A stopped sound-only effect leaves its parent, so that looping move sounds do not pile up.
TEST_F(EffectNodeTest, StoppedSoundOnlyEffectLeavesItsParent) {
  Load({});
  // Three rounds, because effects that stayed behind would add up in the child count.
  for (int round = 0; round < 3; ++round) {
    CEffect* effect = catalogue.CreateEffect(scene.get(), 3, 0, 0, 0, 1, 1);
    ASSERT_NE(effect, nullptr);
    effect->Play(true, 0, true);
    ASSERT_EQ(audio.effects().size(), 1u);
    EXPECT_EQ(audio.effects().begin()->second.path, Sound("sound/effect/move.mp3"));
    EXPECT_TRUE(audio.effects().begin()->second.loop);
    effect->Stop();
    EXPECT_TRUE(audio.effects().empty());
    director.step(kFrame);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
  }
}

TEST_F(EffectNodeTest, SoundPathIsHeldWholeAndSilencedWhenEffectsAreOff) {
  test_support::EffectArt art;
  // 1510 characters before the folder is added, so a path cut to a fixed length would fail the
  // comparison.
  art.soundOnlySound = "sound/" + std::string(1500, 'a') + ".mp3";
  Load(art);
  CEffect* effect = catalogue.CreateEffect(scene.get(), 3, 0, 0, 0, 1, 1);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetSoundPath(), Sound(art.soundOnlySound.c_str()));
  singleton<CSettingInfoMgr>::InstancePtr()->settings.effectSound = false;
  effect->Play(false, 0, true);
  // Id 0 stands for no sound playing.
  EXPECT_EQ(effect->GetPlayingSoundId(), 0u);
  EXPECT_TRUE(audio.effects().empty());
}

TEST_F(EffectNodeTest, FinalizeUnloadsTheSheetsAndForgetsTheCatalogue) {
  Load({});
  const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  // Shows that Initialize loaded the sheet, without which the null after Finalize would prove
  // nothing.
  EXPECT_NE(frames.getSpriteFrameByName("effect_001_000.png"), nullptr);
  catalogue.Finalize();
  EXPECT_FALSE(catalogue.IsLoaded());
  EXPECT_TRUE(catalogue.Nodes().empty());
  EXPECT_TRUE(catalogue.Types().empty());
  EXPECT_EQ(frames.getSpriteFrameByName("effect_001_000.png"), nullptr);
  EXPECT_EQ(catalogue.CreateEffect(scene.get(), 1, 0, 0, 0, 1, 1), nullptr);
  // Finalize leaves the generator reusable: a second Initialize brings back sheets and types.
  ASSERT_TRUE(catalogue.Initialize());
  EXPECT_NE(catalogue.CreateEffect(scene.get(), 1, 0, 0, 0, 1, 1), nullptr);
}

}  // namespace
