/*
 * Tests the achievement panel from the gauge arithmetic up to the requests it sends. The gauge
 * test needs no panel; the others open one over a generated table of 105 achievements, set the
 * user's nodes and points, and press buttons by calling the panel's handlers. Requests are read
 * back from the proxy's names. No server answers, so a test plays the reply itself: it first
 * writes the new node into the user's data and then calls CompleteAchievementReward, which updates
 * the row, the order and the badge from it.
 */
#include "panels/social/PanelAchievement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialFixture.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPopups.h"
#include "panels/social/AchievementRules.h"
#include "panels/social/PanelPopupAchievement.h"
#include "platform/popups/PanelPopup.h"
#include "ui/ScrollMenu.h"

namespace {

using namespace social_test;
using Panel = CPanelAchievement;

// The points already taken are the points less the pending ones, kept within a cycle of 100: 290 −
// 30 = 260 gives 60. Adding the pending ones gives the point reached, 90, which stops at 100: for
// 200 and 150 it would be 50 + 150. Thresholds up to the taken value are Taken, those up to the
// reached value Takeable, the rest Open. Pending above the points counts as nothing taken, not as
// a wrapped unsigned difference.
TEST(AchievementGaugeTest, TheCycleTakenAndReachedFollowThePointsAndPending) {
  using S = eStepState;
  const struct {
    uint16_t points, pending;
    unsigned taken, reached;
    std::vector<S> steps;  // thresholds 10, 30, 40, 60, 70, 90, 100
  } cases[] = {
      {245, 20, 25, 45, {S::Taken, S::Takeable, S::Takeable, S::Open, S::Open, S::Open, S::Open}},
      {290, 30, 60, 90, {S::Taken, S::Taken, S::Taken, S::Taken, S::Takeable, S::Takeable, S::Open}},
      {200, 150, 50, 100, {S::Taken, S::Taken, S::Taken, S::Takeable, S::Takeable, S::Takeable, S::Takeable}},
      {5, 20, 0, 20, {S::Takeable, S::Open, S::Open, S::Open, S::Open, S::Open, S::Open}},  // pending above points
  };
  for (const auto& c : cases) {
    const AchievementGauge gauge = GaugeOf(c.points, c.pending);
    EXPECT_EQ(gauge.taken, c.taken) << c.points << "/" << c.pending;
    EXPECT_EQ(gauge.reached, c.reached) << c.points << "/" << c.pending;
    std::vector<S> steps;
    for (const TotalRewardStep& step : kTotalRewardSteps) steps.push_back(StepStateOf(gauge, step.threshold));
    EXPECT_EQ(steps, c.steps) << c.points << "/" << c.pending;
  }
}

class PanelAchievementTest : public SocialFixture {
 protected:
  // Replaces the achievement records before the data manager loads, so the panel and the tests
  // agree on known levels and rewards.
  PanelAchievementTest() {
    // Achievement a: tab a % 4, levels 0 to 2 (achievement 5: to 20), each a reward of 100
    // credits for 10 counted.
    singleton<CDataFileMgr>::DestroyInstance();
    test_support::RecordEdits edits = SocialItems();
    for (uint8_t a = 0; a < 105; ++a) {
      test_support::RecordBytes record = test_support::tableRecord(24);
      record.u8(0, uint8_t(a % 4)).u8(1, a).u8(2, a == 5 ? 20 : 2).u8(3, 1);
      // A record holds 15 level entries of 8 bytes from offset 4: the reward item first, the
      // needed count 4 bytes later. Achievement 5 has its last level set to 20, so its levels can
      // run past these entries.
      for (int level = 0; level < 15; ++level) record.u16(4 + 8 * level, uint16_t(eCredit100)).u32(8 + 8 * level, 10);
      edits.replace(24, a, record);
    }
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeAchievementLayout(dir);
    test_support::writeAchievementPopupLayout(dir);
    test_support::writeDailyQuestPopupLayout(dir);  // the item icons
    SetTexts("ui", {{110, "Total"}, {12105, "Take"}, {11217, "%d complete"}});
    SetTexts("system", {{12100, "Take the total?"}});
  }
  Panel* Open() {
    auto* panel = dynamic_cast<Panel*>(OpenRegisteredPanel(layer, IPanelAchievement::kTag));
    // A fatal assertion cannot be used in a function that returns a value, so a failed open is
    // reported here and null goes back to the caller.
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  // Row tags are achievement ids, so the result is the display order of the tab.
  static std::vector<int> Listed(Panel* panel, int tab) {
    std::vector<int> ids;
    for (CAchievementMenuItem* row : panel->Rows(tab)) ids.push_back(row->getTag());
    return ids;
  }
  // The tab is derived as id % 4, the same rule the constructor writes into the records; change
  // both together.
  static CAchievementMenuItem* RowOf(Panel* panel, int id) {
    for (CAchievementMenuItem* row : panel->Rows(id % 4)) {
      if (row->getTag() == id) return row;
    }
    return nullptr;
  }
  // The handler expects the button inside the row, not the row itself. The assertion leaves only
  // this helper when the row is missing; the calling test goes on.
  static void Take(Panel* panel, int id) {
    CAchievementMenuItem* row = RowOf(panel, id);
    ASSERT_NE(row, nullptr);
    panel->OnAchievementItemSelected(row->GetButtonMenu()->getChildren().front());
  }
  CPanelPopup_Achievement* Confirmation() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* popup = dynamic_cast<CPanelPopup_Achievement*>(child)) return popup;
    }
    return nullptr;
  }
  // Gives "(none)" for a missing sprite, so that the comparison fails with a readable text.
  static std::string Frame(Panel* panel, int tag) {
    auto* sprite = FindAs<engine::Sprite>(panel, {Panel::eContent, tag});
    return sprite ? sprite->getDisplayFrameName() : "(none)";
  }
};

