/*
 * Drives single battle units on a virtual clock and checks when they report an action as done,
 * along with their durability, facing, visibility and effects. Place writes a unit's art, builds
 * its group and slot in the running scene and creates the unit with the shared report handler. A
 * test then deploys the unit, starts an action and calls Run, which steps the director and the
 * clock together; the handler notes the time of each report. Deploying reports too, so tests that
 * time a later action clear the list first. The animation speed is shared by all units and is put
 * back to 1 after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BattleViewFixture.h"
#include "battlescene/view/BattleUnit.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/tables/UnitRecords.h"
#include "devserver/BattleArtWriter.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "platform/SoundManager.h"

namespace {

constexpr float kFrame = 0.005f;  // seconds of virtual time per step

// Records the virtual time of every report.
class Reports : public ICallBackHandler {
 public:
  // Run moves the clock only after a step has finished, so a report made during a step carries the
  // time at which that step began.
  void CallbackMethod(unsigned long eventId, void* data) override {
    EXPECT_EQ(eventId, 1u);
    EXPECT_NE(data, nullptr);
    times.push_back(*now);
  }
  // Points at the fixture's clock; it must be set before any unit can report.
  const float* now = nullptr;
  std::vector<float> times;
};

// Selects both the call made on the unit and the animation state that a case's repeat and frames
// are applied to.
enum class Act { Deploy, Fire, Hit, Destroy, MoveThenStandBy, StandBy };

// A time of 0 means the report comes within the call itself. The time is checked only in cases
// that expect one report.
struct Case {
  const char* name;
  Act act;
  int repeat = 1;        // of the acting state; kOmit: attribute left out
  uint8_t unitType = 0;
  int mode = 0;          // deploy mode
  bool fast = false;
  float speed = 1;
  int reports = 1;
  float seconds = 0;     // of the report, from the action
  int frames = 5;        // of the acting state; 0: no animation
};
// A marker that is never written to the art as a repeat count.
constexpr int kOmit = 1000;

class BattleUnitTest : public testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  BattleUnitTest() {
    scene = engine::Scene::create();
    director.runWithScene(scene.get());
    // A step of no length lets the director take up the scene without using any virtual time.
    director.step(0);
    reports.now = &now;
  }
  ~BattleUnitTest() override { CBattleUnit::SetAnimationSpeed(1.0f); }

  // A unit of spec `id` in a slot at `slotX` of a group `groupWidth` wide (anchor 0.5).
  CBattleUnit* Place(uint16_t id, uint8_t type, float slotX, test_support::UnitArt art,
                     float groupWidth = 0) {
    art.specId = id;
    test_support::writeUnitArt(writable, art);
    // Held by pointer, so a spec keeps its address when the list grows and outlives the call that
    // created its unit.
    specs.push_back(std::make_unique<_sUnit_Spec_Data>());
    specs.back()->id = id;
    specs.back()->unitType = type;
    engine::Node* group = engine::Node::create();
    group->setContentSize(engine::Size(groupWidth, 0));
    group->setAnchorPoint(engine::Vec2(0.5f, 0));
    // With the anchor at 0.5 this puts the group's left edge at x 0, so slotX is also the slot's x
    // in the scene, whatever the group's width.
    group->setPosition(groupWidth / 2, 0);
    engine::Node* slot = engine::Node::create();
    slot->setPosition(slotX, 0);
    group->addChild(slot);
    scene->addChild(group);
    CBattleUnit* unit = CBattleUnit::create(specs.back().get(), 1, 0, 1, &reports);
    if (unit) slot->addChild(unit);
    return unit;
  }

  void Run(float seconds) {
    // Rounding keeps a float error from costing a step: 0.3 s is 60 steps.
    for (long frame = std::lround(seconds / kFrame); frame > 0; --frame) {
      director.step(kFrame);
      now += kFrame;
    }
  }

  engine::Director& director = engine::Director::instance();
  engine::RefPtr<engine::Scene> scene;
  std::vector<std::unique_ptr<_sUnit_Spec_Data>> specs;
  Reports reports;
  float now = 0;
};

TEST_F(BattleUnitTest, ReportsEachActionOnceWhenItsLastAnimationOrMoveEnds) {
  // Fire takes 0.75 s, divided by the speed: 0.375 s at 2 and 0.1875 s at 4. Its repeat count,
  // even a looping or missing one, does not change when it reports. Hit does not scale as a whole:
  // 1.0 s at speed 1 and 0.625 s at speed 2 fit a fixed 0.25 s plus 0.75 s that is divided. Of the
  // deploy modes only 2 takes time; unknown modes report at once. Moving and standing by owe no
  // report.
  const Case cases[] = {
      {"deploy shown", Act::Deploy, 1, 0, 0},
      {"deploy walking", Act::Deploy, 1, 0, 1},
      {"deploy running fast", Act::Deploy, 1, 0, 2, true, 1, 1, 0.2f},
      {"deploy running", Act::Deploy, 1, 0, 2, false, 1, 1, 1.0f},
      {"deploy running speed 2", Act::Deploy, 1, 0, 2, false, 2, 1, 0.5f},
      {"deploy standing", Act::Deploy, 1, 0, 3},
      {"deploy unknown mode", Act::Deploy, 1, 0, 7},
      {"deploy unknown mode below", Act::Deploy, 1, 0, -1},
      {"fire", Act::Fire, 1, 0, 0, false, 1, 1, 0.75f},
      {"fire speed 2", Act::Fire, 1, 0, 0, false, 2, 1, 0.375f},
      {"fire speed 4", Act::Fire, 1, 0, 0, false, 4, 1, 0.1875f},
      {"fire twice", Act::Fire, 2, 0, 0, false, 1, 1, 0.75f},
      {"fire repeat 0", Act::Fire, 0, 0, 0, false, 1, 1, 0.75f},
      {"fire repeat missing", Act::Fire, kOmit, 0, 0, false, 1, 1, 0.75f},
      {"fire repeat -3", Act::Fire, -3, 0, 0, false, 1, 1, 0.75f},
      {"fire looping", Act::Fire, -1, 0, 0, false, 1, 1, 0.75f},
      {"fire speed 0 ignored", Act::Fire, 1, 0, 0, false, 0, 1, 0.75f},
      {"fire without animation", Act::Fire, 1, 0, 0, false, 1, 1, 0, 0},
      {"hit", Act::Hit, 1, 0, 0, false, 1, 1, 1.0f},
      {"hit speed 2", Act::Hit, 1, 0, 0, false, 2, 1, 0.625f},
      {"hit looping", Act::Hit, -1, 0, 0, false, 1, 1, 1.0f},
      {"destroy", Act::Destroy, 1, 0, 0, false, 1, 1, 0.75f},
      {"destroy speed 4", Act::Destroy, 1, 0, 0, false, 4, 1, 0.1875f},
      {"move then stand-by", Act::MoveThenStandBy, -1, 0, 0, false, 1, 0},
      {"finite stand-by", Act::StandBy, 2, 0, 0, false, 1, 0},
  };
  // A new id for each case keeps its art apart from the art written for earlier cases.
  uint16_t id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The speed is static, so it is set to a known 1 first; a speed of 0 is then ignored and the
    // case must still take 0.75 s.
    CBattleUnit::SetAnimationSpeed(1.0f);
    CBattleUnit::SetAnimationSpeed(c.speed);
    test_support::UnitArt art;
    const char* state = c.act == Act::Hit       ? "hit"
                        : c.act == Act::Destroy ? "destroy"
                        : c.act == Act::StandBy ? "standby"
                        : c.act == Act::MoveThenStandBy ? "move"
                                                        : "fire";
    for (auto& a : art.animations) {
      if (a.name != state) continue;
      a.frames = c.frames;
      if (c.repeat != kOmit) a.repeat = c.repeat;
    }
    if (c.repeat == kOmit) art.omittedAttributes = {"repeat"};
    CBattleUnit* unit = Place(id++, c.unitType, 0, art);
    ASSERT_NE(unit, nullptr);
    reports.times.clear();
    const float start = now;
    if (c.act == Act::Deploy) {
      unit->Deploy(1000, 1000, 0, c.mode, c.fast);
    } else {
      // Mode 0 reports before the call returns. That report is checked and dropped, so only the
      // action's own is counted below.
      unit->Deploy(1000, 1000, 0, 0, false);
      ASSERT_EQ(reports.times.size(), 1u);
      reports.times.clear();
      if (c.act == Act::Fire) unit->Fire(nullptr);
      if (c.act == Act::Hit) unit->Hit(2, 100, 0);
      if (c.act == Act::Destroy) unit->Destroy();
      if (c.act == Act::StandBy) unit->StandBy();
      if (c.act == Act::MoveThenStandBy) {
        unit->Move(false);
        Run(0.3f);
        unit->StandBy();
      }
    }
    // Three times the longest expected wait, so a second, late report would be caught as well.
    Run(3.0f);
    ASSERT_EQ(static_cast<int>(reports.times.size()), c.reports);
    if (c.reports == 1) {
      EXPECT_NEAR(reports.times[0] - start, c.seconds, 2 * kFrame);
    }
    // No work may be left open, which also covers the cases that expect no report.
    EXPECT_EQ(unit->GetWorking(), 0);
    if (c.frames == 0) {
      const std::vector<std::string> logged = logs.textsWithTag(engine::kEngineLogTag);
      EXPECT_NE(std::find(logged.begin(), logged.end(),
                          "unit " + unit->GetViewData().name + " has no animation for state 2\n"),
                logged.end());
    }
  }
}

// 360 points to the target take 0.375 s at speed 1; the flight on to the far edge of the
// target's group (1540 points) 0.90 s more; the unit then jumps home and reports.
TEST_F(BattleUnitTest, FlyingUnitFliesToItsTargetAndOnBeforeReporting) {
  for (float speed : {1.0f, 2.0f}) {
    SCOPED_TRACE(speed);
    CBattleUnit::SetAnimationSpeed(speed);
    // The id is taken from the list's size before Place adds to it, so every unit in both rounds
    // gets its own.
    CBattleUnit* shooter = Place(specs.size() + 1, 3, 0, {});
    CBattleUnit* target = Place(specs.size() + 1, 0, 360, {}, 4000);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(target, nullptr);
    shooter->Deploy(100, 100, 0, 0, false);
    target->Deploy(100, 100, 1, 0, false);
    reports.times.clear();
    const float start = now;
    const engine::Vec2 home = shooter->getPosition();
    shooter->Fire(target);
    Run(0.375f / speed);
    // At speed 1 the first leg covers 360 / 0.375 = 960 points a second, about 5 a step. At speed
    // 2 the 0.1875 s is not a whole number of steps, so an exact match cannot be expected.
    EXPECT_NEAR(shooter->GetWorldPosition().x, target->GetWorldPosition().x, 10 * speed);  // one frame
    Run(2.0f);
    ASSERT_EQ(reports.times.size(), 1u);
    // About 1.277 s at speed 1 and half of that at speed 2.
    EXPECT_NEAR(reports.times[0] - start, (0.375f + 1540 * 0.75f / 1280) / speed, 3 * kFrame);
    EXPECT_EQ(shooter->getPosition(), home);
  }
}

TEST_F(BattleUnitTest, HealsUpToTheMaximumAndDamagesDownToZero) {
  CBattleUnit* unit = Place(1, 0, 0, {});
  ASSERT_NE(unit, nullptr);
  unit->Deploy(1000, 980, 0, 0, false);
  // Damage type 1 heals here: 980 + 50 would be 1030 and is held at 1000. The durability changes
  // at once, while the gauge is read only after time to settle.
  unit->Hit(1, 50, 0);
  EXPECT_EQ(unit->GetDurability(), 1000);
  Run(1.5f);
  EXPECT_EQ(unit->GetGaugePercent(), 100);
  // Deploying the same unit again sets its durability anew, so the 500 damage meets 300 and stops
  // at 0.
  unit->Deploy(1000, 300, 0, 0, false);
  unit->Hit(2, 500, 0);
  EXPECT_EQ(unit->GetDurability(), 0);
  Run(1.5f);
  // The same type 1 that healed through Hit; a heal would show 70 here.
  unit->PersistentDmg(1, 70);  // damage over time never heals
  EXPECT_EQ(unit->GetDurability(), 0);
  Run(1.5f);
  EXPECT_EQ(unit->GetGaugePercent(), 0);
  EXPECT_EQ(reports.times.size(), 5u);  // two deploys, two hits, one damage over time
  const std::vector<std::string> logged = logs.textsWithTag(engine::kEngineLogTag);
  EXPECT_NE(std::find(logged.begin(), logged.end(), "[Hit DamageType:2, Damage:500, CurrentDP:0]\n"),
            logged.end());
}

TEST_F(BattleUnitTest, DestroyHidesTheUnitAfterItsFade) {
  CBattleUnit* unit = Place(1, 0, 0, {});
  ASSERT_NE(unit, nullptr);
  unit->Deploy(100, 100, 0, 0, false);
  EXPECT_FALSE(unit->IsHidden());
  unit->Destroy();
  // The two half seconds lie on either side of the 0.75 s destroy animation.
  Run(0.5f);
  EXPECT_FALSE(unit->IsHidden());
  Run(0.5f);
  EXPECT_TRUE(unit->IsHidden());
  EXPECT_FALSE(unit->GetMainLayer()->isVisible());
}

TEST_F(BattleUnitTest, OnlyGroundAndFlyingUnitsTurn) {
  for (uint8_t type : {0, 1, 2, 3}) {
    CBattleUnit* unit = Place(specs.size() + 1, type, 0, {});
    ASSERT_NE(unit, nullptr);
    unit->Deploy(100, 100, 1, 0, false);
    EXPECT_EQ(unit->GetBodyLayer()->getRotationY(), 180);
    // Turning to 0 leaves every type at 180, so only the turn to 1 below tells the types apart.
    unit->Look(0);
    // The plus sign makes the type print as a number instead of a character.
    EXPECT_EQ(unit->GetBodyLayer()->getRotationY(), 180) << +type;
    unit->Look(1);
    EXPECT_EQ(unit->GetBodyLayer()->getRotationY(), type == 1 || type == 3 ? 0 : 180) << +type;
  }
}

// The deploy holds the entry's work: a stand-by during a fast run-in does not strand it.
TEST_F(BattleUnitTest, StandByDuringARunInStillReportsTheDeployOnce) {
  CBattleUnit* unit = Place(1, 0, 0, {});
  ASSERT_NE(unit, nullptr);
  unit->Deploy(100, 100, 0, 2, true);
  unit->StandBy();
  EXPECT_TRUE(reports.times.empty());
  Run(1.0f);
  ASSERT_EQ(reports.times.size(), 1u);
  // The clock starts at 0 in each test and nothing ran before the deploy, so the report's time is
  // also the run-in's length.
  EXPECT_NEAR(reports.times[0], 0.2f, 2 * kFrame);
}

// A new counted action cutting a running one short ends that one first, so nothing is owed
// afterwards and the next action still reports.
TEST_F(BattleUnitTest, ActionCutShortByAnotherStrandsNoWork) {
  CBattleUnit* unit = Place(1, 0, 0, {});
  ASSERT_NE(unit, nullptr);
  unit->Deploy(100, 100, 0, 0, false);
  reports.times.clear();
  unit->Fire(nullptr);
  Run(0.3f);
  unit->Destroy();
  Run(2.0f);
  EXPECT_EQ(unit->GetWorking(), 0);
  ASSERT_EQ(reports.times.size(), 2u);
  // The fire's report comes at 0.3 s, when the destroy ends it; the destroy's own follows 0.75 s
  // later, at 1.05 s.
  EXPECT_NEAR(reports.times[0], 0.3f, 2 * kFrame);
  EXPECT_NEAR(reports.times[1], 1.05f, 2 * kFrame);
}

// The fire effect (a 4 × 0.05 s sprite with a sound) plays on the body layer and leaves it; the
// destroy's sprite of 1.6 s outlasts its 0.75 s animation, so the unit hides only after it.
TEST_F(BattleUnitTest, ActionsPlayTheirStatesEffects) {
  // Clears the shared audio engine, so the count of one sound below belongs to this test.
  engine::AudioEngine::instance().reset();
  test_support::EffectArt effects;
  // 32 frames of 0.05 s make the 1.6 s.
  effects.spriteFrames = 32;
  test_support::writeEffectArt(writable, effects);
  CEffectGenerator* catalogue = singleton<CEffectGenerator>::InstancePtr();
  // The effect art must be written before the catalogue loads, and the catalogue loaded before the
  // unit plays its effects.
  ASSERT_TRUE(catalogue->Initialize());
  test_support::UnitArt art;
  art.states = {{"fire", {{1}}}, {"destroy", {{1}}}};
  CBattleUnit* unit = Place(1, 0, 0, art);
  ASSERT_NE(unit, nullptr);
  unit->Deploy(100, 100, 0, 0, false);
  // The body layer has children of its own, so the effect is seen as one more than this count and
  // its removal as a return to it.
  const size_t bare = unit->GetBodyLayer()->getChildrenCount();
  unit->Fire(nullptr);
  EXPECT_EQ(unit->GetBodyLayer()->getChildrenCount(), bare + 1);
  Run(0.05f);
  EXPECT_EQ(engine::AudioEngine::instance().effects().size(), 1u);
  Run(2.0f);
  EXPECT_EQ(unit->GetBodyLayer()->getChildrenCount(), bare);
  unit->Destroy();
  // Past the animation's 0.75 s but short of the sprite's 1.6 s; the next 0.2 s goes beyond both.
  Run(1.5f);
  EXPECT_FALSE(unit->IsHidden());
  Run(0.2f);
  EXPECT_TRUE(unit->IsHidden());
  // Both singletons outlive a test, so they are dropped here to keep this catalogue and its sounds
  // out of the next one.
  singleton<CEffectGenerator>::DestroyInstance();
  singleton<CSoundManager>::DestroyInstance();
  engine::AudioEngine::instance().reset();
}

TEST_F(BattleUnitTest, CreationNeedsASpecAndTheUnitsArt) {
  EXPECT_EQ(CBattleUnit::create(nullptr, 1, 0, 1, &reports), nullptr);
  test_support::UnitArt art;
  // The spec is valid here, so the missing properties alone must make the creation fail; Place
  // passes the null on.
  art.writeProperties = false;
  EXPECT_EQ(Place(4, 0, 0, art), nullptr);
}

}  // namespace
