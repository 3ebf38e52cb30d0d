/*
 * Checks what replies leave in the client's user state, and whether the session then turns to the
 * running layer, an open panel or the tutorial engine. Each test runs a base camp layer and feeds
 * the session replies, either as zero bytes through the stubs or as direct handler calls. The
 * panels and the tutorial engine only record what they are told. A layer has to run before a panel
 * is opened on it, and several tests build on the state an earlier reply left, so the order of
 * their calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplyFixture.h"
#include "session/PanelContracts.h"
#include "state/TutorialHook.h"
#include "ui/PanelBase.h"

namespace {

using Calls = std::vector<std::string>;

// The operation-area panel: notes the losses it is told.
class OperationAreaPanel : public CPanelBase, public IPanelOperationArea {
 public:
  void HandlerRegisterStep() override {}
  void RefreshOperationArea(uint16_t cellsLost) override { refreshed.push_back(cellsLost); }
  std::vector<int> refreshed;
};

// Counts its updates. One test also opens it under a different tag, where only its presence and
// removal matter.
class EventBattlePanel : public CPanelBase, public IPanelSelectEventBattle {
 public:
  void HandlerRegisterStep() override {}
  void UpdateEventBattleList() override { ++updates; }
  int updates = 0;
};

// A tutorial engine that runs the given tutorial and notes what the session tells it.
class Tutorials : public ITutorialEngine {
 public:
  bool GetEnableTutorial(uint8_t) override { return true; }
  bool IsRunning() const override { return true; }
  void Start(uint8_t) override {}
  void NextStep(int steps) override { log.push_back("next " + std::to_string(steps)); }
  void Clear() override {}
  void Finish(uint8_t tutorial) override { log.push_back("finish " + std::to_string(tutorial)); }
  uint8_t CurrentTutorial() const override { return current; }
  void PopupRewardUnits(const std::vector<unsigned long long>& ids) override {
    // Notes how many units came, not which ones; an empty list is still logged, as "units 0".
    log.push_back("units " + std::to_string(ids.size()));
  }
  // The test sets this to choose which tutorial a status reply is written to.
  uint8_t current = 0;
  std::vector<std::string> log;
};

// The tag decides whether the session finds the panel. The layer holds the panel, so the returned
// pointer must not be used once the session or the test has removed it.
template <class Panel>
Panel* Open(CControlLayer* layer, int tag) {
  auto* panel = new Panel;
  panel->autorelease();
  layer->addChild(panel, 0, tag);
  return panel;
}

// Marks the first cells row by row, 20 to a row: cell 19 is Cells[0][19] and cell 20 is
// Cells[1][0]. The count must not exceed the cells of the area.
_sUserOperationAreaInfo Occupied(int cells) {
  _sUserOperationAreaInfo area;
  for (int i = 0; i < cells; ++i) area.Cells[i / 20][i % 20] = 2;
  return area;
}

using ReplyState = ReplyFixture;

// Each player-state block is stored (its needs-load flag goes) and the load chain goes on; its
// error leaves the flag set for the next pass.
TEST_F(ReplyState, EveryBlockIsStoredAndTheLoadChainGoesOn) {
  // Holds only the names of the successes; the name of each error is made by adding "Error".
  const std::pair<const char*, eNeedsLoad> blocks[] = {
      {"RS_UserBasicInfo", eNeedsLoad_Basic},
      {"RS_UserDetailInfo", eNeedsLoad_Detail},
      {"RS_UserBattleClearInfo", eNeedsLoad_BattleClear},
      {"RS_UserResourceInfo", eNeedsLoad_Resource},
      {"RS_UserUnitUpgradeResourceInfo", eNeedsLoad_UnitUpgradeResource},
      {"RS_UserInventoryInfo", eNeedsLoad_Inventory},
      {"RS_UserBaseCampInfo", eNeedsLoad_BaseCamp},
      {"RS_UserUnitList", eNeedsLoad_UnitList},
      {"RS_UserOOBInfo", eNeedsLoad_OOB},
      {"RS_UserRankingInfo", eNeedsLoad_Ranking},
      {"RS_UserBattleCommandInfo", eNeedsLoad_BattleCommand},
      {"RS_UserBattleCommandSlotInfo", eNeedsLoad_BattleCommandSlot},
      {"RS_UserOperationAreaInfo", eNeedsLoad_OperationArea},
      {"RS_UserVipSystemInfo", eNeedsLoad_Vip},
      {"RS_UserTutorialInfo", eNeedsLoad_Tutorial},
      {"RS_ItemPurchaseInfo", eNeedsLoad_ItemPurchase},
  };
  BaseCampLayer* camp = Run<BaseCampLayer>();
  for (const auto& [reply, flag] : blocks) {
    SCOPED_TRACE(reply);
    // Sets all flags again for each block, since the success of the block before has cleared one.
    user().SetAllNeedsLoad();
    camp->calls.clear();
    // The error goes first, because the success clears the flag and would leave nothing to check.
    // Both go on with the chain, which is why the same call is expected twice.
    DeliverZeros(Route(std::string(reply) + "Error"));
    EXPECT_TRUE(user().IsNeedsLoad(flag));
    DeliverZeros(Route(reply));
    EXPECT_FALSE(user().IsNeedsLoad(flag));
    EXPECT_EQ(camp->calls, (Calls{"base.RS_LoadUserDataFromServer", "base.RS_LoadUserDataFromServer"}));
  }
}

TEST_F(ReplyState, CheckAllRewardKeepsTheNewPostFlagAndWritesTheAttendance) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  user().newPost = true;
  user().SetNeedsLoad(eNeedsLoad_RewardCheck, true);
  Net::CFastMap<unsigned short, unsigned int> stamps;
  stamps.Add(4, 7);
  EXPECT_TRUE(session.RS_CheckAllReward(Net::HostID_Server, context, false, true, 1, 27, 1234, true, 9, stamps));
  EXPECT_TRUE(user().newPost);
  EXPECT_FALSE(user().IsNeedsLoad(eNeedsLoad_RewardCheck));
  EXPECT_EQ(user().GetViewEventInfo(4), 7u);
  // Reads the block by byte offset, so this also pins its layout: moving a field of
  // _sUserDetailInfo breaks these three checks.
  const uint8_t* detail = reinterpret_cast<const uint8_t*>(&user().detail);
  EXPECT_EQ(detail[28], 27);  // the attendance count
  EXPECT_EQ(detail[29], 1);   // the reward set
  EXPECT_EQ(detail[30], 9);
  EXPECT_EQ(user().detail.TimeStamps[_sUserDetailInfo::kAttendance28Time], 1234);
  EXPECT_TRUE(user().attendanceA && user().attendanceB);
  EXPECT_EQ(camp->calls, (Calls{"base.CheckIsPostNotify", "base.RS_LoadUserDataFromServer"}));
}

// Both replies store their status, so the later value, 1, remains. Only the first goes on with the
// load chain; the second calls the layer's own refresh.
TEST_F(ReplyState, TheFirstClanJoinStatusGoesOnWithTheLoadChainLaterOnesRefresh) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  EXPECT_TRUE(session.RS_UserClanJoinStatus(Net::HostID_Server, context, 2));
  EXPECT_TRUE(session.RS_UserClanJoinStatus(Net::HostID_Server, context, 1));
  EXPECT_EQ(user().clanJoinStatus, 1);
  EXPECT_EQ(camp->calls, (Calls{"base.RS_LoadUserDataFromServer", "base.RS_UserClanJoinStatus"}));
}

TEST_F(ReplyState, TheOperationAreaPanelLearnsTheCellsLostAndNothingOnAGain) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  EXPECT_TRUE(session.RS_UserOperationAreaInfo(Net::HostID_Server, context, Occupied(10)));
  EXPECT_EQ(camp->calls, Calls{"base.RS_LoadUserDataFromServer"});  // no panel: the chain
  // With this panel open the replies go to it and the chain is left alone, hence the empty calls
  // at the end.
  auto* panel = Open<OperationAreaPanel>(camp, IPanelOperationArea::kTag);
  Open<EventBattlePanel>(camp, 400066);  // stands for the operation-area popup
  camp->calls.clear();
  session.RS_UserOperationAreaInfo(Net::HostID_Server, context, Occupied(7));
  EXPECT_EQ(camp->getChildByTag(400066), nullptr);
  session.RS_UserOperationAreaInfo(Net::HostID_Server, context, Occupied(12));
  // From 10 cells to 7 is a loss of 3. From 7 to 12 is a gain and reported as 0; the difference of
  // -5 would wrap to 65531 in the 16-bit argument.
  EXPECT_EQ(panel->refreshed, (std::vector<int>{3, 0}));
  EXPECT_TRUE(camp->calls.empty());
}

// The same empty reply is sent twice, so the open panel is the only thing that differs: without it
// the chain goes on, with it the panel updates and the chain call is not repeated.
TEST_F(ReplyState, EventProgressRefreshesAnOpenEventPanelElseTheChainGoesOn) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  Net::CFastMap<unsigned short, _sUserEventInfo> events;
  session.RS_UserEventInfo(Net::HostID_Server, context, events);
  auto* panel = Open<EventBattlePanel>(camp, IPanelSelectEventBattle::kTag);
  session.RS_UserEventInfo(Net::HostID_Server, context, events);
  EXPECT_EQ(panel->updates, 1);
  EXPECT_EQ(camp->calls, Calls{"base.RS_LoadUserDataFromServer"});
}

TEST_F(ReplyState, TutorialStatesWriteOnlyTheTutorialsThatHaveOne) {
  Tutorials tutorials;
  // The engine is a local object, so it must be unregistered before the test ends, or the session
  // side would keep a pointer to a dead object.
  RegisterTutorialEngine(&tutorials);
  BaseCampLayer* camp = Run<BaseCampLayer>();
  session.RS_TutorialEnd(Net::HostID_Server, context, 12);
  EXPECT_EQ(user().tutorial.States[12], 255);
  tutorials.current = 13;  // no state byte: nothing written, nothing overrun
  // A copy of the whole block, so the comparison below catches a write to any of its states. The
  // units and the reset items of the same reply must still be stored.
  const _sUserTutorialInfo before = user().tutorial;
  Net::CFastMap<unsigned long long, _sDBUnitInfo> units;
  _sDBUnitInfo unit;
  unit.UnitDBID = 77;
  units.Add(77, unit);
  session.RS_ChangeTutorialStatus(Net::HostID_Server, context, 5, units, 900, 0, 4, 0);
  EXPECT_EQ(std::memcmp(&before, &user().tutorial, sizeof before), 0);
  EXPECT_NE(user().GetUnitCardByDBID(77), nullptr);
  EXPECT_EQ(user().inventory.TreeResetItems, 4u);
  tutorials.current = 3;
  session.RS_ChangeTutorialStatus(Net::HostID_Server, context, 5, {}, 900, 0, 4, 0);
  EXPECT_EQ(user().tutorial.States[3], 5);
  // Choosing the nation after the first tutorial reloads the player from the start.
  session.RS_TutorialSetNation(Net::HostID_Server, context, 2);
  // The nation reply above came before this state was 255 and must not reload; the single reload
  // expected below belongs to the next one.
  user().tutorial.States[0] = 255;
  session.RS_TutorialSetNation(Net::HostID_Server, context, 3);
  EXPECT_EQ(user().basic.Profile.Nation, 3);
  EXPECT_EQ(camp->calls, Calls{"base.LoadUserDataFromServer"});
  EXPECT_EQ(tutorials.log, (Calls{"finish 12", "next 1", "units 1", "next 1", "units 0", "next 1", "next 1"}));
  RegisterTutorialEngine(nullptr);
}

}  // namespace
