#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/select/PanelSelectCampaignMission.h"
#include "panels/kit/TagPath.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;
using battlesel_test::StandIn;
using Panel = CPanelSelectCampaignMission;

constexpr int kMode = 400013, kCamp = 400014, kBriefing = 400016, kStory = 400048;

class CampaignMissionTest : public SelectionFixture {
 protected:
  CampaignMissionTest() {
    for (int tag : {kMode, kCamp, kBriefing, kStory}) StandInFor(tag);
    WriteTexts();
    // Marks the story as already presented, so choosing a campaign doesn't open it unless a test
    // turns this off.
    singleton<CSettingInfoMgr>::InstancePtr()->settings.storyPresentation = true;
  }
  // Kept apart from the constructor so that a test which writes its own campaigns can set the
  // texts again afterwards.
  void WriteTexts() {
    SetTexts("ui", {{11602, "Campaigns"}, {11603, "Missions"}, {11604, "Lv.%d"}, {11605, "%d clearedXX"},
                    {11610, "Easy"}, {11611, "Normal"}, {11612, "Hard"}, {11613, "Complete"}, {11614, "Locked"},
                    {11656, "%d-%d"}});
    SetTexts("system", {{11103, "Reach level %d"}, {11102, "Level %d opens %s on %s"}});
  }

  Panel* Open(uint8_t camp, uint8_t difficulty) {
    CPanelBase* made = CPanelRegistry::Instance().Create(Panel::kTag, layer, {camp, difficulty});
    auto* panel = dynamic_cast<Panel*>(made);
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, Panel::kTag);
    return panel;
  }
  // Creates the panel without arguments and sets the mission before adding it to the layer, so the
  // choice is in place by the time the panel enters.
  Panel* OpenAt(uint16_t campaign, uint16_t mission) {
    auto* panel = dynamic_cast<Panel*>(CPanelRegistry::Instance().Create(Panel::kTag, layer));
    EXPECT_NE(panel, nullptr);
    if (panel == nullptr) return nullptr;
    panel->SetMission(campaign, mission);
    layer->addChild(panel, 0, Panel::kTag);
    return panel;
  }
  // Each item of the list as "tag:e" (enabled) or "tag:d".
  static std::vector<std::string> Items(Panel* panel, std::initializer_list<int> path) {
    std::vector<std::string> items;
    engine::Node* list = FindByTagPath(panel, path);
    if (list == nullptr) return items;
    for (engine::Node* child : list->getChildren()) {
      auto* item = dynamic_cast<engine::MenuItem*>(child);
      // A child that is no menu item counts as disabled, since it can't be pressed.
      items.push_back(std::to_string(child->getTag()) + (item && item->isEnabled() ? ":e" : ":d"));
    }
    return items;
  }
  // Advances in sixtieths of a second, because the slide moves with the frame time; one long step
  // would skip the frames between.
  static void Frames(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) engine::Director::instance().step(1.0f / 60);
  }
};

TEST_F(CampaignMissionTest, TheCampaignListShowsOpenLevelLockedAndClosedCampaigns) {
  struct Case {
    const char* name;
    Clears clears;
    unsigned level;
    uint8_t camp, difficulty;
    std::vector<std::string> items;  // open: position, level-locked: the level, closed: position, disabled
    std::string footer;
  };
  // The footer counts clears over 3 campaigns * 2 missions = 6. A campaign opens when the one
  // before it is done, and on normal its easy counterpart must be done too: campaign 4 is finished
  // but 5 stays closed because 2 is not. A campaign held back by level stays enabled so that
  // pressing it can explain why. In the last row the clear stored for the closed campaign 107 is
  // not counted.
  const Case cases[] = {
      {"the start", {}, 9, 0, 0, {"1:e", "2:d", "3:d"}, "0 / 6"},
      {"first done", {{1, 2}}, 9, 0, 0, {"1:e", "2:e", "3:d"}, "2 / 6"},
      {"third above the level", {{1, 2}, {2, 2}}, 2, 0, 0, {"1:e", "2:e", "3:e"}, "4 / 6"},
      {"normal waits for easy", {{1, 2}, {4, 2}}, 9, 0, 1, {"1:e", "2:d", "3:d"}, "2 / 6"},
      {"allies hard", {{107, 1}}, 9, 1, 2, {"1:d", "2:d", "3:d"}, "0 / 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClears(c.clears);
    User().basic.Profile.Level = c.level;
    Panel* panel = Open(c.camp, c.difficulty);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Items(panel, {1000, 2000, 2300}), c.items);
    EXPECT_EQ(Text(panel, {1000, 2000, 2204, 2210, 2212}), c.footer);
    EXPECT_EQ(Text(panel, {1000, 2000, 2204, 2210, 2211}), std::vector<std::string>({"Easy", "Normal", "Hard"})[c.difficulty]);
    EXPECT_EQ(panel->GetTab(), 1);
    layer->removeAllChildren();
  }
}

