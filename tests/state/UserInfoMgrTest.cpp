/*
 * Checks the player's state object: its start values, what Init clears and keeps, and the rules
 * for points, slots, upgrades, unit marks, training, building notices and auto battle totals. Most
 * tests fill the public blocks directly, call one method and read the blocks or cards back. Time
 * comes from ServerNow, which moves only when a test moves the device seconds, so clocks can be
 * compared exactly. Spec, upgrade and building records must be loaded before the methods that look
 * them up; without a record those answer 0 or false.
 */
#include <cstring>

#include "PlayerFixture.h"
#include "state/TutorialHook.h"

namespace {

class UserInfoMgrTest : public PlayerFixture {};

// Compares raw bytes, padding included, against a zeroed record. It therefore fits plain data
// blocks and not records that own memory, such as one with a vector in it.
template <typename Record>
bool IsZero(const Record& record) {
  static const Record zero{};
  return std::memcmp(&record, &zero, sizeof(Record)) == 0;
}

TEST_F(UserInfoMgrTest, StartValues) {
  const CUserInfoMgr& p = player();
  for (int block = 0; block < eNeedsLoad_Count; ++block) {
    EXPECT_TRUE(p.IsNeedsLoad(static_cast<eNeedsLoad>(block))) << block;
  }
  // With all blocks still to load, the basic block is the one asked for first.
  EXPECT_EQ(p.FirstNeedsLoad(), eNeedsLoad_Basic);
  // The seven flags that panels set and clear start 0, 0, 1, 0, 0, 1, 0.
  const bool flags[] = {p.newPost,           p.attendanceA,      p.eventBanner,
                        p.attendanceB,       p.beginnerEventSeen, p.newCampaignCheck,
                        p.joinStatusKnown};
  EXPECT_EQ(std::vector<bool>(std::begin(flags), std::end(flags)),
            (std::vector<bool>{false, false, true, false, false, true, false}));
  EXPECT_TRUE(IsZero(p.basic) && IsZero(p.detail) && IsZero(p.baseCamp) && IsZero(p.museum));
  EXPECT_TRUE(IsZero(p.clanMain) && IsZero(p.gsSetting) && IsZero(p.comingBattleCombatSupport));
  EXPECT_EQ(p.clanJoinStatus, 0);
  EXPECT_EQ(p.supportUnitChoice, 0u);
  EXPECT_FALSE(p.levelUp);
  for (uint64_t id : p.deployedUnitIds) EXPECT_EQ(id, 0u);
  EXPECT_EQ(p.pvpTimeReference, 0);
  EXPECT_EQ(p.occupiedRewardTime, 0);
  EXPECT_EQ(p.vpConversionCounts[0] + p.vpConversionCounts[1], 0);
  EXPECT_EQ(p.vpConversionResetTime, 0);
  EXPECT_FALSE(p.rankingRewardChecked);
  EXPECT_EQ(p.lastDeck[0] + p.lastDeck[1], 0);
  EXPECT_FALSE(p.levelCapReached);
  EXPECT_EQ(p.jointOperationScore + p.jointOperationCounter + p.blueprintCount +
                p.rankedClanCount + p.atwOpponentCount,
            0u);
  EXPECT_EQ(p.jointOperationSeasonEnd + p.atwWarEndTime, 0);
  EXPECT_EQ(p.atwSeasonNumber, 0);
  EXPECT_FALSE(p.atwSeasonActive || p.atwNoParticipationNotice || p.vipLevelRaisedNotice ||
               p.vipPackageNotice);
  EXPECT_FALSE(p.GetAutoBattle().running);
  EXPECT_EQ(p.GetUnitCardCount(), 0u);
  const auto& t = p.loadTimes;
  EXPECT_EQ(t.friends + t.recommandUsers + t.offers + t.myClan + t.topClans + t.recommendClans +
                t.atwCurrentRanking,
            0);
}

// Each block gets a value other than its start value before Init, so a block that was kept can be
// told from one that was cleared.
TEST_F(UserInfoMgrTest, InitKeepsDailyQuestsNoticesAchievementsAndSocialState) {
  LoadSpecs({{.id = 1}});
  CUserInfoMgr& p = player();
  _sUserBasicInfo basic;
  basic.Profile.Level = 9;
  p.SetBasicInfo(basic);
  p.SetMuseumUnitState(7, 2);
  _sUserDailyQuestInfo quests;
  quests.AllCompleteRewardTaken = true;
  p.SetDailyQuestInfo(quests);
  _sNotifyInfo notice;
  notice.Flags[0] = true;
  p.SetNotifyInfo(notice);
  _sUserAchievementInfo achievements;
  achievements.Points = 5;
  p.SetUserAchievementInfo(achievements);
  _sUserJointOperationRankingInfo joint;
  joint.Seasons[1].Score = 77;
  p.SetUserJointOperationRankingInfo(joint);
  p.AddFriendInfo(Net::Guid::RandomGuid(), _sFriendInfo{});
  _sClanMainInfo clan;
  clan.Basic.ClanID = 4;
  p.SetClanMainInfo(clan);
  p.SetGSSettingInfo({1, 2});
  SetUnits({Unit(5, 1)});
  // The mark names unit 5 by id, so it has to go together with the unit list, or it would point to
  // a card that no longer exists.
  p.SetStatusChangeUnit(eChangeUnitStatus_New, 5, true);

  p.Init();
  EXPECT_EQ(p.basic.Profile.Level, 0);
  EXPECT_EQ(p.GetMuseumUnitState(7), 0);
  EXPECT_EQ(p.GetUnitCardCount(), 0u);
  EXPECT_FALSE(p.HasStatusChangeUnit(eChangeUnitStatus_New));
  EXPECT_TRUE(p.IsNeedsLoad(eNeedsLoad_Basic));
  EXPECT_TRUE(IsZero(p.clanMain));
  EXPECT_TRUE(IsZero(p.gsSetting));
  // From here on the values survive Init: quests, notices, achievements, joint operation scores
  // and friends.
  EXPECT_TRUE(p.dailyQuest.AllCompleteRewardTaken);
  EXPECT_TRUE(p.notify.Flags[0]);
  EXPECT_EQ(p.achievement.Points, 5);
  EXPECT_EQ(p.jointOperationRanking.Seasons[1].Score, 77u);
  EXPECT_EQ(p.GetFriendInfo().size(), 1u);
}

// A setter clears the load flag of its own block even when the data is all zero. Basic was not set
// here, so its flag must still be up.
TEST_F(UserInfoMgrTest, BlockSettersClearTheirFlagsOnly) {
  CUserInfoMgr& p = player();
  p.SetDetailInfo({});
  p.SetOOBInfo({});
  p.SetRankingInfo({}, {});
  p.SetMyItemPurchaseInfo({});
  EXPECT_FALSE(p.IsNeedsLoad(eNeedsLoad_Detail));
  EXPECT_FALSE(p.IsNeedsLoad(eNeedsLoad_OOB));
  EXPECT_FALSE(p.IsNeedsLoad(eNeedsLoad_Ranking));
  EXPECT_FALSE(p.IsNeedsLoad(eNeedsLoad_ItemPurchase));
  EXPECT_TRUE(p.IsNeedsLoad(eNeedsLoad_Basic));
  // An empty list is still a loaded list.
  SetUnits({});
  EXPECT_FALSE(p.IsNeedsLoad(eNeedsLoad_UnitList));
}

// One recovery run for tactic or command points. The method is given a clock and has to move both
// the points and the clock, so each case states both results.
struct RecoveryCase {
  const char* name;
  bool tactic;
  uint16_t value, max;
  // Negative when the clock lies ahead of the server time.
  int64_t elapsed;  // seconds since the clock
  uint16_t expectedValue;
  // Zero or less for a clock at or before now; -100 means that 100 seconds of the next point have
  // already passed.
  int64_t expectedClockFromNow;  // the clock afterwards, relative to now
};

TEST_F(UserInfoMgrTest, PointRecovery) {
  // A tactic point takes 300 seconds and a command point 360. 1000 s give 3 tactic points and
  // leave 100 s on the clock: 40 becomes 43. From 49 the sum 52 passes the maximum, so the points
  // stop at 50 and the clock jumps to now; from 47 it meets 50 exactly and the 100 s are kept. For
  // command points 700 s give one and leave 340 s. At the maximum, or below one step, the clock is
  // not touched.
  const RecoveryCase cases[] = {
      {"TP 40 of 50, 1000 s", true, 40, 50, 1000, 43, -100},
      {"TP 49 overflows: full, clock now", true, 49, 50, 1000, 50, 0},
      {"TP reaching the maximum exactly: the clock advances", true, 47, 50, 1000, 50, -100},
      {"TP at the maximum: nothing", true, 50, 50, 100000, 50, -100000},
      {"TP below one step", true, 10, 50, 299, 10, -299},
      {"clock ahead of now", true, 10, 50, -600, 10, 600},
      {"CP 700 s adds one", false, 10, 20, 700, 11, -340},
      {"CP 720 s adds two", false, 10, 20, 720, 12, 0},
  };
  for (const RecoveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    CUserInfoMgr& p = player();
    const int64_t now = ServerNow();
    // References to the fields of the chosen kind let both kinds share the steps below. The player
    // is reused, so each case has to set value, maximum and clock anew.
    uint16_t& value = c.tactic ? p.detail.TacticPoint : p.detail.CommandPoint;
    uint16_t& max = c.tactic ? p.detail.MaxTacticPoint : p.detail.MaxCommandPoint;
    int64_t& clock = p.detail.Clocks[c.tactic ? _sUserDetailInfo::kTacticPointRecovery
                                              : _sUserDetailInfo::kCommandPointRecovery];
    value = c.value;
    max = c.max;
    clock = now - c.elapsed;
    if (c.tactic) {
      p.CalcPastRecoveryTP();
    } else {
      p.CalcPastRecoveryCP();
    }
    EXPECT_EQ(value, c.expectedValue);
    EXPECT_EQ(clock, now + c.expectedClockFromNow);
  }
}

// The recovery clock is the server's, without a range: one at int64's lowest fills the points.
TEST_F(UserInfoMgrTest, PointRecoveryFromTheLowestClock) {
  CUserInfoMgr& p = player();
  p.detail.TacticPoint = 10;
  p.detail.MaxTacticPoint = 50;
  // Now minus this clock is more than int64 can hold, so a plain subtraction would overflow
  // instead of giving a long elapsed time.
  p.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery] = INT64_MIN;
  p.CalcPastRecoveryTP();
  EXPECT_EQ(p.detail.TacticPoint, 50);
  EXPECT_EQ(p.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], ServerNow());
}