TEST_F(PanelAchievementTest, TheGaugeMarksTakenAndTakeableSteps) {
  User().achievement.Points = 245;
  User().achievement.PendingPoints = 20;
  Panel* panel = Open();
  const std::string art = "image_basecamp_building_headquters_achievement_reward_";
  EXPECT_EQ(Frame(panel, 1701), art + "left_d.png");
  EXPECT_EQ(Frame(panel, 1702), art + "left_s.png");
  EXPECT_EQ(Frame(panel, 1703), art + "right_s.png");
  EXPECT_EQ(Frame(panel, 1704), art + "right_n.png");
  EXPECT_EQ(Frame(panel, 1707), art + "top_n.png");
  EXPECT_FALSE(FindByTagPath(panel, {Panel::eContent, 1721})->isVisible());
  EXPECT_TRUE(FindByTagPath(panel, {Panel::eContent, 1722})->isVisible());
  EXPECT_EQ(Text(panel, {Panel::eContent, 1722}), "400");
  EXPECT_EQ(Text(panel, {Panel::eContent, Panel::ePoints}), "245P");
  EXPECT_TRUE(FindAs<engine::MenuItem>(panel, {Panel::eContent, Panel::eTotalMenu, Panel::eTotalButton})->isEnabled());
  User().achievement.PendingPoints = 0;  // every step of the cycle taken or out of reach
  // The panel does not watch the user's data, so the refresh is called by hand. With nothing
  // pending, taken and reached are both 45: thresholds 10, 30 and 40 are taken, 60 and above open,
  // and the total button has nothing to offer.
  panel->RefreshAchievementGauge();
  EXPECT_FALSE(FindAs<engine::MenuItem>(panel, {Panel::eContent, Panel::eTotalMenu, Panel::eTotalButton})->isEnabled());
}

