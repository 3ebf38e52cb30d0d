#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battlesel/select/PanelSelectChallenge.h"
#include "panels/kit/TagPath.h"
#include "state/SettingInfoMgr.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;
using Panel = CPanelSelectChallenge;

constexpr int kMode = 400013, kBriefing = 400016;

// The daily allowances by VIP level (rows 0 to 15): 5 up to level 2, 8 from 3, 10 from 9.
class ChallengeTest : public SelectionFixture {
 protected:
  // Byte 134 of each VIP row in table 20 holds the allowance. Rows end at 15, so level 16 serves
  // below as a level without a row. Each campaign gets three missions, the number the mission test
  // loops over.
  ChallengeTest() {
    WriteCampaigns(3, 197, [](test_support::RecordEdits& edits) {
      for (uint8_t level = 0; level <= 15; ++level) {
        edits.set(20, level, 134, uint8_t(level < 3 ? 5 : level < 9 ? 8 : 10));
      }
    });
    SetTexts("ui", {{11650, "Today"}, {11652, "Pick a day"}, {11653, "Pick a mission"}, {11658, "Done for today"}});
    SetTexts("system", {{12500, "No more challenges."}, {12501, " VIP %d plays more."}});
    StandInFor(kBriefing);
    StandInFor(kMode);
  }

  // SetChallenge has to come before addChild, because the panel acts on its day, and on a stored
  // mission, as it enters during the step.
  Panel* Open(int day, unsigned short played, uint16_t campaign = 0, uint16_t mission = 0) {
    auto* panel = dynamic_cast<Panel*>(CPanelRegistry::Instance().Create(Panel::kTag, layer, {}));
    if (panel == nullptr) return nullptr;
    panel->SetChallenge(day, played, campaign, mission);
    layer->addChild(panel, 0, Panel::kTag);
    engine::Director::instance().step(0);
    return panel;
  }
  // The days of the list's buttons (from their pictures) and which are enabled.
  static std::vector<int> Days(Panel* panel, std::vector<bool>* enabled = nullptr) {
    std::vector<int> days;
    engine::Node* list = FindByTagPath(panel, {2, 1100});
    if (list == nullptr) return days;
    for (engine::Node* child : list->getChildren()) {
      auto* button = dynamic_cast<engine::MenuItemSprite*>(child);
      auto* picture = button ? dynamic_cast<engine::Sprite*>(button->getNormalImage()) : nullptr;
      if (picture == nullptr) continue;
      int day = 0;
      // A picture with another name leaves day at 0, so a wrong button shows up in the compared
      // list as 0 and is not dropped silently.
      std::sscanf(picture->getDisplayFrameName().c_str(), "image_basecamp_ui_battlelist_challenge_btn_select_%d", &day);
      days.push_back(day);
      if (enabled) enabled->push_back(button->isEnabled());
    }
    return days;
  }
  // Returns the first enabled of the five day buttons, which is today's because the others are
  // disabled, or null when there is no list.
  static engine::MenuItem* Today(Panel* panel) {
    for (int i = 1; i <= 5; ++i) {
      auto* item = FindAs<engine::MenuItem>(panel, {2, 1100, i});
      if (item && item->isEnabled()) return item;
    }
    return nullptr;
  }
  // Runs the mission layer's slide and bounce to its end.
  static void Settle() {
    // Sixty frames of 1/60 second make one second of running time.
    for (int frame = 0; frame < 60; ++frame) engine::Director::instance().step(1.0f / 60);
  }
};

TEST_F(ChallengeTest, FiveDaysAroundTodayWithOnlyTodayOpen) {
  struct Case {
    int today;
    std::vector<int> days;
  };
  // Today stands third and the week wraps at both ends: for day 1 the two days before it are 6 and
  // 7, for day 7 the two after it are 1 and 2.
  for (const Case& c : {Case{1, {6, 7, 1, 2, 3}}, Case{3, {1, 2, 3, 4, 5}}, Case{7, {5, 6, 7, 1, 2}}}) {
    SCOPED_TRACE(c.today);
    std::vector<bool> enabled;
    Panel* panel = Open(c.today, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Days(panel, &enabled), c.days);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_FALSE(panel->IsComplete());
    layer->removeAllChildren();
  }
}

// A day the week has not: no list, and the panel leaves as it enters.
TEST_F(ChallengeTest, ADayOutsideTheWeekOpensNoList) {
  for (int day : {0, 8, -1}) {
    SCOPED_TRACE(day);
    auto* panel = dynamic_cast<Panel*>(CPanelRegistry::Instance().Create(Panel::kTag, layer, {}));
    ASSERT_NE(panel, nullptr);
    panel->SetChallenge(day, 0, 0, 0);
    // The list is already missing before the panel enters. After the step only the layer is asked,
    // by tag, since the panel may be gone by then.
    EXPECT_TRUE(Days(panel).empty());
    layer->addChild(panel, 0, Panel::kTag);
    engine::Director::instance().step(0);
    EXPECT_EQ(layer->getChildByTag(Panel::kTag), nullptr);
  }
}

