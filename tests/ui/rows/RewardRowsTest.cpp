/*
 * Checks the growth fund and achievement rows, which pair a reward item with a step and a button
 * for taking the reward. Each fixture loads its texts and tables first, since a row reads its item
 * and goals from there when it is created. Achievement rows also read the player's progress, so a
 * test sets that before create, or before asking an existing row to change to the next step. The
 * tests then read the labels, the gauge and the button state back from the node tree.
 */
#include <gtest/gtest.h>

#include "RowsFixture.h"
#include "engine/MenuItem.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/AchievementMenuItem.h"
#include "ui/rows/GrowthFundMenuItem.h"

namespace {

using rows_test::RowsFixture;

// Walks the tree depth first: a label comes before the texts below it, and siblings keep their
// child order. The expected lists depend on that order. The text of the start node itself is not
// included.
std::vector<std::string> labelsBelow(const engine::Node* node) {
  std::vector<std::string> all;
  for (const engine::Node* child : node->getChildren()) {
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(child)) all.push_back(label->getString());
    for (const std::string& text : labelsBelow(child)) all.push_back(text);
  }
  return all;
}

class GrowthFundTest : public RowsFixture {
 protected:
  void SetUp() override {
    RowsFixture::SetUp();
    // The step names are at 13302 plus the step and the items at 756 plus the step, so step 4
    // takes text 13306 and item 760.
    LoadTexts({{13302, "Step 0"}, {13303, "Step 1"}, {13304, "Step 2"}, {13306, "Step 4"},
               {13308, "Reach %u"}, {13309, "Grade %u"}});
    // Item 758 (step 2) is missing.
    LoadItems({{756, 1, 0, 100}, {757, 1, 0, 200}, {759, 1, 0, 400}, {760, 1, 0, 500}, {761, 1, 0, 600}});
  }
  // The button is not a child of the row itself but of its separate button menu. A child of
  // another class gives null.
  static engine::MenuItem* button(CGrowthFundMenuItem* row) {
    return dynamic_cast<engine::MenuItem*>(row->GetButtonMenu()->getChildByTag(1110));
  }
};

TEST_F(GrowthFundTest, SixStepsShowTheirRewardsAndAMissingItemLeavesItsRowOut) {
  struct Case {
    uint8_t step;
    bool made;
    std::vector<std::string> labels;
    bool gradeIcon;
  };
  // Step 2 has its name loaded but no item, so no row is made, and step 6 lies past the last step.
  // The goal and the reward label both show the loaded amount, for step 4 the 500 of item 760.
  const Case cases[] = {{0, true, {"Step 0", "Reach 100", "100"}, false},
                        {1, true, {"Step 1", "Grade 200", "200"}, true},
                        {2, false, {}, false},
                        {4, true, {"Step 4", "Reach 500", "500"}, false},
                        {6, false, {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.step));
    CGrowthFundMenuItem* row = CGrowthFundMenuItem::create(c.step, nullptr, nullptr);
    ASSERT_EQ(row != nullptr, c.made);
    // A row that was expected to be missing has nothing more to check, and going on would read
    // through a null pointer.
    if (!row) continue;
    engine::Node* background = row->getNormalImage();
    EXPECT_EQ(labelsBelow(background), c.labels);
    bool grade = false;
    for (const engine::Node* child : background->getChildren()) {
      if (auto* sprite = dynamic_cast<const engine::Sprite*>(child)) {
        grade |= sprite->getDisplayFrameName() == "image_common_icon_icon_grade_7.png";
        if (sprite->getDisplayFrameName() == "image_common_icon_icon_gold.png") {
          // The gold icon is smaller on the step that also shows a grade icon: 0.6 there and 0.8
          // on the others.
          EXPECT_FLOAT_EQ(sprite->getScaleX(), c.gradeIcon ? 0.6f : 0.8f);
        }
      }
    }
    EXPECT_EQ(grade, c.gradeIcon);
  }
}

TEST_F(GrowthFundTest, RewardStatus) {
  CGrowthFundMenuItem* row = CGrowthFundMenuItem::create(0, nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  engine::Node* overlay = row->getChildByTag(1000);
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->isVisible());
  // Status 1 alone enables the button. 2 and the larger 5 both show the overlay and disable the
  // button, so a value above 2 counts like 2.
  const std::tuple<int, bool, bool> steps[] = {{0, false, false}, {1, true, false}, {2, false, true}, {5, false, true}};
  for (const auto& [status, enabled, shown] : steps) {
    row->SetRewardStatus(uint8_t(status));
    EXPECT_EQ(button(row)->isEnabled(), enabled) << status;
    EXPECT_EQ(overlay->isVisible(), shown) << status;
  }
}

