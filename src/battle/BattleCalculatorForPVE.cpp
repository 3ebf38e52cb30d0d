/*
 * Runs a battle from a campaign mission's table record, held in m_mission, which is null when the
 * lookup finds nothing, so the methods test it before use. InitCalculator copies the record's
 * starting counters, places both sides and draws the reward. During the fight, placements,
 * destroyed units and the phase count are checked against the same record. The reward gathers in
 * m_battleResult: InitReward fills it at set-up, then CalcReward adds blueprints and unit
 * experience. The draws share m_generator, so changing their number or order changes later
 * results.
 */
#include "battle/BattleCalculatorForPVE.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "battle/BattleExperience.h"
#include "battle/BattleMath.h"
#include "battle/EnemyPlacement.h"
#include "data/DataFileLoader.h"

namespace {

constexpr uint8_t kEndByObjective = 0;
constexpr uint8_t kNoRewardPopupSubKind = 1;
constexpr uint32_t kObjectiveRepairPercent = 40;
constexpr float kRepeatItemMinimumShare = 0.3f;
constexpr int kStatusLevels = 15;
// The index of a threshold is the number of blueprints, so nine thresholds give 0 to 8.
constexpr int kBluePrintThresholds = 9;

}  // namespace

// The counters must be set before AIUnitRealignmentStep, because PickAIUnitForDeploy gives no
// enemy for a slot whose reinforcement count is 0. Without a mission the set-up still runs to the
// end with the player's deck, and only the enemy's BAP rate and commands are left out.
bool CBattleCalculatorForPVE::InitCalculator(const CDataFileLoader* loader,
                                             const _sCampaignBattleInfo& info) {
  CBattleCalculator::InitCalculator(loader, info.BattleMode, info.SubKind, info.Seed, info.ExpRate,
                                    info.RewardRate, info.PlayerLevel, info.LevelCap, info.Support);
  m_campaignId = info.CampaignId;
  m_missionId = info.MissionId;
  m_mission = loader ? loader->GetMissionData(info.CampaignId, info.MissionId) : nullptr;
  m_statusLevel = info.StatusLevel;
  m_topStatus = info.TopStatus;
  if (m_mission) {
    m_missionByte = m_mission->battleValue;
    m_newUnitAllowance = m_mission->deployableNewUnits;
    m_enemyReinforcements = m_mission->enemyUnitCount;
    for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
      m_reinforcementsPerSlot[slot] = m_mission->enemySlots[slot].placementCount;
    }
    // Stays 0 for the other objectives, which DestroyUnitProcess takes as nothing to count.
    m_killCounter =
        m_mission->objectiveKind == eMissionObjective_DestroyNumber ? m_mission->objectiveValue : 0;
  }
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    // A fixed placement takes the slot over, and the deck's unit for that slot is not used.
    if (m_mission && m_mission->fixedPlacements[slot].unitId != 0) {
      GenerateUnitRevision(kPlayerSide, slot);
    } else {
      GenerateUnitRevision(kPlayerSide, slot, info.Deck[slot], info.LevelCap, false, true);
    }
  }
  AIUnitRealignmentStep();
  ApplyNationalBonus(kPlayerSide);
  ClearOOBUnitRevisionMap();
  ClearCurrentAttack();
  // InitReward copies m_campaignId and m_missionId into the result, so both must be set by now.
  InitReward(info.FirstClear);
  FirstContactSceneDirecting();
  if (!m_mission) return false;
  // The table holds the rate in 1/10000: 5000 becomes 0.5.
  m_bap[kEnemySide].GainRate = float(m_mission->enemyBapGainRate) / 10000.0f;
  CreateBattleCommandRevisionData(kEnemySide, m_mission->enemyCommandLevel,
                                  m_mission->EnemyCommandSlots());
  return true;
}

// Null means that nothing is deployed. A fixed friendly placement is returned without touching any
// counter, while an enemy pick is reported to CountEnemyPlacement.
const _sAIUnit_Deploy_Data* CBattleCalculatorForPVE::PickAIUnitForDeploy(uint8_t side,
                                                                         uint8_t slot) {
  if (!m_mission || slot >= kSlotCount) return nullptr;
  if (side == kPlayerSide) {
    const _sAIUnit_Deploy_Data& fixed = m_mission->fixedPlacements[slot];
    return fixed.unitId != 0 ? &fixed : nullptr;
  }
  if (side != kEnemySide) return nullptr;
  if (m_reinforcementsPerSlot[slot] == 0) return nullptr;
  const _sMissionEnemySlot& block = m_mission->enemySlots[slot];
  const std::optional<unsigned> index =
      PickEnemyPlacement(m_generator, block.randomPick != 0, block.placementCount,
                         m_reinforcementsPerSlot[slot], [&block](unsigned i) {
                           return std::pair<uint16_t, uint16_t>(block.placements[i].unitId,
                                                                block.placements[i].pickWeight);
                         });
  const _sAIUnit_Deploy_Data* placement = index ? &block.placements[*index] : nullptr;
  const bool withUnit = placement && placement->unitId != 0;
  // Called for an empty placement too, with withUnit false, so a pick without a unit is also
  // reported.
  CountEnemyPlacement(slot, withUnit);
  return withUnit ? placement : nullptr;
}

