/*
 * Holds the player's state as blocks that are replaced whole, with flags for those still to be
 * loaded. The block setters store a copy and clear the flag, and FirstNeedsLoad names the first
 * block still missing. Other methods work on the stored blocks: they change single values and let
 * what depends on them follow, recover points from the time passed, count slots and areas, and
 * decide the building badges by ServerNow. The results of a series of automatic battles are
 * gathered in a separate record.
 */
#include "state/UserInfoMgr.h"

#include <algorithm>
#include <iterator>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/StateHooks.h"
#include "state/TutorialHook.h"

namespace {

// A finish time of 0 means that none is set, so it does not count as passed; a time equal to now
// does.
bool FinishPassed(int64_t finish, int64_t now) { return finish != 0 && finish <= now; }

bool TutorialEnabled(unsigned char tutorial) { return TutorialHook::GetEnableTutorial(tutorial); }

}  // namespace

CUserInfoMgr::CUserInfoMgr() { Init(); }

// Clearing the cards in the body happens while the other members still exist; a card's destructor
// calls its watches, which may read them.
CUserInfoMgr::~CUserInfoMgr() { Init(); }

void CUserInfoMgr::Init() {
  basic = {};
  detail = {};
  battleClear = {};
  resource = {};
  unitUpgradeResource = {};
  inventory = {};
  baseCamp = {};
  oob = {};
  ranking = {};
  battleCommand = {};
  battleCommandSlot = {};
  operationArea = {};
  vip = {};
  tutorial = {};
  museum = {};
  cards_.clear();
  ClearAllStatusChangeUnit();
  SetAllNeedsLoad();
  clanMain = {};
  enemyClanMain = {};
  gsSetting = {};
}

// 1 marks a block as still to be loaded; the setters that replace a whole block put 0.
void CUserInfoMgr::SetAllNeedsLoad() { std::fill(std::begin(needsLoad_), std::end(needsLoad_), 1); }

eNeedsLoad CUserInfoMgr::FirstNeedsLoad() const {
  for (int block = 0; block < eNeedsLoad_Count; ++block) {
    if (needsLoad_[block]) return static_cast<eNeedsLoad>(block);
  }
  // The count itself means that nothing is left to load.
  return eNeedsLoad_Count;
}

void CUserInfoMgr::SetBasicInfo(const _sUserBasicInfo& info) {
  basic = info;
  needsLoad_[eNeedsLoad_Basic] = 0;
}
void CUserInfoMgr::SetDetailInfo(const _sUserDetailInfo& info) {
  detail = info;
  needsLoad_[eNeedsLoad_Detail] = 0;
}
void CUserInfoMgr::SetBattleClearInfo(const _sUserBattleClearInfo& info) {
  battleClear = info;
  needsLoad_[eNeedsLoad_BattleClear] = 0;
}
void CUserInfoMgr::SetResourceInfo(const _sUserResourceInfo& info) {
  resource = info;
  needsLoad_[eNeedsLoad_Resource] = 0;
}
void CUserInfoMgr::SetUnitUpgradeResourceInfo(const _sUserUnitUpgradeResourceInfo& info) {
  unitUpgradeResource = info;
  needsLoad_[eNeedsLoad_UnitUpgradeResource] = 0;
}
void CUserInfoMgr::SetInventoryInfo(const _sUserInventoryInfo& info) {
  inventory = info;
  needsLoad_[eNeedsLoad_Inventory] = 0;
}
void CUserInfoMgr::SetBaseCampInfo(const _sUserBaseCampInfo& info) {
  baseCamp = info;
  needsLoad_[eNeedsLoad_BaseCamp] = 0;
}
void CUserInfoMgr::SetOOBInfo(const _sUserOOBInfo& info) {
  oob = info;
  needsLoad_[eNeedsLoad_OOB] = 0;
}
void CUserInfoMgr::SetBattleCommandInfo(const _sUserBattleCommandInfo& info) {
  battleCommand = info;
  needsLoad_[eNeedsLoad_BattleCommand] = 0;
}
void CUserInfoMgr::SetBattleCommandSlotInfo(const _sUserBattleCommandSlotInfo& info) {
  battleCommandSlot = info;
  needsLoad_[eNeedsLoad_BattleCommandSlot] = 0;
}
void CUserInfoMgr::SetOperationAreaInfo(const _sUserOperationAreaInfo& info) {
  operationArea = info;
  needsLoad_[eNeedsLoad_OperationArea] = 0;
}
void CUserInfoMgr::SetVipSystemInfo(const _sUserVipSystemInfo& info) {
  vip = info;
  needsLoad_[eNeedsLoad_Vip] = 0;
}
void CUserInfoMgr::SetTutorialInfo(const _sUserTutorialInfo& info) {
  tutorial = info;
  needsLoad_[eNeedsLoad_Tutorial] = 0;
}
void CUserInfoMgr::SetUserJointOperationRankingInfo(const _sUserJointOperationRankingInfo& info) {
  jointOperationRanking = info;
  needsLoad_[eNeedsLoad_JointOperationRanking] = 0;
}