class AchievementTest : public RowsFixture {
 protected:
  void SetUp() override {
    RowsFixture::SetUp();
    LoadTexts({{11221, "%dh of %dh"}});
    LoadItems({{5, 7, 0, 300}});
    // id, last step, kind, goals (reward item 5 each, but item 758 on step 1 of id 9).
    std::vector<test_support::RecordBytes> records;
    // Packs one record of table 24: id, last step and kind, then one 8-byte block per goal from
    // offset 4, with the item in its first two bytes and the goal in its last four. Goal 1 thus
    // has its item at 12 and its value at 16.
    const auto add = [&](uint8_t id, uint8_t last, uint8_t kind, std::vector<uint32_t> goals, uint16_t item = 5) {
      test_support::RecordBytes r = test_support::tableRecord(24);
      r.u8(1, id).u8(2, last).u8(3, kind);
      for (size_t i = 0; i < goals.size(); ++i) r.u16(4 + 8 * i, item).u32(4 + 8 * i + 4, goals[i]);
      records.push_back(r);
    };
    add(3, 1, 1, {36000, 72000});
    add(7, 2, 1, {10, 20, 30});
    add(8, 0, 0, {50});
    // Item 758 is not among the items loaded above, so this row has a goal but no item record
    // behind its reward.
    add(9, 0, 1, {0}, 758);
    LoadTable(test_support::recordTable(24, records));
  }
  // Writes straight into the player state. A row made earlier does not have to follow until it is
  // told to, so call this before creating or changing one.
  static void SetPlayer(uint8_t id, uint8_t step, uint32_t progress) {
    player().achievement.Nodes[id].RewardedSteps = step;
    player().achievement.Nodes[id].Progress = progress;
  }
  static std::string gaugeText(CAchievementMenuItem* row) { return shownOf(row->getChildByTag(101), 102).what; }
  static float gauge(CAchievementMenuItem* row) { return dynamic_cast<CGaugeBar*>(row->getChildByTag(101))->getValue(); }
  static engine::MenuItem* button(CAchievementMenuItem* row) {
    return dynamic_cast<engine::MenuItem*>(row->GetButtonMenu()->getChildByTag(107));
  }
};

TEST_F(AchievementTest, StepsGaugesAndRewardStates) {
  struct Case {
    uint8_t id, step;
    uint32_t progress;
    std::string text;
    float gauge;
    uint8_t state;
    bool stamp;
  };
  // The number of rewarded steps selects the goal: id 7 at step 1 is measured against 20, so 19
  // gives 95 percent. Id 3 counts in seconds but shows hours: 7200 of 36000 is 2h of 10h, or 20
  // percent. State 0 means the reward can be taken, 1 that the goal is not reached, and 2 that
  // everything is done.
  const Case cases[] = {
      {3, 0, 7200, "2h of 10h", 20, 1, false},
      {7, 1, 20, "(20/20)", 100, 0, false},
      {7, 1, 19, "(19/20)", 95, 1, false},
      {7, 3, 99, "(99/30)", 100, 2, true},  // past the last step: the last one, done
      {8, 0, 0, "(0/1)", 0, 1, false},      // one-time, not done
      {8, 1, 0, "(1/1)", 100, 2, true},     // one-time, done
      {9, 0, 0, "(0/0)", 100, 0, false},    // goal 0: full, reached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.id) * 100 + c.step);
    SetPlayer(c.id, c.step, c.progress);
    CAchievementMenuItem* row = CAchievementMenuItem::create(c.id, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(gaugeText(row), c.text);
    EXPECT_FLOAT_EQ(gauge(row), c.gauge);
    EXPECT_EQ(row->GetRewardState(), c.state);
    // The button may be pressed in state 0 alone. The stamp under tag 108 marks state 2, so a
    // disabled button without a stamp means the goal is still open.
    EXPECT_EQ(button(row)->isEnabled(), c.state == 0);
    EXPECT_EQ(button(row)->getChildByTag(108) != nullptr, c.stamp);
  }
  // The reward of item 5 shows its icon and amount; item 758 leaves the placeholder.
  SetPlayer(7, 0, 0);
  CAchievementMenuItem* row = CAchievementMenuItem::create(7, nullptr, nullptr);
  EXPECT_EQ(shownOf(row, 103).what, "image_basecamp_ui_shop_itemicon_0007.png");
  EXPECT_EQ(shownOf(row->getChildByTag(104), 105).what, "300");
  CAchievementMenuItem* missing = CAchievementMenuItem::create(9, nullptr, nullptr);
  EXPECT_EQ(shownOf(missing, 103).what, "image_common_icon_icon_credit.png");
  EXPECT_EQ(shownOf(missing->getChildByTag(104), 105).what, "");
}

TEST_F(AchievementTest, ChangeNextAchievementTakesTheNewStep) {
  SetPlayer(7, 0, 15);
  CAchievementMenuItem* row = CAchievementMenuItem::create(7, nullptr, nullptr);
  EXPECT_EQ(row->GetRewardState(), 0);
  // The state must move on before the row is told: with 15 the goal of 10 was reached, while the
  // next goal of 20 is not, so the same progress goes from state 0 back to state 1.
  SetPlayer(7, 1, 15);
  row->ChangeNextAchievement();
  EXPECT_EQ(row->GetStep(), 1);
  EXPECT_EQ(gaugeText(row), "(15/20)");
  EXPECT_EQ(row->GetRewardState(), 1);
  // No record has id 200, yet create still returns a row here, and refreshing it gives 0.
  EXPECT_EQ(CAchievementMenuItem::create(200, nullptr, nullptr)->RefreshInfoData(), 0);
}

}  // namespace
