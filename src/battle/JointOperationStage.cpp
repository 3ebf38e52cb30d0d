/*
 * Judges a stage's goals and steps its scheduled enemy commands from the arguments alone. The one
 * thing remembered between phases is lastTrigger, which the caller keeps for each command and
 * passes in again.
 */
#include "battle/JointOperationStage.h"

bool IsJointOperationStageCleared(const _sJointOperationStageCondition& condition,
                                  const _sJointOperationStageCount& count) {
  const bool all = condition.allRequired == 1;
  const auto met = [all](uint32_t value, uint32_t target) {
    // A target of 0 becomes the neutral value of the rule: true when joined by "and", false when
    // joined by "or". With targets 3, 0 and 0 and all required, three phases are enough.
    return target == 0 ? all : value >= target;
  };
  const bool phases = met(count.PhasesElapsed, condition.phasesToSurvive);
  const bool destroyed = met(count.UnitsDestroyed, condition.unitsToDestroy);
  const bool points = met(count.Points, condition.points);
  return all ? phases && destroyed && points : phases || destroyed || points;
}

eJointOperationCommandStep JointOperationCommandStep(const _sJointOperationEnemyCommand& command,
                                                     int stagePhase, uint8_t& lastTrigger) {
  // With first phase 2, interval 3 and lead 1, the command triggers at 2 and warns, is used at 3,
  // and triggers again at 5.
  const bool triggered =
      stagePhase == command.firstPhase || lastTrigger + command.repeatInterval == stagePhase;
  if (triggered) {
    lastTrigger = uint8_t(stagePhase);
    return command.warningLead != 0 ? eJointOperationCommandStep::Warn
                                    : eJointOperationCommandStep::Use;
  }
  if (lastTrigger + command.warningLead == stagePhase && stagePhase > command.firstPhase) {
    return eJointOperationCommandStep::EndWarningAndUse;
  }
  return eJointOperationCommandStep::None;
}
