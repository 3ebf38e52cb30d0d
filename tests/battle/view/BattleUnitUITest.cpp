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

  std::vector<int> Row() const {
    std::vector<int> tags;
    for (engine::Node* item : unit->GetBuffMenu()->getChildren()) tags.push_back(item->getTag());
    return tags;
  }

  test_support::BattleUnitUiArt art;
  engine::RefPtr<engine::Scene> scene;
  _sUnit_Spec_Data spec{};
  CBattleUnit* unit = nullptr;
};

TEST_F(BattleUnitUITest, PreviewShowsTheAverageDamageLeftAndReturns) {
  ASSERT_NE(unit, nullptr);
  unit->Deploy(1000, 600, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  CGaugeBar* gauge = unit->GetDurabilityGauge();
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60);
  unit->SetPreviewDamageRange(300, 500);
  EXPECT_FLOAT_EQ(gauge->getValue(), 20);
  unit->SetPreviewDamageRange(700, 900);
  EXPECT_FLOAT_EQ(gauge->getValue(), 0);
  unit->SetPreviewDamage(nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), 60);
}

TEST_F(BattleUnitUITest, HugeDurabilityAndZeroMaximum) {
  unit->Deploy(2'000'000'000, 1'000'000'000, 0, 0, false);
  ASSERT_TRUE(unit->InitUI(0, false));
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 50);
  unit->SetPreviewDamageRange(0, 1'000'000'000);
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 25);
  unit->Deploy(0, 0, 0, 0, false);
  unit->SetPreviewDamageRange(0, 0);
  EXPECT_FLOAT_EQ(unit->GetDurabilityGauge()->getValue(), 0);
}

TEST_F(BattleUnitUITest, BuffRowReplacesAndDebuffRemovalLeavesBuffs) {
  ASSERT_TRUE(unit->InitUI(0, false));
  for (int id : {1, 7, 8, 1, 11}) unit->AddBuffIcon(id);
  EXPECT_EQ(Row(), (std::vector<int>{7, 8, 1, 11}));
  for (int id = 7; id <= 11; ++id) unit->DetachBuff(id);  // what the debuff removal does
  EXPECT_EQ(Row(), (std::vector<int>{1}));
}

TEST_F(BattleUnitUITest, DetachingTheHideBuffRestoresOpacity) {
  ASSERT_TRUE(unit->InitUI(0, false));
  unit->GetBodyLayer()->setOpacity(178);
  unit->DetachBuff(3);
  EXPECT_EQ(unit->GetBodyLayer()->getOpacity(), 255);
}

}  // namespace
