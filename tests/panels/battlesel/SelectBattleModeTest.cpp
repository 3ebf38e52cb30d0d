#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devserver/BaseCampMenuLayouts.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/select/PanelSelectBattleCamp.h"
#include "panels/battlesel/select/PanelSelectBattleMode.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/EventInfoMgr.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;
using battlesel_test::StandIn;

constexpr int kMode = 400013, kCamp = 400014, kCampaign = 400015, kClanMain = 400077, kJoint = 400099,
              kAllianceWar = 400103, kEvents = 400095, kPopup = 400047;

class SelectBattleModeTest : public SelectionFixture {
 protected:
  SelectBattleModeTest() {
    for (int tag : {kCampaign, kClanMain, kJoint, kAllianceWar, kEvents}) StandInFor(tag);
    SetTexts("ui", {{13264, "No war"}});
    SetTexts("system", {{12916, "Your clan takes no part"}});
    SetGameRequestObserver([this](const ISession::GameRequest&) { ++requests; });
  }
  // The observer, which holds this fixture, and the lock would both outlive the test if they were
  // not dropped here.
  ~SelectBattleModeTest() override {
    SetGameRequestObserver(nullptr);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }

  CPanelBase* OpenTag(int tag, std::initializer_list<int> arguments = {}) {
    CPanelBase* panel = CPanelRegistry::Instance().Create(tag, layer, arguments);
    // An EXPECT, since a fatal ASSERT can only stand in a function returning void; callers check
    // the pointer themselves.
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, tag);
    return panel;
  }
  static void Press(engine::Node* panel, std::initializer_list<int> path) {
    auto* item = FindAs<engine::MenuItem>(panel, path);
    // On failure this ends only the helper; the calling test goes on.
    ASSERT_NE(item, nullptr);
    item->activate();
  }

  int requests = 0;
};

