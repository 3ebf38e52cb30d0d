/*
 * Drives CBattleUnit's on-screen parts (gauges, buff row, plates and buff animations) against art
 * generated into a temporary folder. The fixture writes the art, runs a scene and puts one unit in
 * it. A test then usually calls Deploy for the durability, InitUI to build the parts, and an
 * action such as Hit or AttachBuff. Timed effects advance only when Run steps the director, so
 * results depend on virtual and not real time. Checks read the node tree: child tags, child order,
 * frame names, and the gauges' target and current values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BattleViewFixture.h"
#include "battle/BattleUnitRevision.h"
#include "battlescene/view/BattleUnit.h"
#include "data/DataFileMgr.h"
#include "data/records/BaseCampRecords.h"
#include "data/tables/UnitRecords.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/SyntheticBattle.h"
#include "devserver/StringFileWriter.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"

namespace {

// BattleViewFixture is a base and not a member, so its writable folder and fresh singletons are
// ready before the constructor body below runs. The unit is a plain pointer because the scene
// holds it as a child.
class BattleUnitUITest : public ::testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  BattleUnitUITest() {
    // The art has to be in the writable folder before the unit is created and InitUI looks up its
    // frames.
    test_support::writeBattleUnitUiArt(writable, art);
    test_support::writeBattleUiArt(writable, {});
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene.get());
    test_support::UnitArt unitArt;
    // The same id as spec.id below, which ties the generated art to the unit.
    unitArt.specId = 7;
    test_support::writeUnitArt(writable, unitArt);
    spec.id = 7;
    // The unit goes on reading spec through this pointer: a later test changes spec.unitType after
    // creation and expects the preview to follow.
    unit = CBattleUnit::create(&spec, 1, 0, 1, nullptr);
    scene->addChild(unit);
  }

  // Buff ids in the order the row holds them; each icon's tag is its buff id. Needs InitUI first,
  // since there is no buff menu before it.
  std::vector<int> Row() const {
    std::vector<int> tags;
    for (engine::Node* item : unit->GetBuffMenu()->getChildren()) tags.push_back(item->getTag());
    return tags;
  }

  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest step, so a quotient just under 30 still gives 30 steps. A
    // negative time gives none: -0.03 s becomes -2.5, cut to -2.
    for (int step = static_cast<int>(seconds / 0.01f + 0.5f); step > 0; --step)
      engine::Director::instance().step(0.01f);
  }
  // Overlay children with tags 200 to 205.
  int AnimationSprites() const {
    // The tag band leaves out the other overlay children: a large buff icon carries its buff id,
    // the hunt sign 101 and 102, and the plates 1000 and 2000.
    int count = 0;
    for (engine::Node* child : unit->GetOverlayLayer()->getChildren())
      count += child->getTag() >= 200 && child->getTag() <= 205;
    return count;
  }

  // Kept as a member so that a derived fixture can change it and write the art again.
  test_support::BattleUnitUiArt art;
  engine::RefPtr<engine::Scene> scene;
  _sUnit_Spec_Data spec{};
  CBattleUnit* unit = nullptr;
};

TEST_F(BattleUnitUITest, PreviewShowsTheAverageDamageLeftAndReturns) {
  ASSERT_NE(unit, nullptr);
  // Maximum 1000, current 600, so the gauge starts at 60 %.
  unit->Deploy(1000, 600, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  CGaugeBar* gauge = unit->GetDurabilityGauge();
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60);
  // The average of 300 and 500 is 400, and 600 - 400 leaves 200 of 1000, or 20 %.
  unit->SetPreviewDamageRange(300, 500);
  EXPECT_FLOAT_EQ(gauge->getValue(), 20);
  // The average of 800 exceeds the 600 left, so the gauge stops at 0 and does not go negative.
  unit->SetPreviewDamageRange(700, 900);
  EXPECT_FLOAT_EQ(gauge->getValue(), 0);
  // Null ends the preview. The gauge returns to 60 because a preview never touched the durability
  // itself.
  unit->SetPreviewDamage(nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60);
  unit->Hit(0, 300, 0);
  Run(0.3f);  // the hit lands after 0.25 s
  // The gauge is only 0.05 s into its move here, yet getValue already gives the final 30. It reads
  // the target, while getCurrent follows the movement.
  EXPECT_FLOAT_EQ(gauge->getValue(), 30);
}

TEST_F(BattleUnitUITest, HugeDurabilityAndZeroMaximum) {
  // Both values fit in 32 bits, but multiplying either by 100 for a percentage would not.
  unit->Deploy(2'000'000'000, 1'000'000'000, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 50);
  // The average of 500 million leaves 500 million of 2 billion, or 25 %.
  unit->SetPreviewDamageRange(0, 1'000'000'000);
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 25);
  // A maximum of 0 must read as an empty gauge and not divide by zero.
  unit->Deploy(0, 0, 0, 0, false);
  unit->SetPreviewDamageRange(0, 0);
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 0);
}

TEST_F(BattleUnitUITest, BuffRowReplacesAndDebuffRemovalLeavesBuffs) {
  ASSERT_TRUE(unit->InitUI(0, false));
  // Adding 1 a second time drops its old icon and puts the new one at the end, so the row has no
  // duplicates.
  for (int id : {1, 7, 8, 1, 11}) unit->AddBuffIcon(id);
  EXPECT_EQ(Row(), (std::vector<int>{7, 8, 1, 11}));
  // Ids 9 and 10 are not in the row; detaching them must change nothing.
  for (int id = 7; id <= 11; ++id) unit->DetachBuff(id);  // what the debuff removal does
  EXPECT_EQ(Row(), (std::vector<int>{1}));
}

TEST_F(BattleUnitUITest, HuntDebuffShowsSignThenJoinsTheRow) {
  ASSERT_TRUE(unit->InitUI(0, false));
  // Unlike AddBuffIcon, AttachBuff first plays the large icon and adds the small one to the row
  // only when that ends.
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

TEST_F(BattleUnitUITest, OverlappingAnimationsRemoveOnlyTheirOwnSprites) {
  ASSERT_TRUE(unit->InitUI(0, false));
  // Each run of kind 4 shows three sprites, and both runs use the same tags. Cleanup by tag alone
  // could therefore take the sprites of the other run.
  unit->RunBuffAnimation(4);
  Run(0.5f);
  unit->RunBuffAnimation(4);
  EXPECT_EQ(AnimationSprites(), 6);
  Run(0.6f);  // the first run ends at 1.05 s
  EXPECT_EQ(AnimationSprites(), 3);
  // 1.6 s in total: the second run started at 0.5 s and ends at 1.55 s.
  Run(0.5f);
  EXPECT_EQ(AnimationSprites(), 0);
}

TEST_F(BattleUnitUITest, AnimationKindsShowTheirSpritesUntilTheyEnd) {
  ASSERT_TRUE(unit->InitUI(0, false));
  struct Kind { int kind, sprites; float end; };  // seconds
  // The sprites are checked 0.03 s before and 0.03 s after each end; for kind 4 that is at 1.02 s
  // and 1.08 s. Kind 5 has no sprites, and its negative first wait runs no steps.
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
  Run(1.05f);
  // About 70 % of the full 255.
  EXPECT_EQ(unit->GetBodyLayer()->getOpacity(), 178);
  // Detaching restores full opacity at once, without a clock step.
  unit->DetachBuff(3);
  EXPECT_EQ(unit->GetBodyLayer()->getOpacity(), 255);
}

TEST_F(BattleUnitUITest, PlatesByUnitState) {
  // The buff menu does not exist until InitUI has run.
  EXPECT_FALSE(unit->GetBuffMenu());
  ASSERT_TRUE(unit->InitUI(1, true));
  engine::Node* name = unit->GetOverlayLayer()->getChildByTag(1000);
  engine::Node* info = unit->GetOverlayLayer()->getChildByTag(2000);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(info, nullptr);
  struct State { int state; bool name, info; };
  // State 0 comes first and last, to show that the plates are hidden at the start and hidden again
  // after use.
  for (const State& state : {State{0, false, false}, State{1, true, false}, State{2, false, true},
                             State{3, false, true}, State{0, false, false}}) {
    SCOPED_TRACE(state.state);
    unit->setUnitUI(state.state);
    EXPECT_EQ(name->isVisible(), state.name);
    EXPECT_EQ(info->isVisible(), state.info);
  }
}

// What a plate shows, child by child: a sprite by its frame, a label by its text, size and
// colour, each with its place on its parent in percent.
std::vector<std::string> Contents(const engine::Node& node) {
  std::vector<std::string> shown;
  const engine::Size& area = node.getContentSize();
  for (const engine::Node* child : node.getChildren()) {
    char at[48];
    // Scaling by 1000, rounding and dividing by 10 keeps one decimal, and %g drops a trailing
    // zero: 29.3 stays, 50.0 prints as 50. Layout changes below that precision go unnoticed.
    std::snprintf(at, sizeof at, " at %g,%g", std::round(child->getPosition().x * 1000 / area.width) / 10,
                  std::round(child->getPosition().y * 1000 / area.height) / 10);
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(child)) {
      shown.push_back(sprite->getDisplayFrameName() + at);
    } else if (const auto* label = dynamic_cast<const engine::LabelTTF*>(child)) {
      const engine::Color3B c = label->getColor();
      char style[48];
      std::snprintf(style, sizeof style, " %g (%d,%d,%d)", static_cast<double>(label->getFontSize()),
                    c.r, c.g, c.b);
      shown.push_back("'" + label->getString() + "'" + style + at);
    }
  }
  // The entries follow child order, so the expected lists also fix that order. Children that are
  // neither sprite nor label are left out.
  return shown;
}

// The plates of a grade 3 unit of nation 5 (cost 9, sub-name "Heavy") at level 12, by plate
// mode and limit raise.
TEST_F(BattleUnitUITest, PlatesShowTheUnitsNameGradeNationLevelAndOrigin) {
  CDataFileLoader& data = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  // Entry 7 matches spec.id. The name plate shows the SUBNAME text, not NAME.
  const std::string names = test_support::stringTableFile(
      1, {test_support::entry("Index", 7, {{"NAME", "Tiger"}, {"DESCRIPTION", "-"}, {"SUBNAME", "Heavy"}})});
  data.GetStringDeposit().LoadFromBuffer(names.data(), unsigned(names.size()));
  spec.grade = 3;
  spec.nation = 5;
  spec.supplyCost = 9;
  const std::vector<std::string> nameBack = {"image_common_icon_icon_grade_small_3.png at 0,50",
                                             "'Heavy' 22 (255,255,255) at 27,50"};
  const std::string level = "'12' 20 (255,195,33) at 59,50";
  const std::string flag = "image_common_flag_normal_05.png at 0,50";
  const std::string grade = "image_common_icon_icon_grade_3.png at 29.3,50";
  // The plate mode decides the last item on the info plate: 0 the cost, 1 the AI mark, 2 the
  // friend mark, 3 nothing. A limit raise of 2 adds its icon ahead of the plate background.
  const struct Case {
    int plateMode;
    uint8_t limitRaise;
    std::vector<std::string> info, infoBack;
  } cases[] = {
      {0, 0, {"image_battle_ui_main_unit_info_bg.png at 50,27"},
       {flag, grade, level, "'9' 20 (150,255,0) at 90,50"}},
      {1, 2, {"image_common_icon_icon_limitraise_2.png at 50,38.6", "image_battle_ui_main_unit_info_bg.png at 50,27"},
       {flag, grade, level, "image_battle_ui_main_unit_info_status_ai.png at 99,50"}},
      {2, 0, {"image_battle_ui_main_unit_info_bg.png at 50,27"},
       {flag, grade, level, "image_battle_ui_main_unit_info_status_friend.png at 99,50"}},
      {3, 0, {"image_battle_ui_main_unit_info_bg.png at 50,27"}, {flag, grade, level}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plateMode);
    CBattleUnit* shown = CBattleUnit::create(&spec, 12, c.limitRaise, 1, nullptr);
    ASSERT_NE(shown, nullptr);
    scene->addChild(shown);
    ASSERT_TRUE(shown->InitUI(c.plateMode, false));
    const engine::Node* name = shown->GetOverlayLayer()->getChildByTag(1000);
    const engine::Node* info = shown->GetOverlayLayer()->getChildByTag(2000);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(info, nullptr);
    // Fatal on a mismatch, because the next line takes the first child and needs one to exist.
    ASSERT_EQ(Contents(*name), std::vector<std::string>{"image_battle_ui_main_unit_info_name_bg.png at 50,20"});
    EXPECT_EQ(Contents(*name->getChildren().front()), nameBack);
    ASSERT_EQ(Contents(*info), c.info);
    // The background is the last child in each case, with or without the limit raise icon before
    // it.
    EXPECT_EQ(Contents(*info->getChildren().back()), c.infoBack);
  }
}

// Gauges and buff row are overlay children; the target sign is on the main layer.
TEST_F(BattleUnitUITest, GaugesBuffRowAndTargetSignArePlaced) {
  EXPECT_EQ(CBattleUnit::create(nullptr, 1, 0, 0, 1, nullptr, true), nullptr);
  // This longer form of create builds gauges and buff menu itself, so no InitUI call follows.
  unit = CBattleUnit::create(&spec, 1, 0, 0, 1, nullptr, true);
  ASSERT_NE(unit, nullptr);
  scene->addChild(unit);
  CGaugeBar* gauge = unit->GetDurabilityGauge();
  ASSERT_NE(gauge, nullptr);
  ASSERT_NE(gauge->getBar(), nullptr);
  EXPECT_EQ(gauge->getBar()->getDisplayFrameName(), "image_common_gauge_gauge_battle_unit_hp_bar.png");
  EXPECT_TRUE(gauge->isAnimated());
  EXPECT_EQ(gauge->getPosition(), engine::Vec2(100, 28));
  EXPECT_EQ(gauge->getAnchorPoint(), engine::Vec2(0.5f, 0));
  EXPECT_EQ(unit->GetBuffMenu()->getPosition(), engine::Vec2(46, 5));
  std::vector<std::string> bars;
  for (const engine::Node* child : unit->GetOverlayLayer()->getChildren())
    if (const auto* bar = dynamic_cast<const CGaugeBar*>(child))
      bars.push_back(bar->getBar()->getDisplayFrameName() + (bar->isAnimated() ? " moving" : ""));
  // The damage gauge precedes the durability gauge, and only the latter is animated.
  EXPECT_EQ(bars, (std::vector<std::string>{"image_common_gauge_gauge_battle_unit_hp_dmg_bar.png",
                                            "image_common_gauge_gauge_battle_unit_hp_bar.png moving"}));
  EXPECT_EQ(Contents(*unit->GetMainLayer()).back(), "image_battle_ui_main_unit_target.png at 50,50");
}

// 0.25 s after the hit the damage gauge drops at once and the durability gauge moves at one
// full bar per second: 60 % to 30 % over 0.3 s; a heal moves it back up.
TEST_F(BattleUnitUITest, GaugesMoveOnTheVirtualClockWhenTheHitLands) {
  unit->Deploy(1000, 600, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  CGaugeBar* durability = unit->GetDurabilityGauge();
  // Relies on the damage gauge being the third overlay child. The two checks below fail if the
  // child order shifts.
  const auto* damage = dynamic_cast<const CGaugeBar*>(unit->GetOverlayLayer()->getChildren().at(2));
  ASSERT_NE(damage, nullptr);
  ASSERT_NE(damage, durability);
  const struct Step {
    float seconds;  // from the hit
    float damage, durability;
  } hit[] = {{0.2f, 60, 60}, {0.4f, 30, 45}, {0.6f, 30, 30}};
  unit->Hit(2, 300, 0);
  float now = 0;
  for (const Step& step : hit) {
    Run(step.seconds - now);
    now = step.seconds;
    SCOPED_TRACE(now);
    // One 0.01 s step moves the gauge by 1 %, so the tolerance is half a step.
    EXPECT_NEAR(damage->getCurrent(), step.damage, 0.5f);
    EXPECT_NEAR(durability->getCurrent(), step.durability, 0.5f);
  }
  unit->Hit(1, 200, 0);
  // The heal lands after 0.25 s and the gauge then climbs for 0.1 s, from 30 to 40. Its target is
  // 300 + 200 = 500 of 1000, or 50 %.
  Run(0.35f);
  EXPECT_NEAR(durability->getCurrent(), 40, 0.5f);
  Run(0.2f);
  EXPECT_FLOAT_EQ(durability->getCurrent(), 50);
  EXPECT_FLOAT_EQ(damage->getCurrent(), 50);
}

// A heal shows the six heal sprites, damage over time the buff animation it is given.
TEST_F(BattleUnitUITest, HealsAndDamageOverTimeShowTheirAnimations) {
  unit->Deploy(1000, 500, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  unit->Hit(2, 100, 0);
  EXPECT_EQ(AnimationSprites(), 0);
  // Long enough for the hit to land and its effects to end before the next count.
  Run(1.5f);
  unit->Hit(3, 100, 0);
  EXPECT_EQ(AnimationSprites(), 6);
  Run(1.5f);
  EXPECT_EQ(AnimationSprites(), 0);
  unit->PersistentDmg(3, 100, 8);
  EXPECT_EQ(AnimationSprites(), 1);
  // 500 - 100 + 100 - 100 = 400, and it is correct without waiting for the clock.
  EXPECT_EQ(unit->GetDurability(), 400);
}

// Units of the battle rules: an attacker whose damage (600..1000) goes a quarter, half or
// whole to the unit types, and buffs of their own lengths in turns.
class BattleUnitRevisionUITest : public BattleUnitUITest {
 protected:
  BattleUnitRevisionUITest() {
    battle_test::BattleTables tables;
    battle_test::SpecValues attacker;
    attacker.id = 20;
    attacker.attackMin = 600;
    attacker.attackMax = 1000;
    // Shares in ten-thousandths, indexed by the target's unit type: 2500 turns the average damage
    // of 800 into 200.
    const uint16_t shares[5] = {2500, 10000, 5000, 10000, 10000};
    std::copy(std::begin(shares), std::end(shares), attacker.damageShare);
    tables.Spec(attacker);
    for (const auto& [kind, turns] : {std::pair{2, 4}, {3, 5}, {5, 9}, {7, 1}})
      tables.Buff({.kind = uint8_t(kind), .level = 1, .turns = uint8_t(turns)});
    // Stored for the tests to assert on, since a fatal gtest assertion cannot be used in a
    // constructor.
    loaded = tables.LoadInto(loader);
  }
  // A unit using attacker spec 20. It is given the address of loader, so the tables must be loaded
  // first.
  CBattleUnitRevision Revision() const {
    return CBattleUnitRevision(&loader, battle_test::DBUnit(1, 20), 100, 0, 0, 1, 0, false, {});
  }

  CDataFileLoader loader;
  bool loaded = false;
};

TEST_F(BattleUnitRevisionUITest, PreviewTakesTheAttackersDamageAgainstTheUnitsKind) {
  ASSERT_TRUE(loaded);
  const CBattleUnitRevision attacker = Revision();
  unit->Deploy(1000, 600, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  CGaugeBar* gauge = unit->GetDurabilityGauge();
  // 600 − average damage: 200 (type 0), 400 (type 2), 800 (type 1, overkill).
  const struct Case {
    uint8_t unitType;
    float percent;
  } cases[] = {{0, 40}, {2, 20}, {1, 0}, {9, 40}};  // a type beyond the five reads type 0
  for (const Case& c : cases) {
    SCOPED_TRACE(+c.unitType);
    spec.unitType = c.unitType;
    // Each preview starts again from the real 600 and does not add to the one before.
    unit->SetPreviewDamage(&attacker);
    EXPECT_FLOAT_EQ(gauge->getValue(), c.percent);
  }
  unit->SetPreviewDamage(nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60);
}

// Expiry turns: 7 at 3, 2 at 4, 3 at 6, 5 at 9; buff 3 also fades the body.
TEST_F(BattleUnitRevisionUITest, DeployedBuffsJoinTheRowSoonestToExpireFirst) {
  ASSERT_TRUE(loaded);
  CBattleUnitRevision revision = Revision();
  // Each pair is a buff kind and the turn it is attached; expiry is that turn plus its length, so
  // 7 gives 2 + 1 = 3. The attach order differs from the expected row, which proves the sorting.
  for (const auto& [kind, clock] : {std::pair{2, 0}, {5, 0}, {3, 1}, {7, 2}})
    ASSERT_TRUE(revision.AttachBuff(uint8_t(kind), 1, uint16_t(clock)));
  ASSERT_TRUE(unit->InitUI(0, false));
  // Puts the small icons straight into the row, with no large icon first.
  unit->SetBuffIcon(revision);
  EXPECT_EQ(Row(), (std::vector<int>{7, 2, 3, 5}));
  Run(1.05f);
  EXPECT_EQ(unit->GetBodyLayer()->getOpacity(), 178);
}

// The base constructor has already written the complete art. This one writes it again with two
// frames left out, before the test calls InitUI.
class BattleUnitUIMissingArtTest : public BattleUnitUITest {
 protected:
  BattleUnitUIMissingArtTest() {
    // The large icon of buff 5, and one of the three sprites of animation kind 4.
    art.omittedFrames = {"battle_effect_buff_icon_large_05.png", "battle_effect_buff_hide_02.png"};
    test_support::writeBattleUnitUiArt(writable, art);
  }
};

TEST_F(BattleUnitUIMissingArtTest, MissingFramesSkipOnlyTheirSprite) {
  ASSERT_TRUE(unit->InitUI(0, false));
  unit->AttachBuff(5);
  EXPECT_EQ(Row(), (std::vector<int>{5}));  // no large icon: the small one at once
  unit->RunBuffAnimation(4);
  EXPECT_EQ(AnimationSprites(), 2);
  // Past the usual end at 1.05 s: the remaining two sprites are still cleaned up.
  Run(1.1f);
  EXPECT_EQ(AnimationSprites(), 0);
}

}  // namespace