// The clock restarts just when the points drop from full to below the maximum, since recovery
// begins then. A later change below the maximum must leave it, or the time already waited would be
// lost.
TEST_F(UserInfoMgrTest, SetTacticPointStoresValueAndClockWithOrWithoutTheTopMenu) {
  CUserInfoMgr& p = player();
  int64_t& clock = p.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery];
  p.detail.MaxTacticPoint = 50;
  p.detail.TacticPoint = 50;
  p.SetTacticPoint(10);  // no top menu: the value still counts
  EXPECT_EQ(p.detail.TacticPoint, 10);
  EXPECT_EQ(clock, ServerNow());
  std::vector<StateHooks::ePoint> restarts;
  // The token has to stay alive for the listener to be called. The first SetTacticPoint came
  // before it and so is missing from restarts.
  const Subscription topMenu =
      stateHooks().restartPointTimer.Subscribe([&](StateHooks::ePoint point) { restarts.push_back(point); });
  env.deviceSeconds += 500;
  // The timer is still told to restart, though the clock keeps its value.
  p.SetTacticPoint(10);  // already below the maximum: the clock stays
  EXPECT_EQ(clock, ServerNow() - 500);
  p.detail.MaxCommandPoint = 5;
  // 9 is above the maximum of 5 and counts as full, so going down to 4 starts the clock.
  p.detail.CommandPoint = 9;
  p.SetCommandPoint(4);
  EXPECT_EQ(p.detail.Clocks[_sUserDetailInfo::kCommandPointRecovery], ServerNow());
  EXPECT_EQ(restarts, (std::vector<StateHooks::ePoint>{StateHooks::ePoint::Tactic,
                                                       StateHooks::ePoint::Command}));
}