void CBattleCalculatorForPVE::AIUnitRealignmentStep() { DeployEnemyReinforcements(); }

// Returns 0 for a win, 1 for a loss and 2 while the battle goes on. Reaching the phase limit wins
// a hold-out mission and loses the other three kinds. Wins by destroying the target unit or the
// required number come from DestroyUnitProcess instead.
int CBattleCalculatorForPVE::CheckMissionComplete() {
  if (!m_mission) return 2;
  const bool limitReached = m_phase >= m_mission->phaseLimit;
  switch (m_mission->objectiveKind) {
    case eMissionObjective_HoldOut:
      return limitReached ? 0 : 2;
    case eMissionObjective_TargetUnit:
    case eMissionObjective_Annihilate:
    case eMissionObjective_DestroyNumber:
      return limitReached ? 1 : 2;
    default:
      return 2;
  }
}

int CBattleCalculatorForPVE::DestroyUnitProcess(uint8_t side, uint8_t slot) {
  RemoveDestroyedUnit(side, slot, GetRewardUnitPopup(side));
  // The removal above comes first, and a battle already marked as over is not ended a second time.
  if (!m_mission || m_battleOver || side != kEnemySide) return 0;
  bool objectiveMet = false;
  if (m_mission->objectiveKind == eMissionObjective_TargetUnit) {
    // objectiveValue counts slots from 1: a value of 3 means slot 2.
    objectiveMet = slot + 1 == m_mission->objectiveValue;
  } else if (m_mission->objectiveKind == eMissionObjective_DestroyNumber && m_killCounter != 0) {
    // The test for 0 above keeps this unsigned counter from wrapping. A counter of 1 drops to 0
    // here and meets the objective.
    objectiveMet = --m_killCounter == 0;
  }
  return objectiveMet ? BattleEnd(0, kEndByObjective) : 0;
}

// Half of the enemy destructions show nothing. The others take the first reward unit not yet
// shown, so each listed entry appears at most once. This only clears the pending flag; the ids in
// m_battleResult stay, and the player's reward does not depend on what was shown.
uint16_t CBattleCalculatorForPVE::GetRewardUnitPopup(uint8_t side) {
  if (side == kPlayerSide || m_subKind == kNoRewardPopupSubKind) return 0;
  // Drawn before looking for a pending unit, so the draw is spent even when none is left.
  if (m_generator.GetValue(0, 2) == 0) return 0;
  for (int i = 0; i < _sBattleResult::kMaxRewardUnits; ++i) {
    if (!m_rewardUnitPending[i]) continue;
    m_rewardUnitPending[i] = false;
    return m_battleResult.RewardUnitIds[i];
  }
  return 0;
}

// Called from SelectBattleCommandByAI. For the enemy, a slot last used in phase 4 is refused in
// phase 5. In a target-unit mission an objective unit below 40 percent is then repaired whatever
// go says; otherwise the base rules decide.
int CBattleCalculatorForPVE::SelectBattleCommandRestore(_sUserCommand* command, uint8_t slot,
                                                        bool go) {
  if (m_currentAttacker && m_currentAttacker->Side() == kEnemySide) {
    const _sBattleActionPoints& enemy = m_bap[kEnemySide];
    if (enemy.LastCommandSlot == slot && enemy.LastCommandPhase + 1 == m_phase) return 0;
    if (m_mission && m_mission->objectiveKind == eMissionObjective_TargetUnit) {
      const uint8_t objective = uint8_t(m_mission->objectiveValue - 1);
      const CBattleUnitRevision* unit = GetUnit(kEnemySide, objective);
      if (unit && DurabilityPercent(*unit) < kObjectiveRepairPercent) {
        WriteBattleCommand(command, kEnemySide, slot, kEnemySide, objective);
        return 1;
      }
    }
  }
  return CBattleCalculator::SelectBattleCommandRestore(command, slot, go);
}