// An action on the mode panel (control n, or 0 for the back key) from a player state.
TEST_F(SelectBattleModeTest, EachChoiceOpensItsNextStepAndLeavesOrKeepsThePanel) {
  struct Case {
    const char* name;
    int control;
    std::function<void()> state;
    std::vector<int> opened;
    bool modeStays;
  };
  // Writes the last campaign and mission into the settings singleton, where they stay for later
  // cases until written again.
  auto last = [](uint16_t campaign, uint16_t mission) {
    singleton<CSettingInfoMgr>::InstancePtr()->settings.lastBattle = campaign;
    singleton<CSettingInfoMgr>::InstancePtr()->settings.lastMission = mission;
  };
  // The last campaign is taken up again when it has a row, has been played and is within the
  // player's level. Campaign 2 asks level 2: at level 9 with one of its missions cleared it opens
  // directly, at level 1 the camp choice comes instead. Campaign 999 lies past the 109 written and
  // has no row.
  const Case cases[] = {
      {"back", 0, [] {}, {}, false},
      {"campaign, the last one never played", 1, [&] { last(1, 1); }, {kCamp}, false},
      {"campaign, the last one played", 1, [&] { last(2, 2); SetClears({{1, 2}, {2, 1}}); }, {kCampaign}, false},
      {"campaign, the last one above the level", 1,
       [&] { last(2, 2); SetClears({{1, 2}, {2, 1}}); User().basic.Profile.Level = 1; }, {kCamp}, false},
      {"campaign, the last one without a row", 1, [&] { last(999, 1); }, {kCamp}, false},
      {"joint operation", 3, [] {}, {kJoint}, true},
      {"alliance war running", 4, [] { User().clanMain.AllianceWar.WarID = 7; }, {kAllianceWar}, true},
      {"alliance war none: the notice", 4, [] {}, {kPopup}, true},
      {"event battles", 5, [] {}, {kEvents}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same player. Its own state comes after this reset and before the
    // panel is made, or it would be overwritten or come too late.
    SetClears({});
    User().basic.Profile.Level = 9;
    User().clanJoinStatus = 1;
    User().clanMain.AllianceWar.WarID = 0;
    c.state();
    made.clear();
    CPanelBase* mode = OpenTag(kMode);
    ASSERT_NE(mode, nullptr);
    if (c.control == 0) {
      mode->keyBackClicked();
    } else {
      auto* item = FindAs<engine::MenuItem>(mode, {2, 1000, c.control});
      ASSERT_NE(item, nullptr);
      item->setEnabled(true);  // the event item is enabled only while events run; tested below
      item->activate();
    }
    std::vector<int> opened;
    // Gathered in the order of this list, not in the order of opening.
    for (int tag : {kCamp, kCampaign, kClanMain, kJoint, kAllianceWar, kEvents, kPopup}) {
      if (layer->getChildByTag(tag)) opened.push_back(tag);
    }
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(layer->getChildByTag(kMode) != nullptr, c.modeStays);
    if (StandIn* campaign = Opened(kCampaign)) {
      EXPECT_EQ(campaign->set, std::make_pair(2, 2)) << "at the last mission";
    }
    if (auto* camp = dynamic_cast<CPanelSelectBattleCamp*>(layer->getChildByTag(kCamp))) {
      EXPECT_EQ(camp->GetDifficulty(), 0);
    }
    if (c.opened == std::vector<int>{kPopup}) {
      EXPECT_EQ(PopupText(), "Your clan takes no part");
      // Closing the notice, whatever the answer, opens the clan main panel and goes back.
      mode->CallbackMethod(CPanelSelectBattleMode::kNoAllianceWarClosed, nullptr);
      EXPECT_NE(layer->getChildByTag(kClanMain), nullptr);
      EXPECT_EQ(layer->getChildByTag(kMode), nullptr);
    }
    // Panels left on the layer would be counted among those the next case opened.
    layer->removeAllChildren();
  }
}

TEST_F(SelectBattleModeTest, TheChallengeAsksTheServerOnceWhileTheLockIsHeld) {
  singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
  CPanelBase* mode = OpenTag(kMode);
  ASSERT_NE(mode, nullptr);
  Press(mode, {2, 1000, 2});
  Press(mode, {2, 1000, 2});
  EXPECT_EQ(requests, 1) << "the second press finds the lock held";
  EXPECT_TRUE(singleton<CNetworkMgr>::InstancePtr()->IsLock());
  EXPECT_NE(layer->getChildByTag(kMode), nullptr) << "the reply's scene closes it";
}

TEST_F(SelectBattleModeTest, EventAndAllianceWarItemsAreEnabledOnlyWhenTheyCanBePlayed) {
  struct Case {
    unsigned char join;
    bool war;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    User().clanJoinStatus = c.join;
    // Made but not added to the layer: creation alone has to set the items, from the join status
    // written just before.
    CPanelBase* mode = CPanelRegistry::Instance().Create(kMode, layer);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(FindAs<engine::MenuItem>(mode, {2, 1000, 4})->isEnabled(), c.war) << int(c.join);
    EXPECT_FALSE(FindAs<engine::MenuItem>(mode, {2, 1000, 5})->isEnabled()) << "no event battle runs";
    EXPECT_EQ(mode->FindChild(22), FindByTagPath(mode, {2, 1000, 1}));
  }
}

TEST_F(SelectBattleModeTest, TheCampChoiceOpensTheCampaignsOfTheCampAtItsDifficulty) {
  struct Case {
    int control;  // 0 back
    std::vector<int> arguments;
    int opened;
    std::vector<int> handed;
  };
  // The real mode panel is replaced so that the back key's target can be recorded; the fixture's
  // constructor registers the real one again for the next test.
  StandInFor(kMode);
  // The handed pair is camp and difficulty: control 1 stands for camp 1, control 2 for camp 0.
  // Without an argument the difficulty is 0, so control 2 hands on 0, 0, while control 1 on a
  // panel opened with 2 hands on 1, 2. The back key hands on nothing.
  const Case cases[] = {
      {1, {}, kCampaign, {1, 0}}, {2, {}, kCampaign, {0, 0}}, {1, {2}, kCampaign, {1, 2}},
      {2, {1}, kCampaign, {0, 1}}, {0, {2}, kMode, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    CPanelBase* camp = c.arguments.empty() ? OpenTag(kCamp) : OpenTag(kCamp, {c.arguments[0]});
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->FindChild(23), FindByTagPath(camp, {1000, 1100, 1}));
    EXPECT_EQ(camp->FindChild(24), FindByTagPath(camp, {1000, 1100, 2}));
    if (c.control == 0) {
      camp->keyBackClicked();
    } else {
      Press(camp, {1000, 1100, c.control});
    }
    EXPECT_EQ(layer->getChildByTag(kCamp), nullptr);
    StandIn* next = Opened(c.opened);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->arguments, c.handed);
    layer->removeAllChildren();
  }
  EXPECT_EQ(CPanelRegistry::Instance().Create(kCamp, layer, {3}), nullptr) << "no difficulty 3";
}

}  // namespace

namespace {

// On the running base camp: the mode choice hides the bottom menu's extra row and its back key
// shows it again with the battle button reset; the camp choice sets the battle button.
TEST_F(SelectBattleModeTest, TheBottomMenuFollowsTheModeAndCampChoices) {
  // The layout has to be written before the base camp below makes its bottom menu.
  test_support::writeBottomMenuLayout(dir);
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  auto* bottom = dynamic_cast<IPanelBottomMenu*>(camp->getChildByTag(IPanelBottomMenu::kTag));
  ASSERT_NE(bottom, nullptr);
  auto* menu = dynamic_cast<engine::Node*>(bottom);
  // A missing row counts as hidden, so it is the check after the back key that proves the row is
  // there.
  auto etcRow = [menu] { return menu->getChildByTag(3000) && menu->getChildByTag(3000)->isVisible(); };

  // Opening the camp choice first leaves the battle button set, so the reset by the mode panel's
  // back key has something to undo.
  ASSERT_NE(OpenRegisteredPanel(camp, kCamp), nullptr);
  engine::Director::instance().step(0);
  EXPECT_TRUE(bottom->GetBattleBtnState());
  EXPECT_FALSE(etcRow());
  // Removed directly, since its back key would open the mode panel.
  camp->getChildByTag(kCamp)->removeFromParent();

  CPanelBase* mode = OpenRegisteredPanel(camp, kMode);
  ASSERT_NE(mode, nullptr);
  engine::Director::instance().step(0);
  EXPECT_FALSE(etcRow());
  mode->keyBackClicked();
  EXPECT_TRUE(etcRow());
  EXPECT_FALSE(bottom->GetBattleBtnState());
  EXPECT_EQ(camp->getChildByTag(kMode), nullptr);
}

}  // namespace