// The slots are the barracks level's entry plus 5 for each purchase, held to 510. Level 3 with 2
// purchases gives 30 + 10 = 40; level 15 with 255 would give 150 + 1275 = 1425 and is cut to 510.
TEST_F(UserInfoMgrTest, UnitSlotsAreCappedAt510) {
  CUserInfoMgr& p = player();
  EXPECT_EQ(p.GetNumofUnitSlot(), 0);  // no barracks record
  test_support::RecordBytes barracks = test_support::tableRecord(9);
  // One byte per level, with level 1 at 616, so level 3 reads 30 from 618.
  for (int level = 1; level <= 15; ++level) barracks.u8(616 + level - 1, uint8_t(10 * level));
  LoadTable(test_support::recordTable(9, {barracks}));
  p.baseCamp.Buildings[1].Level = 3;
  p.vip.UnitSlotPurchases = 2;
  EXPECT_EQ(p.GetNumofUnitSlot(), 40);
  p.baseCamp.Buildings[1].Level = 15;
  p.vip.UnitSlotPurchases = 255;
  EXPECT_EQ(p.GetNumofUnitSlot(), 510);
  // Level 16 has no entry and adds 0, which leaves the 5 from the one purchase.
  p.baseCamp.Buildings[1].Level = 16;  // beyond the table
  p.vip.UnitSlotPurchases = 1;
  EXPECT_EQ(p.GetNumofUnitSlot(), 5);
}

