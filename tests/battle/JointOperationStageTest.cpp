#include <gtest/gtest.h>

#include <vector>

#include "battle/JointOperationStage.h"

namespace {

TEST(JointOperationStageTest, ConditionsByTheAllAndTheAnyRule) {
  const struct {
    _sJointOperationStageCondition condition;  // all, phases, destroyed, -, points
    _sJointOperationStageCount count;          // points, destroyed, phases
    bool cleared;
  } cases[] = {
      {{0, 2, 0, 0, 0}, {0, 0, 1}, false},      {{0, 2, 0, 0, 0}, {0, 0, 2}, true},
      {{0, 0, 0, 0, 0}, {999, 99, 99}, false},  // no condition is never met under "any"
      {{1, 0, 0, 0, 0}, {0, 0, 0}, true},       // ... and always met under "all"
      {{1, 2, 3, 0, 0}, {0, 3, 1}, false},      {{1, 2, 3, 0, 0}, {0, 3, 2}, true},
      {{0, 5, 3, 0, 1000}, {1000, 0, 0}, true}, {{1, 5, 3, 0, 1000}, {1000, 3, 4}, false},
      {{2, 0, 1, 0, 0}, {0, 1, 0}, true},  // a rule byte other than 1 is "any"
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(IsJointOperationStageCleared(cases[i].condition, cases[i].count), cases[i].cleared)
        << "case " << i;
  }
}

using Step = eJointOperationCommandStep;

std::vector<Step> Schedule(uint8_t firstPhase, uint8_t lead, uint8_t interval, int phases) {
  _sJointOperationEnemyCommand command{};
  command.firstPhase = firstPhase;
  command.warningLead = lead;
  command.repeatInterval = interval;
  uint8_t last = 0;
  std::vector<Step> steps;
  for (int p = 0; p < phases; ++p) steps.push_back(JointOperationCommandStep(command, p, last));
  return steps;
}

TEST(JointOperationStageTest, WarnedCommandFollowsItsWarningAndRepeats) {
  EXPECT_EQ(Schedule(0, 1, 3, 7),
            (std::vector<Step>{Step::Warn, Step::EndWarningAndUse, Step::None, Step::Warn,
                               Step::EndWarningAndUse, Step::None, Step::Warn}));
}

TEST(JointOperationStageTest, UnwarnedCommandIsUsedOnItsPhases) {
  EXPECT_EQ(Schedule(1, 0, 2, 6), (std::vector<Step>{Step::None, Step::Use, Step::None, Step::Use,
                                                     Step::None, Step::Use}));
}

TEST(JointOperationStageTest, RepeatCountsFromTheStageStartBeforeTheFirstPhase) {
  // The last trigger starts at stage phase 0, so the interval can fire before the first phase.
  EXPECT_EQ(Schedule(5, 0, 3, 7), (std::vector<Step>{Step::None, Step::None, Step::None, Step::Use,
                                                     Step::None, Step::Use, Step::None}));
}

}  // namespace