void CUserInfoMgr::SetBuildingInfo(unsigned char building, const _sBuildingBasicInfo& info) {
  // Changes one building and leaves the block's load flag alone; an index out of range is ignored.
  if (building < kBuildings) baseCamp.Buildings[building] = info;
}

void CUserInfoMgr::SetCredit(unsigned int credit) {
  resource.Amounts[_sUserResourceInfo::kCredit] = credit;
  // Called after the amount is stored, so that it works with the new credit.
  CalcUpgradableStatusUnit();
}

void CUserInfoMgr::SetUnitUpgradeResource(unsigned char type, unsigned char index,
                                          unsigned int value) {
  auto& counts = unitUpgradeResource.Counts;
  if (type >= std::size(counts) || index >= std::size(counts[0])) return;
  // Counts are 16 bits wide: 70000 is held at 65535, where a plain cast would leave 4464.
  counts[type][index] = static_cast<uint16_t>(std::min<unsigned int>(value, UINT16_MAX));
  CalcUpgradableStatusUnit();
}

void CUserInfoMgr::SetMuseumUnitState(unsigned short position, unsigned char state) {
  if (position < kMuseumPositions) museum.States[position] = state;
}

unsigned char CUserInfoMgr::GetMuseumUnitState(unsigned short position) const {
  return position < kMuseumPositions ? museum.States[position] : 0;
}

void CUserInfoMgr::SetPoint(uint16_t& value, uint16_t max, int64_t& clock, uint16_t newValue,
                            bool tactic) {
  // The recovery clock starts when the points drop below the maximum. With a maximum of 10, going
  // from 10 to 9 sets it to now, while 9 to 8 keeps it, so the time already waited for the next
  // point is not lost.
  if (value >= max && newValue < max) clock = ServerNow();
  value = newValue;
  stateHooks().restartPointTimer.Notify(tactic ? StateHooks::ePoint::Tactic
                                               : StateHooks::ePoint::Command);
}

void CUserInfoMgr::SetTacticPoint(unsigned short tp) {
  SetPoint(detail.TacticPoint, detail.MaxTacticPoint,
           detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], tp, true);
}

void CUserInfoMgr::SetCommandPoint(unsigned short cp) {
  SetPoint(detail.CommandPoint, detail.MaxCommandPoint,
           detail.Clocks[_sUserDetailInfo::kCommandPointRecovery], cp, false);
}

void CUserInfoMgr::CalcPastRecovery(uint16_t value, uint16_t max, int64_t& clock, int64_t step,
                                    bool tactic) {
  if (value >= max) return;
  const int64_t now = ServerNow();
  // Whole steps only. With 4 of 10 points and a clock two and a half steps back, 2 are recovered:
  // the points go to 6, the clock moves on two steps and the half step still counts toward the
  // next point.
  const int64_t recovered = SaturatedDifference(now, clock) / step;
  if (recovered <= 0) return;  // a clock ahead of now recovers nothing
  uint16_t newValue = max;
  if (value + recovered > max) {
    clock = now;
  } else {
    clock += recovered * step;
    newValue = static_cast<uint16_t>(value + recovered);
  }
  // The setters still find the old value below the maximum, so they keep the clock set above and
  // only store the points and notify the timer.
  if (tactic) {
    SetTacticPoint(newValue);
  } else {
    SetCommandPoint(newValue);
  }
}

void CUserInfoMgr::CalcPastRecoveryTP() {
  CalcPastRecovery(detail.TacticPoint, detail.MaxTacticPoint,
                   detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], kTacticPointSeconds, true);
}

void CUserInfoMgr::CalcPastRecoveryCP() {
  CalcPastRecovery(detail.CommandPoint, detail.MaxCommandPoint,
                   detail.Clocks[_sUserDetailInfo::kCommandPointRecovery], kCommandPointSeconds,
                   false);
}

unsigned short CUserInfoMgr::GetNumofUnitSlot() const {
  const auto* barracks = static_cast<const _sBarracksData*>(
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().GetData(
          0, eDataType_Barracks));
  // Without the barracks record the answer is 0, whatever was purchased.
  if (barracks == nullptr) return 0;
  const uint8_t level = baseCamp.Buildings[1].Level;
  // Levels count from 1 and the table from 0: level 3 reads unitSlots[2]. Level 0 or a level past
  // the table gives 0, to which each purchase still adds 5.
  const unsigned base =
      level >= 1 && level <= std::size(barracks->unitSlots) ? barracks->unitSlots[level - 1] : 0;
  return static_cast<unsigned short>(
      std::min<unsigned>(base + 5u * vip.UnitSlotPurchases, kMaxUnitSlots));
}