TEST_F(CampaignMissionTest, ALevelLockedCampaignNamesItsLevel) {
  SetClears({{1, 2}, {2, 2}});
  User().basic.Profile.Level = 2;
  Panel* panel = Open(0, 0);
  ASSERT_NE(panel, nullptr);
  // The path ends in the level asked for, not the position; here campaign 3 asks for level 3, so
  // the two agree.
  auto* locked = FindAs<engine::MenuItem>(panel, {1000, 2000, 2300, 3});
  ASSERT_NE(locked, nullptr) << "tagged with the level asked";
  locked->activate();
  EXPECT_EQ(PopupText(), "Reach level 3");
}

TEST_F(CampaignMissionTest, TenMissionsWithFourClearsOfferTheFirstFive) {
  // The campaigns are rewritten with ten missions each before the panel is opened, and the row
  // check confirms that the new data is in use.
  WriteCampaigns(10);
  WriteTexts();
  SetClears({{1, 4}});
  ASSERT_NE(campaign_walk::Row(1), nullptr);
  EXPECT_EQ(campaign_walk::Row(1)->missionCount, 10);
  Panel* panel = OpenAt(1, 3);
  ASSERT_NE(panel, nullptr);

  EXPECT_EQ(panel->GetTab(), 2);
  EXPECT_EQ(panel->GetCamp(), 0);
  // Four clears open missions 1 to 4 for a repeat and 5 as the next; 6 to 10 stay disabled.
  EXPECT_EQ(Items(panel, {1000, 3000, 3500}), (std::vector<std::string>{"1:e", "2:e", "3:e", "4:e", "5:e", "6:d",
                                                                        "7:d", "8:d", "9:d", "10:d"}));
  EXPECT_EQ(Text(panel, {1000, 3000, 3300}), "Missions");
  // The tutorial's targets: the first campaign, missions 1 to 4.
  EXPECT_EQ(panel->FindChild(25), FindByTagPath(panel, {1000, 2000, 2300, 1}));
  const std::pair<int, int> targets[] = {{26, 1}, {114, 2}, {115, 3}, {116, 4}};
  for (const auto& [target, mission] : targets) {
    // Two failed lookups would compare equal, so the target is first required to exist.
    EXPECT_NE(panel->FindChild(target), nullptr);
    EXPECT_EQ(panel->FindChild(target), FindByTagPath(panel, {1000, 3000, 3500, mission})) << target;
  }
  EXPECT_EQ(Text(panel, {1000, 2000, 2202}), "Lv.1");
  // A mission: its art, then the briefing of campaign 1, that mission, mode 0, no limit.
  FindAs<engine::MenuItem>(panel, {1000, 3000, 3500, 5})->activate();
  StandIn* briefing = Opened(kBriefing);
  ASSERT_NE(briefing, nullptr);
  EXPECT_EQ(briefing->arguments, (std::vector<int>{1, 5, 0, 0}));
}

