/*
 * Runs a battle in stages, each with its own enemy placements, enemy command schedule and score
 * counter, all picked by m_stage. Damage and destroyed units feed the current counter, and the
 * mission check compares it with the stage's condition. A cleared stage moves m_stage on and
 * reloads commands and placements at once, but the grid changes only at the next enemy
 * realignment, which m_stageCleared tells to sweep out the old units first. Scheduled enemy
 * commands are warned of and used after each phase start.
 */
#include "battle/BattleCalculatorForJointOperation.h"

#include <algorithm>

#include "battle/EnemyPlacement.h"
#include "data/DataFileLoader.h"

namespace {

constexpr uint8_t kCommandWarning = 3;
constexpr uint32_t kPointsPerDamageUnit = 1000;

}  // namespace

// False means that no operation record was found; the rest of the set-up has still run, with no
// enemy placements loaded from it. The stage placements and the reinforcement total must be set
// before AIUnitRealignmentStep, which deploys from both.
bool CBattleCalculatorForJointOperation::InitCalculator(const CDataFileLoader* loader,
                                                        const _sJointOperationBattleInfo& info) {
  CBattleCalculator::InitCalculator(loader, info.BattleMode, info.SubKind, info.Seed, 10000, 10000,
                                    info.PlayerLevel, info.LevelCap, info.Support);
  m_operationId = info.JointOperationId;
  m_operation = loader ? static_cast<const _sJointOperation_Data*>(loader->GetDataDeposit().GetData(
                             info.JointOperationId, eDataType_JointOperation))
                       : nullptr;
  // Cleared before the first realignment, so the opening enemies deploy without the sweep and
  // completion nodes of a stage change.
  m_stageCleared = false;
  std::fill(std::begin(m_stageCounts), std::end(m_stageCounts), _sJointOperationStageCount{});
  if (m_operation) {
    m_missionByte = m_operation->battleValue;
    m_newUnitAllowance = m_operation->deployableNewUnits;
    m_enemyReinforcements = m_operation->enemyUnitCount;
    LoadStagePlacements();
  }
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    GenerateUnitRevision(kPlayerSide, slot, info.Deck[slot], info.LevelCap, false, true);
  }
  AIUnitRealignmentStep();
  ApplyNationalBonus(kPlayerSide);
  ClearOOBUnitRevisionMap();
  ClearCurrentAttack();
  FirstContactSceneDirecting();
  CreateBattleCommandRevisionDataForJOPS();
  return m_operation != nullptr;
}

const _sJointOperationStageCount* CBattleCalculatorForJointOperation::StageCount(
    uint8_t stage) const {
  return stage < kStageCount ? &m_stageCounts[stage] : nullptr;
}

_sJointOperationStageCount* CBattleCalculatorForJointOperation::CurrentStageCount() {
  return m_stage < kStageCount ? &m_stageCounts[m_stage] : nullptr;
}

void CBattleCalculatorForJointOperation::LoadStagePlacements() {
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    m_reinforcementsPerSlot[slot] = m_operation->EnemyPlacementCount(m_stage, slot);
  }
}

// The guard returns before the pick, so an exhausted slot takes nothing from the generator and the
// order of draws stays reproducible.
std::optional<_sJointOperation_AIUnit_Deploy_Data>
CBattleCalculatorForJointOperation::PickAIUnitForDeployForJOPS(uint8_t side, uint8_t slot) {
  if (!m_operation || side != kEnemySide || slot >= kSlotCount || m_stage >= kStageCount ||
      m_reinforcementsPerSlot[slot] == 0) {
    return std::nullopt;
  }
  const std::optional<unsigned> index = PickEnemyPlacement(
      m_generator, m_operation->EnemyRandomPick(m_stage, slot) != 0,
      m_operation->EnemyPlacementCount(m_stage, slot), m_reinforcementsPerSlot[slot],
      [this, slot](unsigned i) {
        const _sJointOperation_AIUnit_Deploy_Data placement =
            m_operation->EnemyPlacement(m_stage, slot, i);
        return std::pair<uint16_t, uint16_t>(placement.unitId, placement.pickWeight);
      });
  std::optional<_sJointOperation_AIUnit_Deploy_Data> placement;
  if (index) placement = m_operation->EnemyPlacement(m_stage, slot, *index);
  const bool withUnit = placement && placement->unitId != 0;
  // Counted even when the placement holds no unit (unitId 0): such a placement uses up one of the
  // slot's placements but leaves the total of reinforcements alone.
  CountEnemyPlacement(slot, withUnit);
  return withUnit ? placement : std::nullopt;
}