// Played count and allowance: the labels, the complete mark and the VIP notice.
TEST_F(ChallengeTest, TheAllowanceFollowsTheVipLevelAndItsNoticeNamesTheNextLevel) {
  struct Case {
    const char* name;
    uint8_t vip;
    unsigned short played;
    const char* played1004;
    const char* bonus1005;
    bool complete;
    const char* notice;
  };
  // Label 1004 sets the played count against the basic 5 even when more are allowed, and 1005
  // shows the extra: VIP 4 has 8, so 8 played reads "8/5" and "+3". The notice names the next
  // level with a larger allowance, 3 from level 0 and 9 from level 4. Levels 15 and 16 have none
  // above them, so the second sentence is left out.
  const Case cases[] = {
      {"VIP 0, 4 played", 0, 4, "4/5", "+0", false, "(none)"},
      {"VIP 0, 5 played", 0, 5, "5/5", "+0", true, "No more challenges. VIP 3 plays more."},
      {"VIP 3, 5 of 8", 3, 5, "5/5", "+3", false, "(none)"},
      {"VIP 4, 8 of 8", 4, 8, "8/5", "+3", true, "No more challenges. VIP 9 plays more."},
      {"VIP 15, all played", 15, 10, "10/5", "+5", true, "No more challenges."},
      {"a level without a row counts 5", 16, 5, "5/5", "+0", true, "No more challenges."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User().vip.VipLevel = c.vip;
    Panel* panel = Open(2, c.played);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(panel, {2, 1004}), c.played1004);
    EXPECT_EQ(Text(panel, {2, 1005}), c.bonus1005);
    EXPECT_EQ(panel->IsComplete(), c.complete);
    // Today's button stays enabled when the allowance is used up, because pressing it is what
    // brings up the notice.
    ASSERT_NE(Today(panel), nullptr);
    Today(panel)->activate();
    EXPECT_EQ(PopupText(), c.notice);
    ClosePopup();
    layer->removeAllChildren();
  }
}

// Today: the mission layer slides in with today's missions; a mission opens the briefing of
// today's campaign in challenge mode with what is left; back goes to the days, then the mode.
TEST_F(ChallengeTest, TodayShowsItsMissionsAndAMissionOpensTheChallengeBriefing) {
  User().vip.VipLevel = 3;  // 8 a day
  Panel* panel = Open(4, 3);  // day 4: campaign 193
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {2, 2000, 2500}), "Pick a day");
  Today(panel)->activate();
  // The tab stays 1 while the mission layer is still sliding and turns to 2 only when the movement
  // has ended.
  EXPECT_EQ(panel->GetTab(), 1);
  Settle();
  EXPECT_EQ(panel->GetTab(), 2);
  EXPECT_EQ(Text(panel, {2, 1002}), "Campaign 193");
  EXPECT_EQ(Text(panel, {2, 1007}), "3");
  EXPECT_EQ(Text(panel, {3000}), "Pick a mission");
  engine::Node* days = FindByTagPath(panel, {2, 1100});
  engine::Node* missions = FindByTagPath(panel, {2, 2000});
  // At rest the mission layer stands 5 above the top edge of the day list.
  EXPECT_FLOAT_EQ(missions->getPosition().y, days->getPosition().y + days->getContentSize().height + 5);
  std::vector<std::string> names;
  for (int m = 1; m <= 3; ++m) {
    auto* button = FindAs<engine::MenuItemSprite>(panel, {2, 2000, 2400, m});
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    // The first label among a button's children is the mission's name, so the search ends there.
    for (engine::Node* child : button->getChildren()) {
      if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
        names.push_back(label->getString());
        break;
      }
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Mission 193.1 subname", "Mission 193.2 subname", "Mission 193.3 subname"}));
  FindAs<engine::MenuItem>(panel, {2, 2000, 2400, 2})->activate();
  ASSERT_NE(Opened(kBriefing), nullptr);
  // The arguments are campaign, mission, mode and tries left: 8 allowed less 3 played leaves 5.
  // Mode 2 is the challenge.
  EXPECT_EQ(Opened(kBriefing)->arguments, (std::vector<int>{193, 2, 2, 5}));
  // The first back changes the tab at once, without waiting for a slide, and must not open the
  // mode choice; that takes the second.
  panel->keyBackClicked();
  EXPECT_EQ(panel->GetTab(), 1);
  EXPECT_EQ(Opened(kMode), nullptr);
  panel->keyBackClicked();
  EXPECT_NE(Opened(kMode), nullptr);
}

// The replay: the briefing of the stored mission at once, with what is left of the allowance.
TEST_F(ChallengeTest, TheReplayOpensTheStoredMissionWithWhatIsLeft) {
  User().vip.VipLevel = 3;
  // The flag is read when the panel enters, so it must be set before Open, which already runs the
  // step.
  singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart = true;
  Panel* panel = Open(4, 6, 193, 3);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(Opened(kBriefing), nullptr);
  // Level 3 allows 8 and 6 are played, which leaves 2.
  EXPECT_EQ(Opened(kBriefing)->arguments, (std::vector<int>{193, 3, 2, 2}));
  // The flag lives in a singleton and not in the fixture, so it is put back by hand.
  singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart = false;
}

}  // namespace
