#pragma once

#include <cstdint>
#include <optional>

#include "battle/BattleCalculator.h"
#include "battle/JointOperationStage.h"

struct _sJointOperation_Data;

// What a joint operation starts from.
struct _sJointOperationBattleInfo {
  uint8_t BattleMode = 2;
  uint8_t SubKind = 6;
  uint32_t Seed = 0;
  BattleDeck Deck{};
  _sCombatSupportInfo Support{};
  uint8_t PlayerLevel = 1;  // also the level of the player's battle commands
  uint8_t LevelCap = 0;
  uint16_t JointOperationId = 1;
};

// The calculator of joint operations: a long fight in up to three stages, each with its own
// enemy placements, two scheduled enemy battle commands and clearing conditions (phases
// survived, units destroyed, points from damaging objective units). Clearing a stage brings the
// next stage's enemy; the operation is won at its phase limit or when its last stage is cleared.
class CBattleCalculatorForJointOperation : public CBattleCalculator {
 public:
  static constexpr uint8_t kStageCount = 3;
  static constexpr int kEnemyCommands = 2;

  using CBattleCalculator::GenerateUnitRevision;
  using CBattleCalculator::InitCalculator;
  // False when the operation is not in the tables; the battle then has only the player's deck.
  bool InitCalculator(const CDataFileLoader* loader, const _sJointOperationBattleInfo& info);

  const _sJointOperation_Data* JointOperation() const { return m_operation; }
  // Null for a stage past the last.
  const _sJointOperationStageCount* StageCount(uint8_t stage) const;

  // The placement of the current stage that an enemy slot's next unit comes from.
  virtual std::optional<_sJointOperation_AIUnit_Deploy_Data> PickAIUnitForDeployForJOPS(
      uint8_t side, uint8_t slot);

 protected:
  CBattleUnitRevision* GenerateUnitRevision(uint8_t side, uint8_t slot) override;
  // Runs the stage's scheduled enemy commands and counts the stage's phases.
  void AfterPhaseStart() override;
  int DestroyUnitProcess(uint8_t side, uint8_t slot) override;
  void AfterDmgProcess(CBattleUnitRevision* unit, uint32_t damage) override;
  // After a stage change the stage's enemies (objective units excepted) leave first.
  void AIUnitRealignmentStep() override;
  int CheckMissionComplete() override;

  // The enemy's two command slots from the current stage's commands.
  void CreateBattleCommandRevisionDataForJOPS();
  // Uses enemy command slot i at the target its kind of effect asks for, if any.
  void UseBattleCommandByJOPS(int command);

 private:
  _sJointOperationStageCount* CurrentStageCount();
  void LoadStagePlacements();

  uint16_t m_operationId = 0;
  const _sJointOperation_Data* m_operation = nullptr;
  bool m_stageCleared = false;
  _sJointOperationStageCount m_stageCounts[kStageCount];
  uint8_t m_commandTriggerPhases[kEnemyCommands] = {};
};
