/*
 * Checks the top menu: buying TP and CP, the recovery countdown, labels and badges, and the VIP
 * button. A purchase runs in two stages, a check that shows a question or a limit and a
 * confirmation through the callback that sends a request or explains the refusal; outdated
 * counters put a server request in front of it. The fixture puts one menu on the test layer with
 * fresh counters and known maximums. Tests drive time by moving the server clock together with
 * engine frames, and tell a sent request by the session's serial.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuRecorders.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "panels/basecamp/PurchaseRules.h"
#include "panels/kit/KitPopups.h"
#include "state/StateHooks.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;
using test_support::StackLayer;

class TopMenuTest : public PanelFixture {
 protected:
  TopMenuTest() {
    test_support::writeTopMenuLayout(dir);
    SetTexts("ui", {{11711, "Buy"}, {105, "Gold"}});
    // Each refusal has a text of its own, so a test can tell from the popup alone which rule
    // applied.
    SetTexts("system", {{50024, "TP for %d gold x%d"}, {50037, "Short of TP: %d gold x%d"},
                        {50026, "TP limit"},          {50042, "VIP only"},
                        {50044, "Grade %d needed"},   {50028, "TP over %d"},
                        {50025, "CP for %d gold x%d"}, {50038, "Short of CP: %d gold x%d"},
                        {50027, "CP limit"},          {50029, "CP over %d"},
                        {3302, "No gold"}});
    session.InitNetwork();
    // Counters are good until this time. An hour ahead keeps the checks from asking the server
    // first, which the test of stale counters undoes.
    User().vip.CountersTime = kNow + 3600;  // fresh
    User().detail.MaxTacticPoint = 600;
    User().detail.MaxCommandPoint = 200;
    menu = CPanelTopMenu::create(layer);
    EXPECT_NE(menu, nullptr);
    layer->addChild(menu, 0, CPanelTopMenu::kTag);
  }
  // The session is a singleton, so a lock left by a request would reach into the next test.
  ~TopMenuTest() override { session.UnLock(); }

  // Plays a popup's answer by hand: 1 is OK and 2 cancel. The question is closed first, so that
  // text found afterwards comes from the answer.
  void Answer(unsigned long id, int result = 1) {
    ClosePopup();
    menu->CallbackMethod(id, &result);
  }
  // Frames of one second each, the server clock with them.
  void Seconds(int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before the frame, as the menu's timer reads the server time while the
      // frame runs.
      serverNow += 1;
      engine::Director::instance().step(1.0f);
    }
  }
  std::string Countdown() const { return Text(menu, {2000, 2300, 2302}); }

  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  CPanelTopMenu* menu = nullptr;
};

TEST(PurchaseRules, PricesByTodaysCountTakeTheLastPastTheTables) {
  // TP prices rise up to the twelfth purchase and CP prices up to the seventh; after that the last
  // price stays, 60 and 50. The index is the number already bought today, so 0 is the first
  // purchase.
  const uint32_t tp[] = {13, 16, 20, 25, 30, 36, 42, 48, 53, 57, 59, 60, 60, 60, 60, 60, 60, 60, 60, 60};
  const uint32_t cp[] = {10, 13, 18, 24, 31, 40, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
  for (unsigned n = 0; n < 20; ++n) {
    EXPECT_EQ(purchase_rules::TacticPointPrice(n), tp[n]) << n;
    EXPECT_EQ(purchase_rules::CommandPointPrice(n), cp[n]) << n;
  }
  // Counts far past the tables must give the last price and not read beyond the end.
  EXPECT_EQ(purchase_rules::TacticPointPrice(255), 60u);
  EXPECT_EQ(purchase_rules::CommandPointPrice(1000), 50u);
}

// The data set's VIP record of grade g allows g TP purchases a day.
TEST_F(TopMenuTest, PurchaseChecksAndConfirmationsByTable) {
  struct Case {
    const char* name;
    bool cp;
    uint8_t grade, count;
    uint16_t points;
    uint32_t gold;
    const char* check;    // the check's popup
    const char* confirm;  // after OK (a question only): a popup, or "sent"
  };
  // A purchase adds 50 points and must not pass the maximum: 550 + 50 is 600 and goes through, 551
  // is refused; for CP the edge is 150 of 200. Gold is short by one in the two gold cases, 19 of
  // 20 and 23 of 24. These refusals come after OK, so the question appears first; a reached daily
  // limit replaces the question.
  const Case cases[] = {
      {"tp price", false, 5, 2, 100, 1000, "TP for 20 gold x50", "sent"},
      {"tp at 550 buys", false, 5, 2, 550, 1000, "TP for 20 gold x50", "sent"},
      {"tp at 551 refused", false, 5, 2, 551, 1000, "TP for 20 gold x50", "TP over 600"},
      {"tp no gold", false, 5, 2, 100, 19, "TP for 20 gold x50", "No gold"},
      {"grade 0", false, 0, 0, 100, 1000, "TP for 13 gold x50", "VIP only"},
      {"grade allowance used", false, 3, 3, 100, 1000, "TP for 25 gold x50", "Grade 4 needed"},
      {"top allowance used", false, 15, 15, 100, 1000, "TP limit", "TP limit"},
      {"cp tenth purchase", true, 1, 9, 100, 1000, "CP for 50 gold x50", "sent"},
      {"cp at 150 buys", true, 1, 0, 150, 1000, "CP for 10 gold x50", "sent"},
      {"cp at 151 refused", true, 1, 0, 151, 1000, "CP for 10 gold x50", "CP over 200"},
      {"cp eleventh", true, 1, 10, 100, 1000, "CP limit", "CP limit"},
      {"cp no gold", true, 1, 3, 100, 23, "CP for 24 gold x50", "No gold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User().vip.VipLevel = c.grade;
    User().resource.Amounts[_sUserResourceInfo::kGold] = c.gold;
    if (c.cp) {
      User().vip.CommandPointPurchases = c.count;
      User().detail.CommandPoint = c.points;
      menu->CheckPurchasableCP(false);
    } else {
      User().vip.TacticPointPurchases = c.count;
      User().detail.TacticPoint = c.points;
      menu->CheckPurchasableTP(false);
    }
    EXPECT_EQ(PopupText(), c.check);
    // A limit popup asks nothing, so it gets no answer and its text must still stand at the second
    // comparison.
    const bool question = PopupText() != "TP limit" && PopupText() != "CP limit";
    const uint32_t serial = session.RequestSerial();
    if (question) Answer(c.cp ? CPanelTopMenu::eConfirmCP : CPanelTopMenu::eConfirmTP);
    // A request raises the serial by exactly one, which tells a purchase sent from one refused
    // with a popup.
    const bool sent = session.RequestSerial() == serial + 1;
    EXPECT_EQ(sent ? std::string("sent") : PopupText(), c.confirm);
    // No reply arrives here, so the lock is released by hand or the next case could not send.
    session.UnLock();
    ClosePopup();
  }
  // A cancelled question does nothing; a shortage asks in its own words.
  User().vip.TacticPointPurchases = 0;
  // The argument marks a shortage and changes the wording; the price stays that of a first
  // purchase.
  menu->CheckPurchasableTP(true);
  EXPECT_EQ(PopupText(), "Short of TP: 13 gold x50");
  const uint32_t serial = session.RequestSerial();
  Answer(CPanelTopMenu::eConfirmTP, 2);
  EXPECT_EQ(session.RequestSerial(), serial);
  EXPECT_EQ(PopupText(), "(none)");
}

TEST_F(TopMenuTest, StaleCountersAskOnceThenTheReEntryShowsTheQuestion) {
  User().vip.VipLevel = 5;
  // One second past makes the counters stale, so the check sends a request in place of the
  // question and keeps the kind and the shortage flag for later.
  User().vip.CountersTime = kNow - 1;
  menu->CheckPurchasableTP(true);
  EXPECT_EQ(session.RequestSerial(), 1u) << "only RQ_CheckVipSystemInfo";
  EXPECT_EQ(PopupText(), "(none)");
  EXPECT_TRUE(menu->IsPending());
  EXPECT_EQ(menu->GetPendingKind(), CPanelTopMenu::ePendingTP);
  EXPECT_TRUE(menu->GetPendingShortage());
  session.UnLock();  // the reply, with a reset time still past
  // Repeats the check as the reply would. The counters are still stale, so without the pending
  // mark this would ask again and never reach the question.
  menu->CheckPurchasableTP(menu->GetPendingShortage());
  EXPECT_EQ(session.RequestSerial(), 1u) << "the re-entry never asks again";
  EXPECT_EQ(PopupText(), "Short of TP: 13 gold x50");
  EXPECT_FALSE(menu->IsPending());
  ClosePopup();
  // Stale with the lock held: goes on with the counters it has.
  session.Lock();
  // The held lock blocks the refresh. The purchase is not dropped: the question appears with the
  // price for the count at hand, 10 for none bought.
  menu->CheckPurchasableCP(false);
  EXPECT_EQ(session.RequestSerial(), 1u);
  EXPECT_EQ(PopupText(), "CP for 10 gold x50");
}

TEST_F(TopMenuTest, RecoveryOnTheVirtualClock) {
  // Starts at the maximum, where there is nothing to recover and the timer must not be scheduled.
  User().detail.TacticPoint = 600;
  menu->CheckTPScheduler();
  EXPECT_EQ(Countdown(), "00:00");
  EXPECT_FALSE(menu->isScheduled(&CPanelTopMenu::UpdateTPRecoveryTime));
  Seconds(3);
  EXPECT_EQ(Countdown(), "00:00") << "at the maximum nothing ticks";

  User().SetTacticPoint(580);  // falls below: the clock starts now, through the state's hook
  EXPECT_EQ(Countdown(), "05:00");
  Seconds(1);
  EXPECT_EQ(Countdown(), "04:59");
  // With the second before, this completes the 300-second period and brings one point.
  Seconds(299);
  EXPECT_EQ(User().detail.TacticPoint, 581);
  EXPECT_EQ(Text(menu, {2000, 2300, 2301}), "581/600");

  // A clock two periods back: one point per tick, then a full period again.
  User().detail.Clocks[_sUserDetailInfo::kTacticPointRecovery] = serverNow - 600;
  // 601 seconds have passed, two full periods, yet one tick gives one point and starts a new
  // period from now. The next second therefore shows 04:59 and adds nothing.
  Seconds(1);
  EXPECT_EQ(User().detail.TacticPoint, 582);
  Seconds(1);
  EXPECT_EQ(User().detail.TacticPoint, 582);
  EXPECT_EQ(Countdown(), "04:59");

  menu->removeFromParent();  // the hook goes with the menu
  // Changes the points with no menu left; the state's hook must not call into the removed one.
  User().SetTacticPoint(10);
  EXPECT_EQ(layer->opened, 0) << "never in the panel stack";
}

TEST_F(TopMenuTest, EachMenuOnScreenHearsThePointsUntilItLeaves) {
  // A menu that enters before the one it follows leaves (a scene replacing its like) keeps
  // hearing after the first has gone.
  User().detail.TacticPoint = 600;
  CPanelTopMenu* next = CPanelTopMenu::create(layer);
  ASSERT_NE(next, nullptr);
  layer->addChild(next);
  // The older menu leaves after the newer one has entered, so its exit must take away its own
  // listener and not that of its successor.
  menu->removeFromParent();
  User().SetTacticPoint(580);
  EXPECT_EQ(Text(next, {2000, 2300, 2302}), "05:00");
  next->removeFromParent();
  // Each menu removes its listener on leaving, so nothing may remain once both are gone.
  EXPECT_TRUE(stateHooks().restartPointTimer.Empty());
}

TEST_F(TopMenuTest, RefreshBadgesAndTargets) {
  std::strcpy(User().basic.Profile.Name, "Kestrel");
  User().basic.Profile.Level = 11;
  User().resource.Amounts[_sUserResourceInfo::kGold] = 70;
  User().resource.Amounts[_sUserResourceInfo::kCredit] = 12345;
  User().detail.TacticPoint = 45;
  User().detail.CommandPoint = 7;
  User().vip.VipLevel = 3;
  // Copies the user's state into the labels; the changes above were direct writes that do not
  // refresh the menu by themselves.
  menu->UpdateInfo();
  EXPECT_EQ(Text(menu, {1}), "Kestrel");
  EXPECT_EQ(Text(menu, {2}), "11");
  EXPECT_EQ(Text(menu, {2000, 2100, 2101}), "12345");
  EXPECT_EQ(Text(menu, {2000, 2200, 2201}), "70");
  EXPECT_EQ(Text(menu, {2000, 2300, 2301}), "45/600");
  EXPECT_EQ(Text(menu, {2000, 2400, 2401}), "7/200");
  EXPECT_EQ(Text(menu, {5000, 5100, 5101}), "3");
  EXPECT_FALSE(FindByTagPath(menu, {1000, 1100, 1101})->isVisible());
  menu->NotifyShop(true);
  menu->NotifyPost(true);
  EXPECT_TRUE(FindByTagPath(menu, {1000, 1100, 1101})->isVisible());
  EXPECT_TRUE(FindByTagPath(menu, {3000, 3100, 3101})->isVisible());
  // Every daily quest rewarded, the all-done byte still 0: the badge is on.
  for (auto& quest : User().dailyQuest.Quests) quest.Rewarded = true;
  // The badge depends on the final reward as well as on the single quests, and goes off once that
  // reward is taken.
  menu->CheckIsRemainDailyQuest();
  EXPECT_TRUE(FindByTagPath(menu, {3000, 3301})->isVisible());
  User().dailyQuest.AllCompleteRewardTaken = true;
  menu->CheckNotifyDailyQuest();
  EXPECT_FALSE(FindByTagPath(menu, {3000, 3301})->isVisible());
  // FindChild turns a plain number into a nested node; a number without a target gives null.
  EXPECT_EQ(menu->FindChild(20), FindByTagPath(menu, {4000, 4100}));
  EXPECT_EQ(menu->FindChild(77), FindByTagPath(menu, {6000, 1}));
  EXPECT_EQ(menu->FindChild(78), nullptr);
  // Player information opens once, through the registry.
  menu->OnOpenPlayerInfo(nullptr);
  // The second press must find the sheet already open; the loop below counts the children with its
  // tag.
  menu->OnOpenPlayerInfo(nullptr);
  int sheets = 0;
  for (engine::Node* child : layer->getChildren()) sheets += child->getTag() == 400023;
  EXPECT_EQ(sheets, 1);
}

// The VIP button acts only on the base camp's own layer: there it turns the battle button off,
// closes the open panels and opens the VIP panel; a family not built changes nothing.
TEST_F(TopMenuTest, TheVipButtonOpensThePanelOnlyOnTheBaseCamp) {
  // The base camp builds its own bottom menu, so that layout must exist before the scene is made.
  test_support::writeBottomMenuLayout(dir);
  constexpr int kVip = 400068, kOther = 400071;
  std::vector<std::string> opened;
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  auto* top = dynamic_cast<CPanelTopMenu*>(camp->getChildByTag(CPanelTopMenu::kTag));
  auto* bottom = dynamic_cast<CPanelBottomMenu*>(camp->getChildByTag(CPanelBottomMenu::kTag));
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  StackLayer* other = StackLayer::create();  // a layer that is not the base camp's, with a top menu
  running.scene->addChild(other);
  auto* elsewhere = CPanelTopMenu::create(other);
  ASSERT_NE(elsewhere, nullptr);
  other->addChild(elsewhere);

  struct Case {
    const char* name;
    CPanelTopMenu* menu;
    bool otherOpen;  // a panel open on the base camp before the press
    bool built;      // the VIP family registered
    std::vector<std::string> made;
    bool vipShown, otherKept, battleButton;
  };
  // The third case shows the order that matters: a VIP panel that cannot be made must leave the
  // other panel open and the battle button on. The last presses the same button on a menu whose
  // layer is not the base camp's.
  const Case cases[] = {
      {"base camp", top, false, true, {"open 400068"}, true, false, false},
      {"base camp, a panel open", top, true, true, {"open 400068"}, true, false, false},
      {"base camp, family not built", top, true, false, {}, false, true, true},
      {"another layer", elsewhere, true, true, {}, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Panels left by the case before would make the press look different, so both are removed and
    // their makers registered anew.
    camp->removeChildByTag(kVip);
    camp->removeChildByTag(kOther);
    RegisterStandIns({kOther}, opened);
    if (c.built) {
      RegisterStandIns({kVip}, opened);
    } else {
      // A null maker takes the registration away and plays the family that is not built.
      CPanelRegistry::Instance().Register(kVip, nullptr);
    }
    if (c.otherOpen) OpenRegisteredPanel(camp, kOther);
    bottom->SetBattleBtnState(true);
    // Cleared after the other panel was opened, since that opening is recorded too and is not part
    // of the press.
    opened.clear();
    c.menu->OnOpenVipPanel(nullptr);
    EXPECT_EQ(opened, c.made);
    EXPECT_EQ(camp->getChildByTag(kVip) != nullptr, c.vipShown);
    EXPECT_EQ(other->getChildByTag(kVip), nullptr);
    // A panel can be kept only if the case opened one, hence the two conditions together.
    EXPECT_EQ(camp->getChildByTag(kOther) != nullptr, c.otherOpen && c.otherKept);
    EXPECT_EQ(bottom->GetBattleBtnState(), c.battleButton);
  }
}

}  // namespace
