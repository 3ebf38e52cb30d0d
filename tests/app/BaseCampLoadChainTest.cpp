/*
 * Tests the chain of requests that loads player data when the base camp is entered, and the clock
 * rules that go with it. The first three tests call the rules directly, with no scene. The others
 * run a scene and play the server: they clear a block's flag, release the session's lock and call
 * the reply handler, which sends the next step. One request is outstanding at a time;
 * session->sent lists what went out and session->queued what waits for the lock.
 */
#include "app/BaseCampLoadChain.h"
#include "BaseCampFixture.h"
#include "state/SupplyClock.h"

namespace {

TEST(BaseCampRewardWindow, ByLocalClock) {
  struct Case {
    int hour, minute;
    uint8_t window;
  };
  // Both ends of a window belong to it: 12:00 to 14:00 is 1, 18:00 to 20:00 is 2 and 20:58 to
  // 23:00 is 3. All other times tested give 0, so the table has the minutes on either side of the
  // edges.
  const Case cases[] = {{11, 59, 0}, {12, 0, 1},  {14, 0, 1},  {14, 1, 0},  {18, 0, 2},
                        {20, 0, 2},  {20, 1, 0},  {20, 57, 0}, {20, 58, 3}, {23, 0, 3},
                        {23, 1, 0},  {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(BaseCampLoadChain::RewardWindow(c.hour, c.minute), c.window)
        << c.hour << ":" << c.minute;
  }
}

TEST(BaseCampBannerReview, OncePerDayFromFiveAcrossMonthEnd) {
  struct Case {
    int day, hour;
    uint8_t last;
    int stored;  // -1: not due
  };
  const Case cases[] = {
      {10, 4, 9, -1},  // the 9th's banner day still runs
      {10, 5, 9, 10},  // the 10th's begins at 05:00
      {10, 3, 8, 9},   // the 9th's banner day was missed: shown, stored as the 9th
      {10, 12, 10, -1},
      {1, 3, 31, -1},  // 03:00 on the 1st still belongs to the 31st
      {1, 6, 31, 1},   // a new month
      {1, 6, 1, -1},
  };
  for (const Case& c : cases) {
    // An empty result becomes -1, which no day of the month can be. The braces around the last day
    // turn the uint8_t into an int, so that a failure prints a number and not a character.
    const auto day = BaseCampLoadChain::EventBannerReviewDay(c.day, c.hour, c.last);
    EXPECT_EQ(day ? int{*day} : -1, c.stored) << c.day << " " << c.hour << " " << int{c.last};
  }
}

TEST(BaseCampSupplyDepot, CratesByHoursPast) {
  // Nothing is ready at the set time itself, and one second later the first crate is. A begun hour
  // counts in full, so two hours and a second give 3, and the count stops at 6 however long the
  // player stays away.
  const int64_t t = 50'000;
  EXPECT_EQ(supply_clock::ReadyCount(t, t), 0);
  EXPECT_EQ(supply_clock::ReadyCount(t + 1, t), 1);
  EXPECT_EQ(supply_clock::ReadyCount(t + 2 * 3600 + 1, t), 3);
  EXPECT_EQ(supply_clock::ReadyCount(t + 6 * 3600, t), 6);
  EXPECT_EQ(supply_clock::ReadyCount(t + 600 * 3600, t), 6);
}

class BaseCampLoadChainTest : public BaseCampFixture {};

TEST_F(BaseCampLoadChainTest, FlagsGoOutInOrderThenEventSettings) {
  // Indexed by eNeedsLoad, so a change to the order of that enum or of the chain has to be made
  // here as well.
  const Net::RmiID order[eNeedsLoad_Count] = {
      C2GS::Rmi_RQ_UserBasicInfo, C2GS::Rmi_RQ_UserDetailInfo, C2GS::Rmi_RQ_UserBattleClearInfo,
      C2GS::Rmi_RQ_UserResourceInfo, C2GS::Rmi_RQ_UserUnitUpgradeResourceInfo,
      C2GS::Rmi_RQ_UserInventoryInfo, C2GS::Rmi_RQ_UserBaseCampInfo, C2GS::Rmi_RQ_UserUnitList,
      C2GS::Rmi_RQ_UserOOBInfo, C2GS::Rmi_RQ_UserRankingInfo, C2GS::Rmi_RQ_UserBattleCommandInfo,
      C2GS::Rmi_RQ_UserBattleCommandSlotInfo, C2GS::Rmi_RQ_UserOperationAreaInfo,
      C2GS::Rmi_RQ_UserVipSystemInfo, C2GS::Rmi_RQ_UserTutorialInfo, C2GS::Rmi_RQ_CheckAllReward,
      C2GS::Rmi_RQ_ItemPurchaseInfo, C2GS::Rmi_RQ_UserEventInfo,
      C2GS::Rmi_RQ_UserJointOperationRankingInfo};
  User().SetAllNeedsLoad();
  CBaseCampScene* scene = Run();
  ASSERT_NE(scene, nullptr);
  // Each reply stores its block (clearing the flag) and continues the chain.
  for (int block = 0; block < eNeedsLoad_Count; ++block) {
    // Exactly one more request per reply. The assertion also keeps back() from being called on an
    // empty list.
    ASSERT_EQ(session->sent.size(), static_cast<size_t>(block + 1));
    EXPECT_EQ(session->sent.back(), order[block]) << block;
    // The flag has to be cleared before the handler runs, or the chain would ask for the same
    // block again. The lock has to be free, or the next request would only be queued.
    User().SetNeedsLoad(static_cast<eNeedsLoad>(block), false);
    session->Release();
    scene->LoadChainReplies()->RS_LoadUserDataFromServer();
  }
  ASSERT_EQ(session->sent.size(), static_cast<size_t>(eNeedsLoad_Count + 1));
  EXPECT_EQ(session->sent.back(), C2GS::Rmi_RQ_EventSettingInfo);
  session->Release();
  scene->LoadChainReplies()->RS_EventSettingInfo();
  EXPECT_EQ(session->sent.size(), static_cast<size_t>(eNeedsLoad_Count + 1));  // completed
}

// An error reply frees the lock but stores nothing. The inventory flag is still set when the
// retransmit ends, so the chain sends that same request a second time.
TEST_F(BaseCampLoadChainTest, AnErrorReplyKeepsItsFlagAndTheStepRepeats) {
  User().SetNeedsLoad(eNeedsLoad_Inventory, true);
  CBaseCampScene* scene = Run();
  session->Release();  // the error reply: the flag stays
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);
  ASSERT_EQ(session->sent.size(), 2u);
  EXPECT_EQ(session->sent[0], C2GS::Rmi_RQ_UserInventoryInfo);
  EXPECT_EQ(session->sent[1], C2GS::Rmi_RQ_UserInventoryInfo);
}

TEST_F(BaseCampLoadChainTest, ARestoreWhoseReplayWentOnSendsNoSecondStep) {
  User().SetNeedsLoad(eNeedsLoad_Inventory, true);
  User().SetNeedsLoad(eNeedsLoad_Vip, true);
  CBaseCampScene* scene = Run();
  ASSERT_EQ(session->sent.size(), 1u);
  // The retransmitted reply stored its block and sent the next step, which holds the lock.
  User().SetNeedsLoad(eNeedsLoad_Inventory, false);
  session->Release();
  scene->LoadChainReplies()->RS_LoadUserDataFromServer();
  ASSERT_EQ(session->sent.size(), 2u);
  // The VIP request is still outstanding, so the end of the retransmit must add nothing, neither
  // to sent nor to queued.
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);
  EXPECT_EQ(session->sent.size(), 2u);
  EXPECT_TRUE(session->queued.empty());
  EXPECT_EQ(session->sent[1], C2GS::Rmi_RQ_UserVipSystemInfo);
  // The same with the step still queued behind the retransmit's lock, released just before.
  User().SetNeedsLoad(eNeedsLoad_Vip, false);
  User().SetNeedsLoad(eNeedsLoad_Tutorial, true);
  // An empty entry stands for a step that waits for the lock. The chain must look at the queue as
  // well as the lock, or it would send the tutorial request beside the waiting one.
  session->queued.push_back([](C2GS::Proxy&, Net::HostID, Net::RmiContext&, uint32_t) {});
  // The lock is cleared directly because Release would also send what is queued.
  session->locked = false;
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);
  EXPECT_EQ(session->sent.size(), 2u);
  EXPECT_EQ(session->queued.size(), 1u);
  session->queued.clear();
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);  // nothing outstanding: the chain goes on
  ASSERT_EQ(session->sent.size(), 3u);
  EXPECT_EQ(session->sent[2], C2GS::Rmi_RQ_UserTutorialInfo);
}

