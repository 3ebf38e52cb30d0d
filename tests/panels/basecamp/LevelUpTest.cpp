/*
 * Checks the reward tables by level and the level-up panel that shows them on two pages. The
 * fixture installs a recording Java platform, writes packages and items, and loads them; a test
 * then sets level and cap, opens the panel and drives it by stepping the director and tapping. A
 * tap counts once the running page has finished: the first moves to the reward page, the next
 * closes the panel and reports its id to the handler. The texts, the reward rows and the recorded
 * platform calls are what the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/TableFileWriter.h"
#include "engine/Touch.h"
#include "panels/basecamp/LevelRewards.h"
#include "panels/basecamp/PanelLevelUp.h"
#include "platform/JavaPlatform.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

using test_support::recordTable;
using test_support::tableRecord;

class Reports : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
  std::vector<unsigned long> ids;
};

// Packages 10002 (level 7: items 1 to 3), 10003 (level 10: items 1 and 2) and 10004 (level
// 15: nine items listed, of which the record holds eight); items 1 (500 of kind 0), 2 (three
// days of kind 10) and 3 (seven counted, kind 12).
class LevelUpTest : public PanelFixture {
 protected:
  LevelUpTest() {
    InstallJavaPlatform(&java);
    test_support::writeLevelUpLayout(dir);
    // The count at byte 19 is written apart from the items at byte 20 on, so a record can claim
    // more than it holds, as 10004 does with 9 against 8.
    auto package = [](uint16_t id, std::vector<uint16_t> items, uint8_t count) {
      test_support::RecordBytes record = tableRecord(4).u16(0, id).u8(19, count);
      for (size_t i = 0; i < items.size(); ++i) record.u16(20 + 2 * i, items[i]);
      return record;
    };
    dir.write("data/itempackage.dat",
              recordTable(4, {package(10002, {1, 2, 3}, 3), package(10003, {1, 2}, 2),
                              package(10004, {1, 1, 1, 1, 1, 1, 1, 1}, 9)})
                  .bytes());
    // The kind decides which field is shown: item 1 shows the 500 at byte 8, item 2 the 259200 s
    // at byte 12 as 3 days, item 3 the 7 at byte 18. Items 2 and 3 hold 1 at byte 8, which would
    // stand out if the wrong field were read.
    dir.write("data/item.dat",
              recordTable(21, {tableRecord(21).u16(0, 1).u8(4, 0).u32(8, 500),
                               tableRecord(21).u16(0, 2).u8(4, 10).u32(8, 1).u32(12, 3 * 86400),
                               tableRecord(21).u16(0, 3).u8(4, 12).u32(8, 1).u16(18, 7)})
                  .bytes());
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    SetTexts("ui", {{20400, "Level %d reward"}, {20401, "Next at %d"}});
  }
  ~LevelUpTest() override {
    // The platform holds a pointer to the member java, which is destroyed after this body, so it
    // is taken out first.
    InstallJavaPlatform(nullptr);
    Drop<CRuntimeBridge>();
    Drop<CSoundManager>();
  }

  // Level and cap go into the user data before the panel is created from them. The 3 passed to
  // create is the id that the panel later reports.
  CPanelLevelUp* Open(uint8_t level, uint8_t cap) {
    User().basic.Profile.Level = level;
    User().gsSetting.PlayerLevelCap = cap;
    CPanelLevelUp* panel = CPanelLevelUp::create(layer, 3, &reports);
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 3, CPanelLevelUp::kBattleTag);
    return panel;
  }
  static void Advance(float seconds) {
    // Time passes in steps of 0.05 s, so that timers and animations run as over many frames; a
    // remainder shorter than a step still takes a whole one.
    for (; seconds > 0; seconds -= 0.05f) engine::Director::instance().step(0.05f);
  }
  static void Tap(CPanelLevelUp* panel) {
    // The touch must be taken even when it has no effect, during an animation or after the panel
    // has left, so the check sits here.
    engine::Touch touch(1, {640, 360});
    EXPECT_TRUE(panel->ccTouchBegan(&touch, nullptr)) << "every tap is swallowed";
  }
  // Each reward of the row as "x,y:amount".
  static std::string Row(engine::Node* row) {
    std::string dump;
    for (engine::Node* item : row->getChildren()) {
      if (!dump.empty()) dump += " ";
      dump += std::to_string(int(item->getPositionX())) + "," + std::to_string(int(item->getPositionY())) + ":";
      for (engine::Node* child : item->getChildren()) {
        // Children that are no labels are passed over, so just the amount follows the position.
        if (auto* label = dynamic_cast<engine::LabelProtocol*>(child)) dump += label->getString();
      }
    }
    return dump;
  }

  CRecordingJavaPlatform java;
  Reports reports;
};

// The samples sit mostly at the edges of the steps. Level 0 gives zeros, and levels above 100 keep
// level 100's values but have no package. From level 10 the packages sampled follow 10003 + (level
// - 10) / 5, so level 60 gives 10003 + 10 = 10013.
TEST(LevelRewards, TablesByLevel) {
  struct Case {
    unsigned level;
    uint16_t first, second, third, package;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},          {1, 60, 70, 2, 0},        {2, 60, 70, 1, 0},
      {4, 61, 70, 1, 10001},    {7, 63, 70, 1, 10002},    {9, 64, 70, 1, 0},
      {10, 65, 71, 2, 10003},   {19, 70, 71, 2, 0},       {20, 71, 72, 3, 10005},
      {29, 76, 72, 3, 0},       {39, 82, 73, 4, 0},       {49, 88, 74, 5, 0},
      {60, 95, 76, 7, 10013},   {64, 97, 76, 7, 0},       {65, 98, 77, 7, 10014},
      {69, 100, 77, 7, 0},      {72, 102, 78, 8, 0},      {73, 103, 78, 8, 0},
      {79, 109, 79, 8, 0},      {80, 110, 80, 9, 10017},  {99, 129, 99, 10, 0},
      {100, 130, 100, 11, 10021}, {101, 130, 100, 11, 0}, {255, 130, 100, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(level_rewards::FirstValue(c.level), c.first);
    EXPECT_EQ(level_rewards::SecondValue(c.level), c.second);
    EXPECT_EQ(level_rewards::ThirdValue(c.level), c.third);
    EXPECT_EQ(level_rewards::RewardPackage(c.level), c.package);
  }
  EXPECT_EQ(level_rewards::NextRewardLevel(5), 7u);
  // The search starts above the given level, so 10, which has a package itself, gives 15; past the
  // last package at 100 the answer is 0.
  EXPECT_EQ(level_rewards::NextRewardLevel(10), 15u);
  EXPECT_EQ(level_rewards::NextRewardLevel(96), 100u);
  EXPECT_EQ(level_rewards::NextRewardLevel(100), 0u);
}

TEST_F(LevelUpTest, TapsCountOnlyAfterThePageEndsAndTheLastReportsOnceAfterLeaving) {
  CPanelLevelUp* panel = Open(5, 10);
  ASSERT_NE(panel, nullptr);
  // The last tap removes the panel from its parent; this reference keeps it alive for the checks
  // and the tap after that.
  engine::RefPtr<CPanelLevelUp> keep(panel);
  EXPECT_EQ(Text(panel, {1000, 1050, 1051}), "5");
  EXPECT_EQ(Text(panel, {1000, 1060, 1061}), "61");
  EXPECT_EQ(Text(panel, {1000, 1060, 1062}), "62");
  EXPECT_EQ(Text(panel, {1000, 1080, 1081}), "1");
  // The first page ends between 2.9 s and 3.05 s, so the tap now is ignored and the one 0.15 s
  // later moves on.
  Advance(2.9f);
  Tap(panel);
  EXPECT_EQ(panel->GetStep(), 1) << "still animating";
  Advance(0.15f);
  Tap(panel);
  ASSERT_EQ(panel->GetStep(), 2);
  EXPECT_FALSE(panel->getChildByTag(CPanelLevelUp::eInfoPage)->isVisible());
  // Level 5 has no package: the next one, level 7's, with its three items.
  EXPECT_EQ(Text(panel, {2000, 2210}), "Next at 7");
  EXPECT_EQ(Row(FindByTagPath(panel, {2000, 2220})), "235,50:500 345,50:3 455,50:7");
  // The second page has its own waiting time; a tap right after the change must not close it.
  Tap(panel);
  EXPECT_TRUE(reports.ids.empty());
  Advance(1.4f);
  Tap(panel);
  EXPECT_EQ(reports.ids, (std::vector<unsigned long>{3}));
  EXPECT_EQ(panel->getParent(), nullptr);
  Tap(panel);
  EXPECT_EQ(reports.ids.size(), 1u);
}

TEST_F(LevelUpTest, TheOwnPackageAndTheNextRewardSign) {
  struct Case {
    uint8_t level, cap;
    const char* row;
    bool sign;
  };
  // Rewards stand 110 apart around x = 345, starting at 345 - 55 × (n - 1): two start at 290,
  // eight at -40. The sign needs a next reward level within the cap, so level 10 shows 15 under
  // cap 20 and nothing under cap 10. The nine listed for level 15 are cut to the eight stored.
  const Case cases[] = {{10, 20, "290,50:500 400,50:3", true}, {10, 10, "290,50:500 400,50:3", false},
                        {15, 30, "-40,50:500 70,50:500 180,50:500 290,50:500 400,50:500 510,50:500 "
                                 "620,50:500 730,50:500", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.level) * 1000 + c.cap);
    CPanelLevelUp* panel = Open(c.level, c.cap);
    ASSERT_NE(panel, nullptr);
    Advance(3.05f);
    Tap(panel);
    EXPECT_EQ(Text(panel, {2000, 2120}), "Level " + std::to_string(c.level) + " reward");
    EXPECT_EQ(Row(FindByTagPath(panel, {2000, 2130})), c.row);
    engine::Node* sign = FindByTagPath(panel, {2000, 2140});
    EXPECT_EQ(sign->isVisible(), c.sign);
    if (c.sign) {
      ASSERT_EQ(sign->getChildrenCount(), 1u);
      EXPECT_EQ(Text(sign->getChildren().front(), {}), std::to_string(level_rewards::NextRewardLevel(c.level)));
    }
    panel->removeFromParent();
  }
}

// The displayed values stay at level 100's 130, 100 and 11. With no package and no next one the
// reward row stays empty, yet the panel must still finish and report.
TEST_F(LevelUpTest, ALevelPastTheTablesShowsLevelHundredsValuesAndStillReports) {
  CPanelLevelUp* panel = Open(101, 255);
  ASSERT_NE(panel, nullptr);
  engine::RefPtr<CPanelLevelUp> keep(panel);
  EXPECT_EQ(Text(panel, {1000, 1060, 1061}), "130");
  EXPECT_EQ(Text(panel, {1000, 1070, 1072}), "100");
  EXPECT_EQ(Text(panel, {1000, 1080, 1081}), "11");
  Advance(3.05f);
  Tap(panel);
  EXPECT_EQ(FindByTagPath(panel, {2000, 2220})->getChildrenCount(), 0u);
  Advance(0.75f);  // no next reward, no label: the page's timer alone
  Tap(panel);
  EXPECT_EQ(reports.ids, (std::vector<unsigned long>{3}));
}

TEST_F(LevelUpTest, ANewRankReportsItsAchievementAndTheBattleOpensItThroughTheRegistry) {
  struct Case {
    uint8_t level;
    bool reported;
  };
  for (const Case& c : {Case{10, false}, Case{11, true}}) {
    // Clearing the record keeps calls from the previous case and from the set-up out of the count.
    java.ClearCalls();
    User().basic.Profile.Level = c.level;
    auto* panel = CPanelRegistry::Instance().CreateAs<IBattleResultPanel>(CPanelLevelUp::kBattleTag, layer);
    ASSERT_NE(panel, nullptr);
    auto* node = dynamic_cast<CPanelLevelUp*>(panel);
    layer->addChild(node);
    EXPECT_TRUE(panel->Open(0, &reports, 3));
    std::vector<std::string> achievements;
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    for (const std::string& line : java.CallLines()) {
      if (line.rfind("GoogleAchievements", 0) == 0) achievements.push_back(line);
    }
    EXPECT_EQ(achievements.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_NE(achievements.front().find("(2, 1"), std::string::npos) << achievements.front();
    }
    node->removeFromParent();
  }
}

}  // namespace