TEST_F(CampaignMissionTest, SetMissionTakesCampAndDifficultyFromTheRowAndABadMissionShowsTheList) {
  struct Case {
    uint16_t campaign, mission;
    int tab;
    uint8_t camp, difficulty;
  };
  // Campaign 105 has two missions, so mission 3 falls back to the campaign list but keeps the
  // row's camp and difficulty. Campaign 8 is hard, as its row says. Campaign 500 has no row and
  // ends on the list with camp 1 and difficulty 0.
  for (const Case& c : {Case{105, 1, 2, 1, 1}, Case{105, 3, 1, 1, 1}, Case{8, 2, 2, 0, 2}, Case{500, 1, 1, 1, 0}}) {
    SCOPED_TRACE(c.campaign);
    Panel* panel = OpenAt(c.campaign, c.mission);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTab(), c.tab);
    EXPECT_EQ(panel->GetCamp(), c.camp);
    EXPECT_EQ(panel->GetDifficulty(), c.difficulty);
    layer->removeAllChildren();
  }
}

TEST_F(CampaignMissionTest, ChoosingACampaignPlaysTheStoryOnceAndSlidesToItsMissions) {
  singleton<CSettingInfoMgr>::InstancePtr()->settings.storyPresentation = false;
  SetClears({{101, 2}});
  Panel* panel = Open(1, 0);
  ASSERT_NE(panel, nullptr);
  // Position 2 in the allies' list is campaign 102, open because 101 has both its missions
  // cleared. The campaign is taken and the story flag set at once; the tab changes when the slide
  // ends.
  FindAs<engine::MenuItem>(panel, {1000, 2000, 2300, 2})->activate();
  EXPECT_NE(Opened(kStory), nullptr);
  EXPECT_TRUE(singleton<CSettingInfoMgr>::InstancePtr()->settings.storyPresentation);
  EXPECT_EQ(panel->GetCampaign(), 102);
  EXPECT_EQ(panel->GetTab(), 1) << "the slide first";
  Frames(1.0f);
  EXPECT_EQ(panel->GetTab(), 2);
  EXPECT_EQ(Items(panel, {1000, 3000, 3500}), (std::vector<std::string>{"1:e", "2:d"}));
  layer->removeChildByTag(kStory);
  FindAs<engine::MenuItem>(panel, {1000, 2000, 2100, 2101})->activate();
  EXPECT_EQ(panel->GetTab(), 1);
  FindAs<engine::MenuItem>(panel, {1000, 2000, 2300, 1})->activate();
  EXPECT_EQ(Opened(kStory), nullptr) << "the story plays once";
}

TEST_F(CampaignMissionTest, NavigationByControlAndBackKey) {
  struct Case {
    const char* name;
    Clears clears;
    uint16_t last;
    int control;  // 0 the back key
    int opened;
    std::vector<int> arguments;
  };
  // The last battle is campaign 1 in every case, so the clears decide where the back key leads: to
  // the camp choice while that campaign has none, to the mode choice once it has.
  const Case cases[] = {
      {"back, last never played", {}, 1, 0, kCamp, {1}},
      {"back, last played", {{1, 1}}, 1, 0, kMode, {}},
      {"camp tab", {{1, 1}}, 1, 1, kCamp, {1}},
      {"story", {}, 1, 9, kStory, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClears(c.clears);
    singleton<CSettingInfoMgr>::InstancePtr()->settings.lastBattle = c.last;
    Panel* panel = Open(0, 1);
    ASSERT_NE(panel, nullptr);
    if (c.control == 0) {
      panel->keyBackClicked();
    } else if (c.control == 1) {
      FindAs<engine::MenuItem>(panel, {1000, 1001, 1002})->activate();
    } else {
      FindAs<engine::MenuItem>(panel, {1000, 2000, 2002, 2005})->activate();
    }
    StandIn* next = Opened(c.opened);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->arguments, c.arguments);
    // The story opens over the panel and leaves it in place, while the other three ways close it.
    EXPECT_EQ(layer->getChildByTag(Panel::kTag) != nullptr, c.control == 9);
    layer->removeAllChildren();
  }
}