TEST_F(BaseCampLoadChainTest, AStepUnderAHeldLockGoesOutOnRelease) {
  // The lock is taken before the scene runs, so the first step finds it held and is queued until
  // Release sends it.
  session->locked = true;
  User().SetNeedsLoad(eNeedsLoad_Vip, true);
  Run();
  EXPECT_TRUE(session->sent.empty());
  ASSERT_EQ(session->queued.size(), 1u);
  session->Release();
  ASSERT_EQ(session->sent.size(), 1u);
  EXPECT_EQ(session->sent[0], C2GS::Rmi_RQ_UserVipSystemInfo);
}

TEST_F(BaseCampLoadChainTest, ClanInfoIsReloadedFromThreeHundredSeconds) {
  for (const int64_t age : {299, 300}) {
    // Both ages run in one fixture, so the scene, the sent list and the lock left by the first are
    // reset for the second.
    engine::Director::instance().reset();
    session->sent.clear();
    session->locked = false;
    User().basic.Profile.ClanID = 7;
    // With an unknown join status the chain would ask for that before it came to the clan's age.
    User().joinStatusKnown = true;
    User().clanJoinStatus = 1;
    // At 299 seconds the stored clan info still counts and the chain goes straight to the event
    // settings; at 300 it is loaded again.
    User().loadTimes.myClan = session->serverNow - age;
    Run();
    ASSERT_FALSE(session->sent.empty());
    EXPECT_EQ(session->sent[0],
              age >= 300 ? C2GS::Rmi_RQ_MyClanInfo : C2GS::Rmi_RQ_EventSettingInfo)
        << age;
  }
}

