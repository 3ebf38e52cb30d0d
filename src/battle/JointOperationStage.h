#pragma once

#include <cstdint>

#include "data/tables/CampaignRecords.h"

// What the player has achieved in one stage of a joint operation.
struct _sJointOperationStageCount {
  uint32_t Points = 0;  // from damage to objective units and from destroyed units
  uint8_t UnitsDestroyed = 0;
  uint8_t PhasesElapsed = 0;
};

// Whether the stage's conditions hold: all of them or any one, as the stage asks. A condition
// with a target of 0 counts as met under the all-rule and as not met under the any-rule.
bool IsJointOperationStageCleared(const _sJointOperationStageCondition& condition,
                                  const _sJointOperationStageCount& count);

// What a scheduled enemy command does at the start of a stage phase.
enum class eJointOperationCommandStep : uint8_t {
  None,
  Warn,             // the warning directing; the command follows after its lead
  Use,              // used now, without a warning
  EndWarningAndUse  // the warning ends and the command is used
};

// The step of a command at stage phase p; lastTrigger is the stage phase at which it was last
// triggered and moves to p when it triggers again.
eJointOperationCommandStep JointOperationCommandStep(const _sJointOperationEnemyCommand& command,
                                                     int stagePhase, uint8_t& lastTrigger);