// Only cells holding 3 count; those with 1 and 2 are passed over, so four filled cells give 2.
TEST_F(UserInfoMgrTest, OccupiedAreaCount) {
  CUserInfoMgr& p = player();
  EXPECT_EQ(p.GetOperationAreaOccupiedCount(), 0);
  p.operationArea.Cells[0][0] = 2;
  EXPECT_EQ(p.GetOperationAreaOccupiedCount(), 0);
  p.operationArea.Cells[22][19] = 3;
  p.operationArea.Cells[5][5] = 3;
  p.operationArea.Cells[5][6] = 1;
  EXPECT_EQ(p.GetOperationAreaOccupiedCount(), 2);
}

// One unit checked against one state of the player. With the notice on, any slot that can be
// upgraded is enough; with it off, just the reserved slot is looked at.
struct UpgradableCase {
  const char* name;
  bool notice;
  // 9 stands for no reservation, and 200 checks that a slot number out of range is not used as an
  // index.
  uint8_t reservedSlot;
  uint8_t unitType;
  uint8_t slot1Level;   // the prerequisite of slot 2
  uint32_t credits;
  uint16_t resource;    // held of each of the type's five counters
  bool expected;
};

// Each failing case takes away one condition from a case that passes: 99 credits against 100, 2 of
// a resource against 3, or slot 1 still at level 0.
TEST_F(UserInfoMgrTest, UpgradableRule) {
  // Slot 2 needs unit level 5, 100 credits, 3 of each resource and slot 1 upgraded; slot 1 has
  // one step, which needs level 50. Other slots have no record.
  LoadUpgrades({{.id = 11, .ability = 1, .steps = {{.increase = 7, .requiredLevel = 50}}},
                {.id = 12, .ability = 1, .steps = {{5, 5, {3, 3, 3, 3, 3}, 100}}}});
  const UpgradableCase cases[] = {
      {"notice on, every slot counts", true, 9, 0, 1, 100, 3, true},
      {"notice on, credits short", true, 9, 0, 1, 99, 3, false},
      {"notice on, resources short", true, 9, 0, 1, 100, 2, false},
      {"notice on, prerequisite not upgraded", true, 9, 0, 0, 100, 3, false},
      {"notice off, no reserved slot", false, 9, 0, 1, 100, 3, false},
      {"notice off, reserved slot 2", false, 2, 0, 1, 100, 3, true},
      {"notice off, reserved slot at its last step", false, 1, 0, 1, 100, 3, false},
      {"notice off, reserved slot out of range", false, 200, 0, 1, 100, 3, false},
      {"type 4 has no resource row", true, 9, 4, 1, 100, 3, false},
  };
  for (const UpgradableCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpecRow spec{.id = 1, .type = c.unitType};
    spec.upgradeIds[1] = 11;
    spec.upgradeIds[2] = 12;
    // Slot 2 waits for slot 1. The zeros ask for nothing, as slot 0 is never upgraded here and the
    // first case still passes.
    spec.prerequisites[2] = {1, 0, 0};
    LoadSpecs({spec});
    settings().settings.unitUpgradeNotify = c.notice;
    CUserInfoMgr& p = player();
    for (auto& row : p.unitUpgradeResource.Counts) {
      for (auto& count : row) count = c.resource;
    }
    p.resource.Amounts[_sUserResourceInfo::kCredit] = c.credits;
    // Level 5 is just enough for slot 2 and far below the 50 of slot 1, so slot 1 can't make a
    // case true by itself.
    _sDBUnitInfo unit = Unit(1, 1, 5);
    unit.ReservedUpgradeSlot = c.reservedSlot;
    unit.UpgradeLevels[1] = c.slot1Level;
    const auto* specData =
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(1);
    EXPECT_EQ(p.IsUpgradableUnit(&unit, specData), c.expected);
  }
  // Neither a null unit nor a DB id without a card is upgradable.
  EXPECT_FALSE(player().IsUpgradableUnit(nullptr, nullptr));
  EXPECT_FALSE(player().IsUpgradableUnit(42ull));
}