unsigned short CUserInfoMgr::GetOperationAreaOccupiedCount() const {
  unsigned occupied = 0;
  for (const auto& row : operationArea.Cells) {
    for (uint8_t state : row) occupied += state == 2 || state == 3;
  }
  // One occupied cell is left out of the count: 5 give 4 and 1 gives 0. The test for 0 keeps the
  // unsigned subtraction from wrapping.
  return static_cast<unsigned short>(occupied == 0 ? 0 : occupied - 1);
}

bool CUserInfoMgr::IsEnableBuildingNotice(unsigned char building) const {
  const int64_t now = ServerNow();
  switch (building) {
    case 0:
      return notify.Flags[_sNotifyInfo::kBuildingNotice] ||
             (battleCommand.FreePoints >= 3 &&
              singleton<CSettingInfoMgr>::InstancePtr()->transient.battleCommanderNotice);
    case 1:
      return HasStatusChangeUnit(eChangeUnitStatus_Upgradable) || TutorialEnabled(1) ||
             TutorialEnabled(11) || notify.Flags[_sNotifyInfo::kBarracks];
    case 2:
    case 3:
    case 5:
      // For these buildings the tutorial has the building's own number.
      return TutorialEnabled(building);
    case 4:
      return notify.Flags[_sNotifyInfo::kFriendOffer] || TutorialEnabled(4);
    case 6:
      return std::any_of(std::begin(baseCamp.Trainings), std::end(baseCamp.Trainings),
                         [&](const _sTrainingInfo& t) { return FinishPassed(t.EndTime, now); }) ||
             TutorialEnabled(6);
    case 7:
      return std::any_of(std::begin(baseCamp.Analyses), std::end(baseCamp.Analyses),
                         [&](const auto& a) { return FinishPassed(a.EndTime, now); }) ||
             TutorialEnabled(7);
    case 8:
      // Strictly less, in step with supply_clock::ReadyCount: at the supply time itself no box is
      // ready yet.
      return detail.Clocks[_sUserDetailInfo::kSupplyCollection] < now || TutorialEnabled(8);
    default:
      return false;
  }
}

void CUserInfoMgr::ClearAnalysisSlot(unsigned char slot) {
  constexpr uint8_t kAttemptsAfterReset = 10;
  if (slot >= std::size(baseCamp.Analyses)) return;
  baseCamp.Analyses[slot] = {};
  // Set after the reset, which would otherwise overwrite it.
  baseCamp.Analyses[slot].AttemptsLeft = kAttemptsAfterReset;
}

CUserInfoMgr::Research& CUserInfoMgr::ResearchOf(const Net::Guid& player) {
  // Keeps the research of one player at a time. Asking for another player empties it and then
  // writes the owner, as the reset clears that too; a reference returned earlier then shows the
  // new player's data.
  if (research.owner != player) {
    research = {};
    research.owner = player;
  }
  return research;
}

void CUserInfoMgr::StartAutoBattle(unsigned char repetitions) {
  // A fresh record drops the sums and units of the series before.
  autoBattle_ = AutoBattle{};
  autoBattle_.running = true;
  autoBattle_.total = repetitions;
  autoBattle_.remaining = repetitions;
}

void CUserInfoMgr::EndAutoBattle() { autoBattle_ = AutoBattle{}; }

void CUserInfoMgr::AddAutoBattleResult(const _sBattleResult* result) {
  if (result == nullptr) return;
  AutoBattle& series = autoBattle_;
  _sBattleResult& sums = series.sums;
  ++series.battleCount;
  // The sums stop at their maximum instead of wrapping over a long series.
  SaturatingAdd(sums.Resources, result->Resources);
  SaturatingAdd(sums.Experience, result->Experience);
  SaturatingAdd(sums.RP, result->RP);
  SaturatingAdd(sums.VP, result->VP);
  SaturatingAdd(sums.Tickets, result->Tickets);
  SaturatingAdd(sums.Gold, result->Gold);
  SaturatingAdd(sums.BluePrints, result->BluePrints);
  for (int i = 0; i < _sBattleResult::kItemRewards; ++i) {
    const _sMissionItemReward& item = result->Items[i];
    // Kind, id and detail come from the latest result, while the quantity adds up per place: 2 and
    // then 3 give 5.
    sums.Items[i].kind = item.kind;
    sums.Items[i].id = item.id;
    sums.Items[i].detail = item.detail;
    SaturatingAdd(sums.Items[i].quantity, item.quantity);
  }
  // The count is cut to the maximum number of reward units before it bounds the copy. Ids are
  // appended battle by battle, duplicates included.
  const int units = std::min<int>(result->RewardUnitCount, _sBattleResult::kMaxRewardUnits);
  series.gainedUnitSpecIds.insert(series.gainedUnitSpecIds.end(), result->RewardUnitIds,
                                  result->RewardUnitIds + units);
  // Bounded by both lists; the ids are written over those of the battle before, not appended.
  const size_t participants = std::min(result->UnitExp.size(), std::size(series.participants));
  for (size_t i = 0; i < participants; ++i) {
    series.participants[i] = result->UnitExp[i].UnitDBID;
  }
}
