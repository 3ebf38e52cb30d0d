/*
 * Checks that a particle system takes its settings from a plist file and that it emits, expires,
 * stops and resets on the expected frames. A test describes its file as key and value pairs,
 * write() turns them into a plist in a temporary directory, and the system is created from the
 * returned path. The tests with a time course then add it to the fixture's scene and advance the
 * director by a fixed number of frames, 60 to the second. The expected counts follow from rate,
 * lifespan and the particle limit, with a little slack where rounding can shift a birth by a
 * frame.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "devserver/TempDir.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture2D.h"

namespace {

using engine::ParticleSystemQuad;

// A particle file of <real> entries (and one <string> entry, as some tools write them).
std::string particleFile(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Keys and values are pasted in as they are, without XML escaping, so they must not contain
  // markup characters.
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : entries) {
    text += "<key>" + key + "</key>";
    // A leading quote marks a value to be written as a string and is cut off: "120 with its quote
    // becomes <string>120</string>. An empty value is not allowed, since front() needs at least
    // one character.
    text += value.front() == '"' ? "<string>" + value.substr(1) + "</string>\n"
                                 : "<real>" + value + "</real>\n";
  }
  return text + "</dict>\n</plist>\n";
}

// The scene and the director used by the tests come from the widget fixture; the directory belongs
// to this class and lasts as long as one test.
class ParticleSystemTest : public testing::Test, public engine_test::WidgetFixture {
 protected:
  std::string write(const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
    // Writing the same name again replaces the earlier content, which the refusal test uses to try
    // several counts under one name.
    files.write(name, particleFile(entries));
    return files.path() + "/" + name;
  }
  test_support::TempDir files;
};

TEST_F(ParticleSystemTest, ReadsEveryEmitterPropertyFromTheFile) {
  // The values differ from one another where mixing up two keys would be easy, such as a value and
  // its variance. Speed is written as a string and must still be read as a number. With no
  // emission rate given, 40 particles over a life of 0.25 s make 160 a second.
  const std::string path = write("effect_001.plist", {{"maxParticles", "40"},
                                                      {"duration", "0.5"},
                                                      {"particleLifespan", "0.25"},
                                                      {"particleLifespanVariance", "0.05"},
                                                      {"angle", "90"},
                                                      {"angleVariance", "15"},
                                                      {"startParticleSize", "32"},
                                                      {"startParticleSizeVariance", "4"},
                                                      {"finishParticleSize", "8"},
                                                      {"finishParticleSizeVariance", "2"},
                                                      {"rotationStart", "10"},
                                                      {"rotationStartVariance", "1"},
                                                      {"rotationEnd", "20"},
                                                      {"rotationEndVariance", "2"},
                                                      {"startColorRed", "1"},
                                                      {"startColorGreen", "0.5"},
                                                      {"startColorBlue", "0.25"},
                                                      {"startColorAlpha", "1"},
                                                      {"finishColorVarianceAlpha", "0.5"},
                                                      {"sourcePositionx", "3"},
                                                      {"sourcePositiony", "4"},
                                                      {"sourcePositionVariancex", "5"},
                                                      {"sourcePositionVariancey", "6"},
                                                      {"gravityx", "0"},
                                                      {"gravityy", "-98"},
                                                      {"speed", "\"120"},
                                                      {"speedVariance", "30"},
                                                      {"radialAcceleration", "7"},
                                                      {"tangentialAccelVariance", "8"},
                                                      {"maxRadius", "50"},
                                                      {"minRadiusVariance", "9"},
                                                      {"rotatePerSecond", "45"},
                                                      {"blendFuncSource", "770"},
                                                      {"blendFuncDestination", "1"},
                                                      {"emitterType", "0"},
                                                      {"textureFileName", "\"missing.png"}});
  // The texture named in the file does not exist. That must not make creation fail; the system
  // just has no texture.
  ParticleSystemQuad* system = ParticleSystemQuad::create(path);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->getTotalParticles(), 40u);
  EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
  EXPECT_FLOAT_EQ(system->getLife(), 0.25f);
  EXPECT_FLOAT_EQ(system->getLifeVar(), 0.05f);
  EXPECT_FLOAT_EQ(system->getAngle(), 90);
  EXPECT_FLOAT_EQ(system->getAngleVar(), 15);
  EXPECT_FLOAT_EQ(system->getStartSize(), 32);
  EXPECT_FLOAT_EQ(system->getEndSizeVar(), 2);
  EXPECT_FLOAT_EQ(system->getStartSpin(), 10);
  EXPECT_FLOAT_EQ(system->getEndSpinVar(), 2);
  EXPECT_EQ(system->getStartColor(), (engine::Color4F{1, 0.5f, 0.25f, 1}));
  // The file sets just the alpha variance, so the other three channels show the value of an absent
  // entry, 0.
  EXPECT_EQ(system->getEndColorVar(), (engine::Color4F{0, 0, 0, 0.5f}));
  EXPECT_EQ(system->getSourcePosition(), engine::Vec2(3, 4));
  EXPECT_EQ(system->getPosVar(), engine::Vec2(5, 6));
  EXPECT_EQ(system->getGravity(), engine::Vec2(0, -98));
  EXPECT_FLOAT_EQ(system->getSpeed(), 120);
  EXPECT_FLOAT_EQ(system->getSpeedVar(), 30);
  EXPECT_FLOAT_EQ(system->getRadialAccel(), 7);
  EXPECT_FLOAT_EQ(system->getTangentialAccelVar(), 8);
  // The radius settings are read even though this emitter works in gravity mode; the largest
  // radius is the start and the smallest the end.
  EXPECT_FLOAT_EQ(system->getStartRadius(), 50);
  EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 9);
  EXPECT_FLOAT_EQ(system->getRotatePerSecond(), 45);
  EXPECT_EQ(system->getBlendFunc(), (engine::BlendFunc{770, 1}));
  EXPECT_EQ(system->getEmitterMode(), engine::ParticleEmitterMode::Gravity);
  EXPECT_EQ(system->getTexture(), nullptr);
  // Without an emissionRate entry the particles are spread over one life.
  EXPECT_FLOAT_EQ(system->getEmissionRate(), 160);
}

TEST_F(ParticleSystemTest, RemovesItselfOnceItsParticlesHaveDied) {
  // 20 a second for 0.5 s, each living 0.25 s.
  const std::string path = write("burst.plist", {{"maxParticles", "100"},
                                                 {"duration", "0.5"},
                                                 {"particleLifespan", "0.25"},
                                                 {"emissionRate", "20"},
                                                 {"emitterType", "1"}});
  // The reference held here keeps the system readable after it has removed itself from the scene.
  engine::RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create(path);
  ASSERT_TRUE(system);
  EXPECT_EQ(system->getEmitterMode(), engine::ParticleEmitterMode::Radius);
  system->setAutoRemoveOnFinish(true);
  scene->addChild(system.get());
  // Taken once the system is in the scene, so the difference at the end counts its whole life in
  // frames.
  const uint64_t start = director.getFrameCount();

  // 15 frames are 0.25 s, at 20 a second five births, with none yet old enough to have died. The
  // limit of 100 plays no part, as the whole run emits about ten.
  director.runFrames(15);
  EXPECT_TRUE(system->isActive());
  // Those born in the last 0.25 s: one every three frames.
  EXPECT_GE(system->getParticleCount(), 4u);
  EXPECT_LE(system->getParticleCount(), 5u);
  // 31 frames in all, one more than the 30 that 0.5 s takes. Emission has ended, but the youngest
  // particles still live, so the system must stay in the scene for now.
  director.runFrames(16);  // past the duration
  EXPECT_FALSE(system->isActive());
  EXPECT_EQ(system->getParent(), scene);
  // Stops at the first frame without a parent and fails after 30. The expected total is 0.5 s plus
  // 0.25 s, or 45 frames.
  ASSERT_TRUE(director.runUntil([&] { return system->getParent() == nullptr; }, 30));
  EXPECT_EQ(system->getParticleCount(), 0u);
  // The last particle was born at about 0.5 s and lived 0.25 s.
  EXPECT_NEAR(static_cast<double>(director.getFrameCount() - start), 45, 4);
}

TEST_F(ParticleSystemTest, EndlessSystemsRunUntilStoppedAndKeepTheirParent) {
  const std::string path = write(
      "loop.plist", {{"maxParticles", "10"}, {"particleLifespan", "1"}, {"emissionRate", "60"}});
  engine::RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create(path);
  // The file has no duration entry, and its absence means endless.
  EXPECT_EQ(system->getDuration(), engine::kParticleDurationInfinity);
  scene->addChild(system.get());
  // Ten seconds at 60 a second with a life of one second would keep about 60 alive, so the limit
  // of 10 is what holds the count and the system stays full.
  director.runFrames(600);
  EXPECT_TRUE(system->isActive());
  EXPECT_TRUE(system->isFull());

  // A duration given now counts from now.
  system->setDuration(0.15f);
  system->setAutoRemoveOnFinish(true);
  // 0.15 s are nine frames, so the checks sit just before and just after: active at eight,
  // finished at ten. If the ten seconds already run were counted, the system would have ended at
  // once.
  director.runFrames(8);
  EXPECT_TRUE(system->isActive());
  director.runFrames(2);
  EXPECT_FALSE(system->isActive());
  EXPECT_EQ(system->getParent(), scene);
  // A particle born in the last active frame lives one second, 60 frames, and one more frame lets
  // the system notice that it is empty.
  director.runFrames(61);
  EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, ResetStartsAfreshAndStopKeepsTheParticles) {
  const std::string path = write(
      "once.plist", {{"maxParticles", "50"}, {"particleLifespan", "2"}, {"emissionRate", "30"}});
  ParticleSystemQuad* system = ParticleSystemQuad::create(path);
  scene->addChild(system);
  // One second at 30 a second gives about 30 particles; 29 allows for rounding. They live two
  // seconds, so none has died yet.
  director.runFrames(60);
  const unsigned alive = system->getParticleCount();
  EXPECT_GE(alive, 29u);
  system->stopSystem();
  // The oldest are now 1.5 s old, still short of their two seconds. An unchanged count therefore
  // shows that stopping ended the births and left the living alone.
  director.runFrames(30);
  EXPECT_EQ(system->getParticleCount(), alive);
  system->resetSystem();
  EXPECT_EQ(system->getParticleCount(), 0u);
  EXPECT_TRUE(system->isActive());
  // The new limit must hold for the births to come: another second would bring about 30, but the
  // count stays at three.
  system->setTotalParticles(3);
  director.runFrames(60);
  EXPECT_EQ(system->getParticleCount(), 3u);
}

TEST_F(ParticleSystemTest, RefusesFilesItCannotUse) {
  EXPECT_EQ(ParticleSystemQuad::create(files.path() + "/none.plist"), nullptr);
  // Cut off inside the dictionary, so it fails as a document before any entry counts.
  files.write("broken.plist", "<plist><dict><key>maxParticles</key>");
  EXPECT_EQ(ParticleSystemQuad::create(files.path() + "/broken.plist"), nullptr);
  const std::vector<std::string> counts = {"0", "-5", "100001", "nan"};
  // A usable count is a finite number above zero and below 100001. The streamed text names the
  // count that was wrongly accepted.
  for (const std::string& count : counts) {
    EXPECT_EQ(ParticleSystemQuad::create(write("c.plist", {{"maxParticles", count}})), nullptr)
        << count;
  }
  // The particle limit has no default; a file without it is refused even if its other entries are
  // fine.
  EXPECT_EQ(ParticleSystemQuad::create(write("m.plist", {{"duration", "1"}})), nullptr);
  // Unusable values fall back to their defaults.
  ParticleSystemQuad* system = ParticleSystemQuad::create(
      write("odd.plist", {{"maxParticles", "2"}, {"blendFuncSource", "-1"}, {"angle", "\"abc"}}));
  ASSERT_NE(system, nullptr);
  // A blend factor of -1 gives the default blend function, and an angle that is no number gives 0,
  // while the system itself is still created.
  EXPECT_EQ(system->getBlendFunc(), engine::BlendFunc{});
  EXPECT_EQ(system->getAngle(), 0);
}

}  // namespace