// A slot adds the increase of the step it has reached, not the sum of its steps. Slot 0 at level 2
// adds 9 rather than 7 + 9, slot 1 at level 0 adds nothing, and slot 2 counts for ability 2 alone.
// That makes 9 and 100.
TEST_F(UserInfoMgrTest, AbilityIncreaseSumsUpgradedSlots) {
  LoadUpgrades({{.id = 11, .ability = 1, .steps = {{.increase = 7}, {.increase = 9}}},
                {.id = 12, .ability = 1, .steps = {{.increase = 5}}},
                {.id = 13, .ability = 2, .steps = {{.increase = 100}}}});
  SpecRow spec{.id = 1};
  spec.upgradeIds[0] = 11;
  spec.upgradeIds[1] = 12;
  spec.upgradeIds[2] = 13;
  LoadSpecs({spec});
  _sDBUnitInfo unit = Unit(1, 1);
  unit.UpgradeLevels[0] = 2;
  unit.UpgradeLevels[2] = 1;
  SetUnits({unit});
  // The ull suffix makes the argument a DB id of the right type.
  EXPECT_EQ(player().GetUnitAbilUpgradeIncreaseRate(1ull, 1), 9u);
  EXPECT_EQ(player().GetUnitAbilUpgradeIncreaseRate(1ull, 2), 100u);
  EXPECT_EQ(player().GetUnitAbilUpgradeIncreaseRate(nullptr, 1), 0u);
}