TEST_F(PanelAchievementTest, TakingTheLastLevelMovesTheRowToTheEndOfItsTab) {
  // Tab 0 holds 0, 4, 8, ...: 0 and 8 are takeable (8 at its last level), the rest in progress.
  User().achievement.Nodes[0] = {0, {}, 10};
  // Level 2 is the last one of achievement 8, and 10 counted meets its need. Taking it therefore
  // finishes the achievement.
  User().achievement.Nodes[8] = {2, {}, 10};
  Panel* panel = Open();
  std::vector<int> listed = Listed(panel, 0);
  ASSERT_GE(listed.size(), 3u);
  EXPECT_EQ((std::vector<int>{listed[0], listed[1], listed[2]}), (std::vector<int>{0, 8, 4})) << "takeable first";
  EXPECT_TRUE(FindByTagPath(panel, {Panel::eContent, Panel::eBadge})->isVisible());
  EXPECT_FALSE(FindByTagPath(panel, {Panel::eContent, Panel::eBadge + 1})->isVisible());
  Take(panel, 8);
  ASSERT_NE(Confirmation(), nullptr);
  EXPECT_EQ(Text(Confirmation(), {1, 103}), "100");
  Confirmation()->OnConfirm(nullptr);
  // The request carries the level being reached, 3, one above the stored 2.
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"achievement 8 3"}));
  User().achievement.Nodes[8] = {3, {}, 10};  // as the reply stores it
  panel->CompleteAchievementReward(8, eCredit100, 1234);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kCredit], 1234u);
  EXPECT_EQ(RowOf(panel, 8)->GetRewardState(), CAchievementMenuItem::eReward_AllDone);
  EXPECT_EQ(Listed(panel, 0).back(), 8);
  EXPECT_EQ(Listed(panel, 0).front(), 0);
  EXPECT_EQ(Text(panel, {Panel::eContent, Panel::eCompleteCount}), "1 complete");
  // Level 1 with nothing counted is what a taken level 0 leaves. It is stored before the
  // completion call below, which then finds row 0 in progress and, with 8 finished, no reason to
  // keep the tab's badge.
  User().achievement.Nodes[0] = {1, {}, 0};
  Take(panel, 0);
  Confirmation()->OnClose(nullptr);  // nothing sent
  EXPECT_EQ(proxy.names.size(), 1u);
  panel->CompleteAchievementReward(0, eCredit100, 5);
  EXPECT_FALSE(FindByTagPath(panel, {Panel::eContent, Panel::eBadge})->isVisible()) << "the tab has no takeable row";
}

TEST_F(PanelAchievementTest, ALevelPastTheEntriesReadsNothing) {
  // The entries cover levels 0 to 14, so 15 is the first without one, though the achievement is
  // not finished. The press must end before a confirmation or a request.
  User().achievement.Nodes[5] = {15, {}, 10};  // achievement 5 runs to level 20
  Panel* panel = Open();
  Take(panel, 5);
  EXPECT_EQ(Confirmation(), nullptr);
  EXPECT_TRUE(proxy.names.empty());
}

TEST_F(PanelAchievementTest, TheTotalNoticeSendsWhateverItsAnswer) {
  Panel* panel = Open();
  panel->OnTakeTotalReward(nullptr);
  EXPECT_EQ(PopupText(), "Take the total?");
  // Back dismisses the notice without an explicit yes, and the request still has to go out.
  dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag))->keyBackClicked();
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"achievement total"}));
}

TEST_F(PanelAchievementTest, TabsShowTheirListOnly) {
  Panel* panel = Open();
  // Tab buttons are tagged from 1 and lists from 0, so button 3 opens list 2. The button of the
  // open tab is hidden, which is why its visibility below is the reverse of the list's.
  FindAs<engine::MenuItem>(panel, {Panel::eContent, Panel::eTabs, 3})->activate();
  for (int tab = 0; tab < 4; ++tab) {
    EXPECT_EQ(FindByTagPath(panel, {Panel::eContent, Panel::eLists, Panel::eFirstList + tab})->isVisible(), tab == 2);
    EXPECT_EQ(FindByTagPath(panel, {Panel::eContent, Panel::eTabs, tab + 1})->isVisible(), tab != 2);
  }
  EXPECT_EQ(Listed(panel, 2).size(), 26u) << "105 achievements over four tabs: 2, 6, ..., 102";
}

}  // namespace