void CBattleCalculatorForPVE::InitReward(bool firstClear) {
  std::fill(std::begin(m_rewardUnitPending), std::end(m_rewardUnitPending), false);
  _sBattleResult& result = m_battleResult;
  // Cleared before the mission test, so a battle without a mission keeps only its two ids and no
  // reward left from earlier.
  result = _sBattleResult{};
  result.CampaignId = m_campaignId;
  result.MissionId = m_missionId;
  if (!m_mission) return;
  const _sMission_Data& mission = *m_mission;
  result.Resources =
      ApplyRate(firstClear ? mission.firstCredits : mission.repeatCredits, m_rewardRate);
  // Kept without the experience rate, which CalcExp applies later.
  m_missionExperience = firstClear ? mission.firstExperience : mission.repeatExperience;
  result.Experience = m_missionExperience;
  result.RP = firstClear ? mission.firstRP : mission.repeatRP;
  result.VP = uint16_t(firstClear ? mission.firstVP : mission.repeatVP);
  result.Tickets = firstClear ? mission.firstTickets : mission.repeatTickets;
  result.Gold = firstClear ? mission.firstGold : mission.repeatGold;

  int listed = 0;
  const auto list = [&](uint16_t unitId) {
    // An id of 0 and units beyond the result's capacity are dropped, so listed never runs past
    // either array.
    if (unitId == 0 || listed >= _sBattleResult::kMaxRewardUnits) return;
    result.RewardUnitIds[listed] = unitId;
    m_rewardUnitPending[listed] = true;
    ++listed;
  };
  if (firstClear) {
    std::copy(std::begin(mission.firstItems), std::end(mission.firstItems), result.Items);
    for (int i = 0; i < _sBattleResult::kMaxRewardUnits; ++i) list(mission.firstRewardUnits[i]);
  } else {
    for (int i = 0; i < _sBattleResult::kItemRewards; ++i) {
      const _sMissionItemReward& item = mission.repeatItems[i];
      if (item.quantity == 0) continue;
      // A repeat clear gives a random part of the quantity, at least 30 percent rounded down and
      // never below 1. A quantity of 5 gives 1.5, cut to 1, and a quantity of 2 gives 0.6, raised
      // from 0 to 1.
      const uint32_t least =
          std::max<uint32_t>(1, TruncToU32(float(item.quantity) * kRepeatItemMinimumShare));
      result.Items[i] = {item.kind, item.id, item.detail,
                         uint8_t(m_generator.GetValue(least, item.quantity + 1u))};
    }
  }
  // Units already listed count against the draws: with one first-clear unit and randomUnitDraws at
  // 3, two draws remain. A draw that yields 0 is used up without filling a place.
  for (int draw = listed; draw < mission.randomUnitDraws; ++draw) list(PickRewardUnit());
  result.RewardUnitCount = uint8_t(listed);
}

// Walks the running sum of the weights. With weights 3000 and 2000, draws up to 3000 take the
// first unit, 3001 to 5000 the second, and higher ones none.
uint16_t CBattleCalculatorForPVE::PickRewardUnit() {
  if (!m_mission) return 0;
  const uint32_t draw = m_generator.GetValue(0, 10000);
  uint32_t sum = 0;
  for (const _sMissionRandomUnit& unit : m_mission->randomUnits) {
    sum += unit.weight;
    if (draw <= sum) return unit.unitId;
  }
  return 0;
}

void CBattleCalculatorForPVE::CalcReward() {
  CalcBluePrint();
  CalcExp();
}

void CBattleCalculatorForPVE::CalcBluePrint() {
  if (!m_friendPresent) return;
  // Drawn before the table is checked, so later draws do not depend on whether the table is
  // loaded.
  const uint32_t draw = m_generator.GetValue(10000);
  const auto* corps = m_loader ? static_cast<const _sSignalCorpsData*>(
                                     m_loader->GetDataDeposit().GetData(0, eDataType_SignalCorps))
                               : nullptr;
  if (!corps) return;
  const std::size_t level = std::size_t(std::clamp<int>(m_statusLevel, 1, kStatusLevels));
  // The rows lie one after another, nine 16-bit values each, so level 3 starts 36 bytes into
  // blueprintThresholds. Top status has a row of its own and ignores the level.
  const std::size_t row = m_topStatus ? offsetof(_sSignalCorpsData, topStatusThresholds)
                                      : offsetof(_sSignalCorpsData, blueprintThresholds) +
                                            (level - 1) * sizeof(uint16_t) * kBluePrintThresholds;
  for (int i = 0; i < kBluePrintThresholds; ++i) {
    // The first threshold above the draw decides: with 4000 and 7000 in front, a draw of 5000
    // gives 1 blueprint. If none is above it, the result is left as it was.
    if (draw < ReadRecordField<uint16_t>(corps, row + sizeof(uint16_t) * i)) {
      m_battleResult.BluePrints = uint8_t(i);
      return;
    }
  }
}

void CBattleCalculatorForPVE::CalcExp() {
  // Without attack records the mission's experience stays as InitReward set it, with no rate
  // applied.
  if (m_attackRecords.empty()) return;
  const uint32_t base = ApplyRate(m_missionExperience, m_expRate);
  _sUnitExperienceShares shares = ShareUnitExperience(m_attackRecords, m_totalDamage, base, 1.0f);
  m_battleResult.UnitExp = std::move(shares.Units);
  // Added in 64 bits and then clamped, so a large bonus cannot wrap the 16-bit VP.
  m_battleResult.VP = ClampToU16(int64_t(m_battleResult.VP) + shares.FullyLevelledBonus);
  // Replaces the mission's figure with a tenth of base plus shares: 500 and 1500 give 200.
  m_battleResult.Experience =
      uint32_t(std::min<uint64_t>((base + shares.ShareSum) / 10, UINT32_MAX));
}