// Follows one unit from its arrival through a level rise to its deletion, and checks the marks,
// the unit count and the deck places at each stage.
TEST_F(UserInfoMgrTest, StatusSetsThroughAddUpdateDelete) {
  LoadUpgrades({{.id = 11, .ability = 1, .steps = {{.requiredLevel = 3}}}});
  SpecRow spec{.id = 1};
  spec.upgradeIds[0] = 11;
  LoadSpecs({spec});
  CUserInfoMgr& p = player();
  p.gsSetting.UnitLevelCap = 200;
  // The deck names unit 7 before it is added, so that the deletion has a place to empty.
  p.oob.UnitDBIDs[1][3][8] = 7;
  const _sDBUnitInfo unit = Unit(7, 1, 1);
  p.AddUnitCard(&unit);
  EXPECT_TRUE(p.IsStatusChangeUnit(eChangeUnitStatus_New, 7));
  EXPECT_EQ(p.basic.Profile.UnitCount, 1);
  p.AddUnitCard(&unit);  // already has a card
  EXPECT_EQ(p.basic.Profile.UnitCount, 1);
  EXPECT_FALSE(p.IsStatusChangeUnit(eChangeUnitStatus_Upgradable, 7));

  // Going from level 1 to 3 sets the level mark, and meets the required level 3, which also sets
  // the upgradable mark.
  const _sDBUnitInfo levelled = Unit(7, 1, 3);
  p.UpdateUnitCard(&levelled);
  EXPECT_TRUE(p.IsStatusChangeUnit(eChangeUnitStatus_Level, 7));
  EXPECT_TRUE(p.IsStatusChangeUnit(eChangeUnitStatus_Upgradable, 7));
  EXPECT_EQ(p.GetUnitCardByDBID(7)->GetDBInfo().Level, 3);
  p.ReserveUnitUpgrade(7, 0);
  EXPECT_EQ(p.GetUnitCardByDBID(7)->GetDBInfo().ReservedUpgradeSlot, 0);

  // Deleting must clear each place that names the unit, or a stale id would stay behind in a mark
  // or a deck.
  p.DeleteUnitCard(7);
  for (int status = 0; status < eChangeUnitStatus_Count; ++status) {
    EXPECT_FALSE(p.HasStatusChangeUnit(static_cast<eChangeUnitStatus>(status)));
  }
  EXPECT_EQ(p.basic.Profile.UnitCount, 0);
  EXPECT_EQ(p.oob.UnitDBIDs[1][3][8], 0u);
  EXPECT_EQ(p.GetUnitCardByDBID(7), nullptr);
  // Empty places hold 0, so an id of 0 must be refused before the search or it would match them.
  EXPECT_FALSE(p.IsOOBUnit(0) || p.IsSupportUnit(0) || p.IsTrainingUnit(0));
}

// Indexes start at 1 and follow rising DB ids, whatever the order of the list: 10, 20, 30, 40.
// Unit 40 has spec 99, which is not loaded, so it belongs to no nation's count.
TEST_F(UserInfoMgrTest, CardsByIndexAndNation) {
  LoadSpecs({{.id = 1, .nation = 3}, {.id = 2, .nation = 4}});
  SetUnits({Unit(30, 1), Unit(10, 2), Unit(20, 1), Unit(40, 99)});
  CUserInfoMgr& p = player();
  EXPECT_EQ(p.GetUnitCardByIndex(0), nullptr);
  EXPECT_EQ(p.GetUnitDBInfoByIndex(1)->UnitDBID, 10u);
  EXPECT_EQ(p.GetUnitDBInfoByIndex(4)->UnitDBID, 40u);
  EXPECT_EQ(p.GetUnitCardByIndex(5), nullptr);
  EXPECT_EQ(p.GetNumOfUnitFromNation(3), 2);
  EXPECT_EQ(p.GetNumOfUnitFromNation(4), 1);
  EXPECT_EQ(p.GetUnitMaxLevel(p.GetUnitDBInfoByID(40)), 0);  // no spec
}

