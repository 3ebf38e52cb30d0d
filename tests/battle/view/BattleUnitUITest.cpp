/*
 * Checks what a battle unit draws over itself: the durability gauge with its damage preview, the
 * row of buff icons, the timed overlay animations and the name and info plates. The fixture writes
 * the art, starts a scene and puts one unit in it, and each test then calls InitUI before it uses
 * these displays. Time moves only when a test steps the director, so sprites can be checked just
 * before and just after they end. Results are read from the gauge value, node visibility and
 * opacity, and the tags of child nodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "BattleViewFixture.h"
#include "battle/view/BattleUnit.h"
#include "data/tables/UnitRecords.h"
#include "devserver/BattleArtWriter.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"

namespace {

class BattleUnitUITest : public ::testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  // The art must be on disk before the unit is created, and the spec id has to match the one the
  // unit art was written for, here 7. The scene has to be running, as stepping the director is
  // what moves the unit's animations.
  BattleUnitUITest() {
    test_support::writeBattleUnitUiArt(writable, art);
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene.get());
    test_support::UnitArt unitArt;
    unitArt.specId = 7;
    test_support::writeUnitArt(writable, unitArt);
    spec.id = 7;
    unit = CBattleUnit::create(&spec, 1, 0, 1, nullptr);
    scene->addChild(unit);
  }

  // The ids of the small icons in child order, so the tests can compare the order as well as the
  // content.
  std::vector<int> Row() const {
    std::vector<int> tags;
    for (engine::Node* item : unit->GetBuffMenu()->getChildren()) tags.push_back(item->getTag());
    return tags;
  }

  void Run(float seconds) {
    // Rounding to the nearest step keeps a quotient such as 104.99 from losing a step. A negative
    // time gives no steps at all.
    for (int step = static_cast<int>(seconds / 0.01f + 0.5f); step > 0; --step)
      engine::Director::instance().step(0.01f);
  }
  // Overlay children with tags 200 to 205.
  int AnimationSprites() const {
    int count = 0;
    for (engine::Node* child : unit->GetOverlayLayer()->getChildren())
      count += child->getTag() >= 200 && child->getTag() <= 205;
    return count;
  }

  test_support::BattleUnitUiArt art;
  engine::RefPtr<engine::Scene> scene;
  _sUnit_Spec_Data spec{};
  CBattleUnit* unit = nullptr;
};

TEST_F(BattleUnitUITest, PreviewShowsTheAverageDamageLeftAndReturns) {
  ASSERT_NE(unit, nullptr);
  // 600 of 1000 is the 60 expected below.
  unit->Deploy(1000, 600, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  CGaugeBar* gauge = unit->GetDurabilityGauge();
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60);
  // The average of 300 and 500 is 400, which leaves 200 of 1000, or 20. The next range averages
  // 800, more than the 600 left, so the gauge stops at 0.
  unit->SetPreviewDamageRange(300, 500);
  EXPECT_FLOAT_EQ(gauge->getValue(), 20);
  unit->SetPreviewDamageRange(700, 900);
  EXPECT_FLOAT_EQ(gauge->getValue(), 0);
  // Going back to 60 shows that a preview changes only the gauge and not the durability. The real
  // hit of 300 then leaves 300 of 1000.
  unit->SetPreviewDamage(nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60);
  unit->Hit(0, 300, 0);
  Run(0.3f);  // the hit lands after 0.25 s
  EXPECT_FLOAT_EQ(gauge->getValue(), 30);
}

TEST_F(BattleUnitUITest, HugeDurabilityAndZeroMaximum) {
  // Both values fit in a 32-bit int, but a percentage worked out as 1,000,000,000 × 100 would not.
  // The preview averages 500,000,000, which leaves a quarter of the maximum.
  unit->Deploy(2'000'000'000, 1'000'000'000, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 50);
  unit->SetPreviewDamageRange(0, 1'000'000'000);
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 25);
  // With a maximum of 0 the gauge must read 0 and not the result of a division by zero.
  unit->Deploy(0, 0, 0, 0, false);
  unit->SetPreviewDamageRange(0, 0);
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 0);
}

TEST_F(BattleUnitUITest, BuffRowReplacesAndDebuffRemovalLeavesBuffs) {
  ASSERT_TRUE(unit->InitUI(0, false));
  // Adding id 1 a second time drops its first icon and puts the new one behind 8, so the row never
  // shows an id twice. Detaching 9 and 10 later, which are not in the row, changes nothing.
  for (int id : {1, 7, 8, 1, 11}) unit->AddBuffIcon(id);
  EXPECT_EQ(Row(), (std::vector<int>{7, 8, 1, 11}));
  for (int id = 7; id <= 11; ++id) unit->DetachBuff(id);  // what the debuff removal does
  EXPECT_EQ(Row(), (std::vector<int>{1}));
}

TEST_F(BattleUnitUITest, HuntDebuffShowsSignThenJoinsTheRow) {
  ASSERT_TRUE(unit->InitUI(0, false));
  // Until the large icon ends, the buff is shown only on the overlay and the row stays empty.
  unit->AttachBuff(7);
  engine::Node* overlay = unit->GetOverlayLayer();
  EXPECT_NE(overlay->getChildByTag(7), nullptr);  // the large icon
  EXPECT_NE(overlay->getChildByTag(101), nullptr);
  EXPECT_NE(overlay->getChildByTag(102), nullptr);
  EXPECT_EQ(AnimationSprites(), 1);
  EXPECT_TRUE(Row().empty());
  Run(1.3f);  // the icon ends after 1.0 s, the hunt sign after 1.2 s
  EXPECT_EQ(Row(), (std::vector<int>{7}));
  EXPECT_EQ(overlay->getChildByTag(7), nullptr);
  EXPECT_EQ(overlay->getChildByTag(101), nullptr);
  EXPECT_EQ(AnimationSprites(), 0);
  for (int id = 7; id <= 11; ++id) unit->DetachBuff(id);
  EXPECT_TRUE(Row().empty());
}

// Both runs use tags from the same range, so each has to remove its own sprites. The second starts
// at 0.5 s and ends at 1.55 s: at 1.1 s its three are left, and at 1.6 s none.
TEST_F(BattleUnitUITest, OverlappingAnimationsRemoveOnlyTheirOwnSprites) {
  ASSERT_TRUE(unit->InitUI(0, false));
  unit->RunBuffAnimation(4);
  Run(0.5f);
  unit->RunBuffAnimation(4);
  EXPECT_EQ(AnimationSprites(), 6);
  Run(0.6f);  // the first run ends at 1.05 s
  EXPECT_EQ(AnimationSprites(), 3);
  Run(0.5f);
  EXPECT_EQ(AnimationSprites(), 0);
}

TEST_F(BattleUnitUITest, AnimationKindsShowTheirSpritesUntilTheyEnd) {
  ASSERT_TRUE(unit->InitUI(0, false));
  struct Kind { int kind, sprites; float end; };  // seconds
  // Each kind is checked 0.03 s before and 0.03 s after its end; kind 4 at 1.02 s and 1.08 s. Kind
  // 5 shows nothing, and its first run time of -0.03 s takes no step.
  for (const Kind& kind : {Kind{4, 3, 1.05f}, Kind{6, 6, 1.48f}, Kind{7, 1, 1.2f},
                           Kind{8, 1, 1.08f}, Kind{5, 0, 0}}) {
    SCOPED_TRACE(kind.kind);
    unit->RunBuffAnimation(kind.kind);
    EXPECT_EQ(AnimationSprites(), kind.sprites);
    Run(kind.end - 0.03f);
    EXPECT_EQ(AnimationSprites(), kind.sprites);
    Run(0.06f);
    EXPECT_EQ(AnimationSprites(), 0);
  }
}

TEST_F(BattleUnitUITest, HiddenBuffFadesTheBodyUntilDetached) {
  ASSERT_TRUE(unit->InitUI(0, false));
  unit->AttachBuff(3);
  // The fade is over by now, at about 70% of 255. Detaching restores full opacity at once, without
  // another step.
  Run(1.05f);
  EXPECT_EQ(unit->GetBodyLayer()->getOpacity(), 178);
  unit->DetachBuff(3);
  EXPECT_EQ(unit->GetBodyLayer()->getOpacity(), 255);
}

TEST_F(BattleUnitUITest, PlatesByUnitState) {
  EXPECT_FALSE(unit->GetBuffMenu());
  ASSERT_TRUE(unit->InitUI(1, true));
  engine::Node* name = unit->GetOverlayLayer()->getChildByTag(1000);
  engine::Node* info = unit->GetOverlayLayer()->getChildByTag(2000);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(info, nullptr);
  struct State { int state; bool name, info; };
  // State 0 comes first and last, so the plates are also checked to hide again after being shown.
  for (const State& state : {State{0, false, false}, State{1, true, false}, State{2, false, true},
                             State{3, false, true}, State{0, false, false}}) {
    SCOPED_TRACE(state.state);
    unit->setUnitUI(state.state);
    EXPECT_EQ(name->isVisible(), state.name);
    EXPECT_EQ(info->isVisible(), state.info);
  }
}

class BattleUnitUIMissingArtTest : public BattleUnitUITest {
 protected:
  // The base constructor has already written the full art; this writes it again without two
  // frames, before the test calls InitUI.
  BattleUnitUIMissingArtTest() {
    art.omittedFrames = {"battle_effect_buff_icon_large_05.png", "battle_effect_buff_hide_02.png"};
    test_support::writeBattleUnitUiArt(writable, art);
  }
};

TEST_F(BattleUnitUIMissingArtTest, MissingFramesSkipOnlyTheirSprite) {
  ASSERT_TRUE(unit->InitUI(0, false));
  // Unlike buff 7 above, this one reaches the row without any time passing. Kind 4 likewise loses
  // just one of its three sprites, and the other two still end on time.
  unit->AttachBuff(5);
  EXPECT_EQ(Row(), (std::vector<int>{5}));  // no large icon: the small one at once
  unit->RunBuffAnimation(4);
  EXPECT_EQ(AnimationSprites(), 2);
  Run(1.1f);
  EXPECT_EQ(AnimationSprites(), 0);
}

}  // namespace
