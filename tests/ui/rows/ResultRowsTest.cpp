/*
 * Checks the battle result rows: how gained experience turns into a level, a gauge range and
 * level-up reports, and which rows can be made at all. A row looks up its unit in the player's
 * cards, works out its start and end percent on creation, and then reports to the panel while the
 * director steps. The fixture therefore prepares the unit spec, the level cap and the panel before
 * it adds a card and creates a row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RowsFixture.h"
#include "data/CallBackHandler.h"
#include "state/UnitExpTable.h"
#include "ui/GaugeBar.h"
#include "ui/rows/ResultUnitMenuItem.h"

namespace {

using rows_test::RowsFixture;

// The result panel's part: counts the gauge reports.
class ResultPanel : public engine::Node, public ICallBackHandler {
 public:
  // Creation goes through finishCreate with the result of init, so a node whose init failed is
  // dealt with there and not by the caller.
  static ResultPanel* create() {
    auto* panel = new ResultPanel;
    return engine::finishCreate(panel, panel->init());
  }
  // Keeps the ids in order of arrival, so a test can compare both their number and their values.
  void CallbackMethod(unsigned long id, void*) override { reports.push_back(id); }
  std::vector<unsigned long> reports;
};

class ResultRowsTest : public RowsFixture {
 protected:
  void SetUp() override {
    RowsFixture::SetUp();
    LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
    player().gsSetting.UnitLevelCap = 200;
    panel = ResultPanel::create();
    scene->addChild(panel);
  }
  // The card must be added before create, which finds the unit by id 9. A null row is passed on to
  // the test and is not added to the scene.
  CParticipatedUnitMenuItem* row(uint8_t level, uint32_t experience, uint32_t gained) {
    _sDBUnitInfo unit = Unit(9, 5, level);
    unit.Experience = experience;
    AddCard(unit);
    CParticipatedUnitMenuItem* made = CParticipatedUnitMenuItem::create({9, gained, {}}, false, panel, nullptr);
    if (made) scene->addChild(made);
    return made;
  }
  ResultPanel* panel = nullptr;
};

TEST_F(ResultRowsTest, TheLevelThreeExampleRunsTwoStretches) {
  ASSERT_EQ(UNIT_EXP_TABLE[3], 550u);
  ASSERT_EQ(UNIT_EXP_TABLE[4], 1324u);
  ASSERT_EQ(UNIT_EXP_TABLE[5], 2517u);
  CParticipatedUnitMenuItem* r = row(3, 1000, 500);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetNewLevel(), 4);
  EXPECT_EQ(r->GetLevelUpCount(), 1);
  // Level 3 starts at 550 and level 4 at 1324, a span of 774. With 1000 experience the unit is 450
  // into it, about 58.1 percent.
  EXPECT_NEAR(r->GetStartPercent(), 450.0 * 100 / 774, 1e-3);
  // 1000 + 500 = 1500, which is 176 past the start of level 4, whose span is 2517 - 1324 = 1193.
  // That is about 14.8 percent, and the level gained adds 100.
  EXPECT_NEAR(r->GetEndPercent(), 176.0 * 100 / 1193 + 100, 1e-3);
  ASSERT_NE(r->getChildByTag(1000), nullptr);  // the level-up effect runs
  EXPECT_TRUE(player().IsStatusChangeUnit(eChangeUnitStatus_Level, 9));
  // The loop ends at the second report, one for each stretch of the gauge. The bound of 240
  // frames, 4 seconds, keeps a silent gauge from hanging the test.
  for (int frame = 0; frame < 240 && panel->reports.size() < 2; ++frame) director.step(1.0f / 60);
  EXPECT_EQ(panel->reports, (std::vector<unsigned long>{1, 1}));
}

TEST_F(ResultRowsTest, GaugesStayFiniteAtLevelZeroAndTheTop) {
  // Neither level 0 nor level 200 may lead to a division by a zero span or a read beyond the
  // table, so both count as full whatever the experience is.
  const std::pair<uint32_t, unsigned> cases[] = {{0, 0}, {5, 0}, {UNIT_EXP_TABLE[200], 200}, {UINT32_MAX, 200}};
  for (const auto& [exp, level] : cases) {
    const float percent = LevelExpPercent(exp, level);
    EXPECT_TRUE(std::isfinite(percent)) << level;
    EXPECT_FLOAT_EQ(percent, 100) << level;
  }
  EXPECT_FLOAT_EQ(LevelExpPercent(UNIT_EXP_TABLE[3], 3), 0);
  CParticipatedUnitMenuItem* top = row(200, UNIT_EXP_TABLE[200], 1000);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(std::isfinite(top->GetStartPercent()) && std::isfinite(top->GetEndPercent()));
  EXPECT_EQ(top->GetLevelUpCount(), 0);
  EXPECT_TRUE(shownOf(top, 10).visible);  // already at the maximum: the cover at once
}

TEST_F(ResultRowsTest, EmptyMissingAndRewardRows) {
  // No card has id 77. With the second argument true that gives an empty row without a unit under
  // tag 100, and with false it gives no row.
  CParticipatedUnitMenuItem* empty = CParticipatedUnitMenuItem::create({77, 10, {}}, true, panel, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getChildByTag(100), nullptr);
  EXPECT_FLOAT_EQ(empty->getNormalImage()->getPositionY(), 15.5f);
  EXPECT_EQ(CParticipatedUnitMenuItem::create({77, 10, {}}, false, panel, nullptr), nullptr);

  // 600 + 10 = 610 stays below the 1324 of level 4, so there is neither a level-up nor its effect
  // node.
  CParticipatedUnitMenuItem* same = row(3, 600, 10);
  EXPECT_EQ(same->GetLevelUpCount(), 0);
  EXPECT_EQ(same->getChildByTag(1000), nullptr);

  // Both ends of the accepted range are tried: 0 and 5 make a row, 6 does not.
  ASSERT_NE(CBattleRewardUnitMenuItem::create(0), nullptr);
  EXPECT_EQ(CBattleRewardUnitMenuItem::create(6), nullptr);
  CBattleRewardUnitMenuItem* reward = CBattleRewardUnitMenuItem::create(5);
  ASSERT_NE(reward, nullptr);
  EXPECT_FALSE(reward->getChildByTag(1001)->isVisible());
  reward->RunAnimation(0.5f);
  EXPECT_TRUE(reward->getChildByTag(1001)->isVisible());
}

}  // namespace