// Setting a mission updates the cards of both the old and the new trainees, so no refresh is
// needed after it. The refresh above it is for the decks and support places written by hand.
TEST_F(UserInfoMgrTest, TraineeCardsShowTheirUsage) {
  LoadSpecs({{.id = 1}});
  CUserInfoMgr& p = player();
  SetUnits({Unit(1, 1), Unit(2, 1), Unit(3, 1)});
  p.oob.UnitDBIDs[0][0][0] = 2;
  p.oob.UnitDBIDs[0][1][4] = 3;
  p.baseCamp.CombatSupport.SupportUnitDBIDs[2] = 3;
  p.RefreshUnitCards();
  _sTrainingInfo first;
  first.TraineeUnitDBIDs[0] = 1;
  p.SetTrainingMission(4, &first);
  EXPECT_EQ(p.GetUnitCardByDBID(1)->GetUsage(), CUnitCard::eUsage_Training);
  EXPECT_EQ(p.GetUnitCardByDBID(2)->GetUsage(), CUnitCard::eUsage_OOB);
  EXPECT_EQ(p.GetUnitCardByDBID(3)->GetUsage(), CUnitCard::eUsage_Support);
  _sTrainingInfo second;
  second.TraineeUnitDBIDs[2] = 2;
  // The second mission takes over slot 4: unit 1 becomes free and unit 2 goes from its deck into
  // training.
  p.SetTrainingMission(4, &second);
  EXPECT_EQ(p.GetUnitCardByDBID(1)->GetUsage(), CUnitCard::eUsage_Free);
  EXPECT_EQ(p.GetUnitCardByDBID(2)->GetUsage(), CUnitCard::eUsage_Training);
  EXPECT_EQ(p.oob.UnitDBIDs[0][0][0], 0u);  // the trainee left its deck
  // Slot 4 is the last. Had slot 5 been accepted, unit 1 would count as a trainee again.
  p.SetTrainingMission(5, &first);          // no such slot
  EXPECT_FALSE(p.IsTrainingUnit(1));
}

// Starts from an empty base camp, where building 8 alone shows a notice, then sets one cause after
// another. End times of 0 mean nothing is running and must not count as finished.
TEST_F(UserInfoMgrTest, BuildingNotices) {
  CUserInfoMgr& p = player();
  for (unsigned char b : {0, 1, 2, 3, 4, 5, 6, 7, 9}) EXPECT_FALSE(p.IsEnableBuildingNotice(b)) << int(b);
  EXPECT_TRUE(p.IsEnableBuildingNotice(8));  // the supply time 0 lies before now
  struct Tutorials : ITutorialEngine {
    // Enabling tutorials 5 and 11 gives buildings 1 and 5 a notice, and building 2 none.
    bool GetEnableTutorial(uint8_t n) override { return n == 11 || n == 5; }
  } tutorials;
  RegisterTutorialEngine(&tutorials);
  EXPECT_TRUE(p.IsEnableBuildingNotice(1));
  EXPECT_TRUE(p.IsEnableBuildingNotice(5));
  EXPECT_FALSE(p.IsEnableBuildingNotice(2));
  const int64_t now = ServerNow();
  // An end time equal to now is already finished; one second later, as for the analysis below, it
  // is not.
  p.baseCamp.Trainings[3].EndTime = now;
  EXPECT_TRUE(p.IsEnableBuildingNotice(6));
  p.baseCamp.Analyses[0].EndTime = now + 1;
  EXPECT_FALSE(p.IsEnableBuildingNotice(7));
  // A supply time of exactly now has no box ready yet, in line with supply_clock::ReadyCount,
  // which gives 0 at a difference of 0.
  p.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = now;
  EXPECT_FALSE(p.IsEnableBuildingNotice(8));
  p.battleCommand.FreePoints = 3;
  EXPECT_TRUE(p.IsEnableBuildingNotice(0));
  // The setting hides the notice even though 3 free points remain.
  settings().transient.battleCommanderNotice = false;
  EXPECT_FALSE(p.IsEnableBuildingNotice(0));
  // The engine is a local object, so its registration has to end before the test does.
  WithdrawTutorialEngine(&tutorials);
}

