/*
 * Drives the joint operation calculator through its stages: clearing one, bringing in the next
 * one's enemies, counting points and losses, running scheduled enemy commands and ending the
 * mission. Each test shapes an operation, writes it with a few unit, buff and command records into
 * the loader through Load, and then either plays quiet phases or calls a single step through the
 * probe. Since no unit ever fires, changes in durability, points and nodes come from the rule
 * under test. Load has to come after the last change to the operation, as it turns the values into
 * table records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattleRunnerProbe.h"
#include "battle/BattleCalculatorForJointOperation.h"
#include "devserver/BattleRunner.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_runner::NodeSlots;
using battle_test::DBUnit;

constexpr uint16_t kSpec = 1;  // never fires

// Makes the protected steps callable from the tests, so a rule can be checked without playing a
// battle up to it.
class JointOperationProbe : public ProbeOf<CBattleCalculatorForJointOperation> {
 public:
  using CBattleCalculatorForJointOperation::AfterDmgProcess;
  using CBattleCalculatorForJointOperation::CheckMissionComplete;
  using CBattleCalculatorForJointOperation::CreateBattleCommandRevisionData;
  using CBattleCalculatorForJointOperation::DestroyUnitProcess;

  // Jumps straight to a stage; the enemies on the field stay as they are.
  void SetStage(uint8_t stage) { m_stage = stage; }
  // The next phase (the first contact first) without any shot, and its nodes.
  std::vector<_sBattleActionNode> QuietPhase() {
    // Phase 0 means that the battle has not begun, and the first contact takes the place of an
    // ordinary phase start. So the first call plays phase 1, and each later call one phase more.
    if (Phase() == 0) {
      FirstContactOOB(nullptr, kNoAttackerSlot, {});
    } else {
      StartPhaseOOB(nullptr);
    }
    RunPhase();
    return TakeNodes();
  }
};

// Stage 0: survive two phases; an ordinary enemy in slot 0 and an objective in slot 1 (900
// points per 1000 damage). Stage 1: new enemies in slots 0 and 2.
JointOperationValues Operation() {
  // The level tells the enemies of the stages apart: 3 in slot 0 at first, then 7 in the same slot
  // and 8 in slot 2.
  JointOperationValues op;
  op.phaseLimit = 10;
  op.enemyUnitCount = 20;
  op.stages[0].phases = 2;
  op.stages[0].enemies[0] = {false, {{.unitId = kSpec, .level = 3}}};
  op.stages[0].enemies[1] = {false, {{.unitId = kSpec, .objective = 1, .points = 900}}};
  op.stages[1].enemies[0] = {false, {{.unitId = kSpec, .level = 7}}};
  op.stages[1].enemies[2] = {false, {{.unitId = kSpec, .level = 8}}};
  op.stages[1].points = 1;
  return op;
}

class JointOperationTest : public ::testing::Test {
 protected:
  void Load(const JointOperationValues& op) {
    KindTables tables;
    // The interval is far longer than a test lasts, which keeps the units from shooting.
    tables.Spec({.id = kSpec, .fireInterval = 1000000});
    tables.Buff({.kind = 2, .level = 1});
    tables.Buff({.kind = 7, .level = 1});
    // Minimum and maximum are equal, so the strike does not depend on a damage roll between them.
    tables.Command({.group = 0,
                    .number = 2,
                    .bapCost = 50,
                    .area = 5,
                    .effect1 = HitEffect({.minimum = 10, .maximum = 10})});
    tables.Command(
        {.group = 1, .number = 1, .bapCost = 5, .area = 5, .effect1 = BuffEffect(7, 1, 10000)});
    tables.Add(kJointOperationTable, JointOperationRecord(op));
    ASSERT_TRUE(tables.LoadInto(loader));
    ASSERT_TRUE(battle.InitCalculator(&loader, {.Seed = 9, .Deck = {&player}}));
  }

  CDataFileLoader loader;
  JointOperationProbe battle;
  const _sDBUnitInfo player = DBUnit(1, kSpec);
};

TEST_F(JointOperationTest, ClearedStageBringsTheNextStagesEnemies) {
  Load(Operation());
  // Of the 20 enemy units two are on the field from the start, which leaves 18.
  EXPECT_EQ(battle.EnemyReinforcements(), 18);
  battle.QuietPhase();
  EXPECT_EQ(battle.Stage(), 0);
  battle.QuietPhase();
  EXPECT_EQ(battle.Stage(), 1) << "cleared at the end of its second phase";
  EXPECT_EQ(battle.StageCount(0)->PhasesElapsed, 2);

  // Only starts the phase and does not run it, so the nodes end with the arrival of the new stage.
  battle.StartPhaseOOB(nullptr);
  const auto nodes = battle.TakeNodes();
  std::vector<uint8_t> types = NodeTypes(nodes);
  // Gives the index of the first realignment node, or the node count if there is none; the
  // assertion below keeps that case from indexing past the end.
  const auto realignment =
      std::find(types.begin(), types.end(), uint8_t(eBattleAction_Realignment)) - types.begin();
  ASSERT_LT(std::size_t(realignment), nodes.size());
  EXPECT_EQ(nodes[realignment].Side(), 1);
  // One byte per slot from offset 4. Only slot 0 is marked: slot 1 keeps its objective and slot 2
  // was empty before.
  EXPECT_EQ(NodeSlots(nodes[realignment], 4), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(types.begin() + realignment, types.end()),
            (std::vector<uint8_t>{6, 3, 3, 4}));
  EXPECT_EQ(nodes.back().Side(), 1);
  EXPECT_EQ(battle.GetUnit(1, 0)->Level(), 7);
  EXPECT_EQ(battle.GetUnit(1, 1)->ObjectiveUnit(), 1) << "the objective stays";
  EXPECT_EQ(battle.GetUnit(1, 2)->Level(), 8);
  // Two units came in, 18 - 2 = 16; the objective that stayed is not counted again.
  EXPECT_EQ(battle.EnemyReinforcements(), 16);
}

TEST_F(JointOperationTest, PointsComeFromObjectiveDamageAndEveryDestroyedUnit) {
  Load(Operation());
  // The same damage goes to the objective, an ordinary enemy and a player's unit, so a wrong share
  // would show in the sum.
  battle.AfterDmgProcess(battle.GetUnit(1, 1), 2500);
  battle.AfterDmgProcess(battle.GetUnit(1, 0), 2500);
  battle.AfterDmgProcess(battle.GetUnit(0, 0), 2500);
  EXPECT_EQ(battle.StageCount(0)->Points, 2250u) << "2500 × 900 / 1000, objective only";
  battle.DestroyUnitProcess(0, 0);
  battle.DestroyUnitProcess(1, 1);
  EXPECT_EQ(battle.StageCount(0)->UnitsDestroyed, 2) << "either side";
  // Of the two units destroyed only the objective carries points, and it adds its 900 once: 2250 +
  // 900 = 3150.
  EXPECT_EQ(battle.StageCount(0)->Points, 2250u + 900u);
  EXPECT_EQ(battle.StageCount(1)->Points, 0u);
}

TEST_F(JointOperationTest, ScheduledCommandWarnsThenStrikes) {
  JointOperationValues op = Operation();
  op.stages[0].phases = 0;  // never cleared
  op.stages[0].commands[0] = {
      .firstPhase = 0, .warningLead = 1, .interval = 3, .slot = CommandSlot(0, 2)};
  Load(op);
  // What each phase start shows before its first turn: warning, end of warning and use. The
  // command costs 50 of the enemy's 5 points a phase.
  const std::vector<std::vector<uint8_t>> expected = {{19, 25}, {19, 26, 9, 13, 10}, {19},
                                                      {19, 25}, {19, 26, 9, 13, 10}, {19}};
  // Income comes before the cost. In the second phase 5 + 5 - 50 stops at 0; then the points grow
  // to 5 and 10, and in the fifth phase 10 + 5 - 50 stops at 0 again. A shortage does not hold the
  // command back.
  const uint16_t points[] = {5, 0, 5, 10, 0, 5};
  for (std::size_t phase = 0; phase < expected.size(); ++phase) {
    const auto nodes = battle.QuietPhase();
    std::vector<uint8_t> types = NodeTypes(nodes);
    // Cuts out the nodes from the phase start (19) up to the first turn (21), leaving out what the
    // first contact plays before it.
    const auto start = std::find(types.begin(), types.end(), uint8_t(19));
    const auto turn = std::find(start, types.end(), uint8_t(21));
    EXPECT_EQ(std::vector<uint8_t>(start, turn), expected[phase]) << "stage phase " << phase;
    if (expected[phase].size() > 1 && expected[phase][1] == 25) {
      // types and nodes run in parallel, so the position found in one is valid in the other; the
      // warning directly follows the phase start.
      const _sBattleActionNode& warning = nodes[std::size_t(start - types.begin()) + 1];
      EXPECT_EQ(warning.U8(4), 3);
      EXPECT_EQ(warning.U8(5), 0);
      EXPECT_EQ(warning.U8(6), 2);
    }
    EXPECT_EQ(battle.GetBAP(1), points[phase]) << "never below zero";
  }
  // No unit shoots, so the missing durability comes from the command.
  EXPECT_LT(battle.GetUnit(0, 0)->Current().Durability,
            battle.GetUnit(0, 0)->Current().MaxDurability);
}

TEST_F(JointOperationTest, PhaseLimitOrTheLastStageWins) {
  JointOperationValues op = Operation();
  // A stage without conditions is never met under the any-rule, so stage 0 cannot end the mission
  // and the first two checks see the phase limit alone.
  op.stages[0].phases = 0;
  op.stages[2].allRequired = 1;  // no condition: met under the all-rule
  Load(op);
  battle.SetPhase(9);
  EXPECT_EQ(battle.CheckMissionComplete(), 2);
  battle.SetPhase(10);
  EXPECT_EQ(battle.CheckMissionComplete(), 0) << "the phase limit, whatever the stage";
  // Phase 4 is below the limit of 10, so the win that follows can come only from the stage.
  battle.SetPhase(4);
  battle.SetStage(2);
  EXPECT_EQ(battle.CheckMissionComplete(), 0) << "every stage cleared";
  EXPECT_EQ(battle.Stage(), 2) << "never past the last stage";
}

TEST_F(JointOperationTest, ObjectiveUnitsAreNeverDebuffed) {
  Load(Operation());
  // The command has to be given to the side before its slot can be selected, and the slot selected
  // before the target.
  battle.CreateBattleCommandRevisionData(0, 1, CommandList({CommandSlot(1, 1)}));
  battle.SelectCommandSlot(0);
  battle.SelectBattleCommandTarget(0, 1, 4);
  EXPECT_TRUE(battle.GetUnit(1, 0)->IsAppliedBuff(7));
  EXPECT_FALSE(battle.GetUnit(1, 1)->IsAppliedBuff(7));
  const auto nodes = battle.TakeNodes();
  ASSERT_EQ(NodeTypes(std::vector<_sBattleActionNode>(nodes.end() - 3, nodes.end())),
            (std::vector<uint8_t>{9, 15, 10}));
  // The list from offset 6 names the units the buff reached: slot 0 is in it, the objective in
  // slot 1 is not.
  EXPECT_EQ(NodeSlots(nodes[nodes.size() - 2], 6), (std::vector<uint8_t>{0}));
}

TEST_F(JointOperationTest, MissingOperationLeavesOnlyThePlayersDeck) {
  // Load is not called in this test, so the loader holds no operation with any id.
  JointOperationProbe other;
  EXPECT_FALSE(other.InitCalculator(&loader, {.Deck = {&player}, .JointOperationId = 5}));
  EXPECT_EQ(other.GetUnit(1, 0), nullptr);
  EXPECT_EQ(other.CheckMissionComplete(), 2);
}

}  // namespace