TEST_F(CampaignMissionTest, AnotherDifficultyRebuildsTheListAndTheCompleteNoticeNamesTheNextLevel) {
  SetClears({{1, 2}});
  Panel* panel = Open(0, 0);
  ASSERT_NE(panel, nullptr);
  FindAs<engine::MenuItem>(panel, {1000, 1200, 1202})->activate();
  EXPECT_EQ(panel->GetDifficulty(), 1);
  // With easy campaign 1 done, the first normal campaign is open and the other two wait.
  EXPECT_EQ(Items(panel, {1000, 2000, 2300}), (std::vector<std::string>{"1:e", "2:d", "3:d"}));
  User().basic.Profile.Level = 5;
  EXPECT_TRUE(panel->OpenCampaignCompletePopup());
  // At level 5 the next campaign still out of reach is number 6, which asks for level 6. The
  // notice names the level, the campaign and the shown difficulty, in that order.
  EXPECT_EQ(PopupText(), "Level 6 opens Campaign 6 on Normal");
  // Closing the notice clears the new-campaign check; the panel learns of it through this id, and
  // no value comes along.
  panel->CallbackMethod(Panel::kCompleteNoticeClosed, nullptr);
  EXPECT_FALSE(User().newCampaignCheck);
  User().basic.Profile.Level = 9;
  EXPECT_FALSE(panel->OpenCampaignCompletePopup()) << "nothing above the level";
}

}  // namespace

namespace {

TEST_F(CampaignMissionTest, BadgesMarkNewCampaignsOfTheShownDifficultyTheOtherTabsAndTheOtherCamp) {
  struct Case {
    const char* name;
    Clears clears;
    bool campaignTab, easy, normal, hard, campTab;
  };
  // A campaign that can be played but has no clears counts as new. With campaign 1 done, its
  // successor marks the campaign tab and the first normal one marks the normal button; the shown
  // difficulty's own button stays unmarked. A single clear in campaign 101 removes the mark for
  // the other camp. At the start campaign 1 is new as well, yet it brings no mark.
  const Case cases[] = {
      {"the start: only the allies' first", {}, false, false, false, false, true},
      {"first done: its second and the normal first", {{1, 2}}, true, false, true, false, true},
      {"axis first played three times", {{1, 3}, {101, 1}}, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClears(c.clears);
    Panel* panel = Open(0, 0);
    ASSERT_NE(panel, nullptr);
    auto badge = [panel](std::initializer_list<int> path) {
      engine::Node* node = FindByTagPath(panel, path);
      return node && node->isVisible();
    };
    EXPECT_EQ(badge({1000, 2000, 2100, 2101, 2001}), c.campaignTab);
    EXPECT_EQ(badge({1000, 1200, 1201, 2001}), c.easy);
    EXPECT_EQ(badge({1000, 1200, 1202, 2001}), c.normal);
    EXPECT_EQ(badge({1000, 1200, 1203, 2001}), c.hard);
    EXPECT_EQ(badge({1000, 1001, 1002, 2001}), c.campTab);
    layer->removeAllChildren();
  }
}

TEST_F(CampaignMissionTest, AReplayPreparesTheStoredMissionsBriefingOnEntering) {
  singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart = true;
  SetClears({{1, 1}});
  Panel* panel = OpenAt(1, 2);
  ASSERT_NE(panel, nullptr);
  // A step of no length lets the panel enter without moving time on; entering is what opens the
  // briefing here, as nothing is pressed.
  engine::Director::instance().step(0);
  StandIn* briefing = Opened(kBriefing);
  ASSERT_NE(briefing, nullptr);
  EXPECT_EQ(briefing->arguments, (std::vector<int>{1, 2, 0, 0}));
  // The flag has to survive this panel, because the briefing reads it on entering to start the
  // battle.
  EXPECT_TRUE(singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart) << "the briefing's to clear";
}

}  // namespace