// Adds the same result twice, so each sum should be double unless its field is too narrow to hold
// it.
TEST_F(UserInfoMgrTest, AutoBattleTotals) {
  CUserInfoMgr& p = player();
  p.StartAutoBattle(3);
  EXPECT_TRUE(p.GetAutoBattle().running);
  EXPECT_EQ(p.GetAutoBattle().total, 3);
  EXPECT_EQ(p.GetAutoBattle().remaining, 3);
  _sBattleResult result;
  result.Resources = 100;
  result.Tickets = 200;
  result.Gold = 60000;
  // The count claims 9 units but only 5 ids are read per result, giving 10 after two; the zero ids
  // between them are kept.
  result.RewardUnitCount = 9;  // more than the result holds
  result.RewardUnitIds[0] = 4;
  result.RewardUnitIds[4] = 8;
  result.Items[2] = {1, 2, 3, 40};
  for (uint64_t id = 1; id <= 12; ++id) result.UnitExp.push_back({id, 0, {}});
  p.AddAutoBattleResult(&result);
  p.AddAutoBattleResult(&result);
  const auto& series = p.GetAutoBattle();
  EXPECT_EQ(series.battleCount, 2u);
  EXPECT_EQ(series.sums.Resources, 200u);
  // 400 tickets and 120000 gold pass what 8 and 16 bits hold, so both stop at the highest value
  // rather than wrap.
  EXPECT_EQ(series.sums.Tickets, 255);
  EXPECT_EQ(series.sums.Gold, 65535);
  // The item's kind is carried over and just its quantity is added: 40 + 40 = 80.
  EXPECT_EQ(series.sums.Items[2].kind, 1);
  EXPECT_EQ(series.sums.Items[2].quantity, 80);
  EXPECT_EQ(series.gainedUnitSpecIds, (std::vector<uint16_t>{4, 0, 0, 0, 8, 4, 0, 0, 0, 8}));
  EXPECT_EQ(series.participants[8], 9u);
  p.EndAutoBattle();
  EXPECT_FALSE(p.GetAutoBattle().running);
  EXPECT_EQ(p.GetAutoBattle().sums.Resources, 0u);
  EXPECT_TRUE(p.GetAutoBattle().gainedUnitSpecIds.empty());
}

// Tries the last valid position and the one after it. The valid one is stored, and the other must
// be dropped without writing past the array.
TEST_F(UserInfoMgrTest, OutOfRangePositionsAreIgnored) {
  CUserInfoMgr& p = player();
  p.SetMuseumUnitState(999, 3);
  // 999 is the last unit number, so 1000 is ignored and reads back as 0.
  p.SetMuseumUnitState(1000, 3);
  EXPECT_EQ(p.GetMuseumUnitState(999), 3);
  EXPECT_EQ(p.GetMuseumUnitState(1000), 0);
  _sBuildingBasicInfo building;
  building.Level = 4;
  p.SetBuildingInfo(8, building);
  p.SetBuildingInfo(9, building);
  EXPECT_EQ(p.baseCamp.Buildings[8].Level, 4);
  // 70000 is more than the counter holds and is stored as 65535. The next two calls miss by one
  // row and by one column.
  p.SetUnitUpgradeResource(3, 4, 70000);
  p.SetUnitUpgradeResource(4, 0, 1);
  p.SetUnitUpgradeResource(0, 5, 1);
  EXPECT_EQ(p.unitUpgradeResource.Counts[3][4], 65535);
  p.SetCredit(12);
  EXPECT_EQ(p.resource.Amounts[_sUserResourceInfo::kCredit], 12u);
}

}  // namespace