CBattleUnitRevision* CBattleCalculatorForJointOperation::GenerateUnitRevision(uint8_t side,
                                                                              uint8_t slot) {
  const std::optional<_sJointOperation_AIUnit_Deploy_Data> placement =
      PickAIUnitForDeployForJOPS(side, slot);
  return placement ? PlaceComputerUnit(side, slot, *placement) : nullptr;
}

void CBattleCalculatorForJointOperation::AIUnitRealignmentStep() {
  if (!m_operation || m_enemyReinforcements == 0) return;
  const bool stageChanged = m_stageCleared;
  if (stageChanged) {
    auto realignment = MakeActionNode(eBattleAction_Realignment, kEnemySide, 0);
    for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
      const CBattleUnitRevision* unit = GetUnit(kEnemySide, slot);
      // Objective units stay on the grid through a stage change, so their slots are not refilled
      // by the deployment below.
      if (!unit || unit->ObjectiveUnit() != 0) continue;
      realignment->SetU8(4 + slot, 1);
      // The returned owner is dropped here, which deletes the unit; the pointer must not be used
      // after this. Bytes 4 to 12 of the node flag the emptied slots.
      TakeUnit(kEnemySide, slot);
    }
    // Goes out ahead of the deploy nodes, so that the manager empties the slots before new units
    // arrive in them.
    PutAction(std::move(realignment));
  }
  DeployEnemyReinforcements();
  if (stageChanged) {
    PutAction(MakeActionNode(eBattleAction_DeployComplete, kEnemySide, 0));
    m_stageCleared = false;
  }
}

// Not a plain query: clearing a stage advances the battle to the next one and still returns 2.
// Reaching the phase limit returns 0, a win for the player, whatever the stage counters say.
int CBattleCalculatorForJointOperation::CheckMissionComplete() {
  if (!m_operation) return 2;
  if (m_phase >= m_operation->phaseLimit) return 0;
  const _sJointOperationStageCount* count = CurrentStageCount();
  if (!count || !IsJointOperationStageCleared(m_operation->stageConditions[m_stage], *count)) {
    return 2;
  }
  // Every stage cleared: nothing is left to fight for.
  if (m_stage + 1 >= kStageCount) return 0;
  // The index must move before the two loads, since both read m_stage. The last stage returns
  // above without moving it, so m_stage stays a valid index.
  m_stageCleared = true;
  ++m_stage;
  CreateBattleCommandRevisionDataForJOPS();
  LoadStagePlacements();
  return 2;
}

// Only objective units score by damage. With 2500 damage and a rate of 30, 2500 * 30 / 1000 adds
// 75 points; the remainder of each hit is lost. The product is taken in 64 bits and the sum stops
// at UINT32_MAX.
void CBattleCalculatorForJointOperation::AfterDmgProcess(CBattleUnitRevision* unit,
                                                         uint32_t damage) {
  _sJointOperationStageCount* count = CurrentStageCount();
  if (!unit || !count || unit->ObjectiveUnit() == 0) return;
  const uint64_t points = uint64_t(damage) * unit->PointsPerDamage() / kPointsPerDamageUnit;
  count->Points = uint32_t(std::min<uint64_t>(count->Points + points, UINT32_MAX));
}

// The unit is scored before the base call, because it may no longer exist afterwards. Here any
// unit counts, objective or not, and the rate is added undivided: a rate of 30 gives 30 points, as
// much as 1000 damage to an objective unit.
int CBattleCalculatorForJointOperation::DestroyUnitProcess(uint8_t side, uint8_t slot) {
  const CBattleUnitRevision* unit = GetUnit(side, slot);
  _sJointOperationStageCount* count = CurrentStageCount();
  if (unit && count) {
    if (count->UnitsDestroyed != UINT8_MAX) ++count->UnitsDestroyed;
    count->Points =
        uint32_t(std::min<uint64_t>(uint64_t(count->Points) + unit->PointsPerDamage(), UINT32_MAX));
  }
  return CBattleCalculator::DestroyUnitProcess(side, slot);
}