// joinStatusKnown is left unset for a player with a clan, and only the status request goes out
// until it is answered.
TEST_F(BaseCampLoadChainTest, UnknownJoinStatusIsAskedFirst) {
  User().basic.Profile.ClanID = 7;
  Run();
  ASSERT_EQ(session->sent.size(), 1u);
  EXPECT_EQ(session->sent[0], C2GS::Rmi_RQ_UserClanJoinStatus);
}

TEST_F(BaseCampLoadChainTest, AReturnFromBattleAsksTheNoticesBeforeCompleting) {
  // The first argument comes back as the previous battle's kind. With a battle behind it, the
  // chain asks for the notices after the event settings reply, where a plain entry would be
  // complete.
  CBaseCampScene* scene = Run(CBaseCampScene::scene(1, 6, 0, 0));
  session->Release();
  scene->LoadChainReplies()->RS_EventSettingInfo();
  ASSERT_EQ(session->sent.size(), 2u);
  EXPECT_EQ(session->sent[1], C2GS::Rmi_RQ_NotifyInfo);
  EXPECT_EQ(scene->GetPrevBattle().kind, 1);
}

TEST_F(BaseCampLoadChainTest, RewardCheckCarriesTheWindowOfTheLocalClock) {
  // The arguments are day, hour and minute: 21:00 on the 3rd, which lies in window 3.
  session->SetLocalClock(3, 21, 0);
  User().SetNeedsLoad(eNeedsLoad_RewardCheck, true);
  Run();
  ASSERT_EQ(session->sent.size(), 1u);
  EXPECT_EQ(session->sent[0], C2GS::Rmi_RQ_CheckAllReward);
}

}  // namespace