// Commands and trigger phases are wiped before the guard, so nothing of the previous stage's
// schedule survives even when there is no new one to load.
void CBattleCalculatorForJointOperation::CreateBattleCommandRevisionDataForJOPS() {
  for (_sBattleCommandRevision& command : m_commands[kEnemySide]) command = {};
  std::fill(std::begin(m_commandTriggerPhases), std::end(m_commandTriggerPhases), 0);
  if (!m_operation || m_stage >= kStageCount || !m_loader) return;
  for (int i = 0; i < kEnemyCommands; ++i) {
    const _sJointOperationEnemyCommand scheduled = m_operation->EnemyCommand(m_stage, i);
    m_commands[kEnemySide][i] =
        BuildBattleCommandRevision(*m_loader, scheduled.commandLevel, scheduled.CommandSlot());
  }
}

// The schedule is tested against the phases elapsed before this one, as the counter rises only
// after the loop. It stops at 255 instead of wrapping, which would start the schedule over.
void CBattleCalculatorForJointOperation::AfterPhaseStart() {
  _sJointOperationStageCount* count = CurrentStageCount();
  if (!m_operation || !count) return;
  for (int i = 0; i < kEnemyCommands; ++i) {
    const _sBattleCommandRevision& command = m_commands[kEnemySide][i];
    if (command.IsEmpty()) continue;
    const eJointOperationCommandStep step = JointOperationCommandStep(
        m_operation->EnemyCommand(m_stage, i), count->PhasesElapsed, m_commandTriggerPhases[i]);
    if (step == eJointOperationCommandStep::Warn) {
      auto warning = MakeActionNode(eBattleAction_Directing, 0, 0);
      warning->SetU8(4, kCommandWarning);
      warning->SetU8(5, command.Group);
      warning->SetU8(6, command.Number);
      PutAction(std::move(warning));
    } else if (step == eJointOperationCommandStep::EndWarningAndUse) {
      // The warning is closed before the command is applied, so its end precedes the nodes of the
      // effect.
      auto end = MakeActionNode(eBattleAction_CommandWarningEnd, 0, 0);
      end->SetU8(4, kCommandWarning);
      PutAction(std::move(end));
      UseBattleCommandByJOPS(i);
    } else if (step == eJointOperationCommandStep::Use) {
      UseBattleCommandByJOPS(i);
    }
  }
  if (count->PhasesElapsed != UINT8_MAX) ++count->PhasesElapsed;
}

// Gives up silently, with no command selected, when the command is empty, reaches no unit or finds
// no target. Commands aimed at no unit skip the reach test, which would otherwise always reject
// them for want of units.
void CBattleCalculatorForJointOperation::UseBattleCommandByJOPS(int index) {
  if (index < 0 || index >= kEnemyCommands) return;
  const _sBattleCommandRevision& command = m_commands[kEnemySide][index];
  m_selectedCommandSlot = kNoCommandSlot;
  if (command.IsEmpty()) return;
  if (command.TargetSide != eCommandTarget_NoUnit &&
      BattleCommandReach(kEnemySide, command).empty()) {
    return;
  }
  uint8_t targetSide = command.AimedSide(kEnemySide);
  uint8_t target = kNoSlot;
  // The first effect alone decides the targeting. Repairs and cleansings override the aimed side
  // with the enemy's own, whichever side the command names.
  switch (command.Effects[0].type) {
    case eCommandEffect_Repair:
      targetSide = kEnemySide;
      target = FindWeakestUnit(kEnemySide, nullptr);
      break;
    case eCommandEffect_Cleanse:
      targetSide = kEnemySide;
      target = FindMostDebuffedUnit(kEnemySide);
      break;
    default:
      target = FindCommandTarget(targetSide, command, 0);
      break;
  }
  if (target == kNoSlot) return;
  // SelectBattleCommandTarget applies whatever slot is selected, so the selection has to be made
  // just before it.
  m_selectedCommandSlot = uint8_t(index);
  SelectBattleCommandTarget(kEnemySide, targetSide, target);
}
