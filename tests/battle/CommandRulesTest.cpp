/*
 * Plays battle commands against a full enemy grid and checks the reason codes, the points spent
 * and the action nodes produced. Selecting a command by its slot makes a node with the possible
 * targets; giving the target then pays the cost, carries the command out and uses up the choice
 * for that phase. Both steps need a current attacker and enough points, which the tests set first.
 * The replay tests send commands through a log instead, where one that breaks a rule is skipped
 * and the rest of the log still runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleRunnerProbe.h"
#include "devserver/BattleRunner.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_runner::NodeSlots;
using battle_test::DBUnit;

constexpr uint16_t kPlayerSpec = 1;  // type 0, fires every turn it may
constexpr uint16_t kTankSpec = 2;    // type 1, never fires
constexpr uint16_t kOtherSpec = 3;   // type 2, never fires

// Command slots of the player in these tests.
enum Slot : uint8_t { kStrike, kRepair, kFailingBuff, kQuickening };

// One player unit in the middle of side 0 faces nine units that never fire. The hits have equal
// minimum and maximum and the buff that gets played has a chance of 0, so no expected value
// depends on luck.
class CommandRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    battle_test::SpecValues player{.id = kPlayerSpec, .accuracy = 10000, .fireInterval = 0};
    player.durability = 100000;
    tables.Spec(player);
    battle_test::SpecValues tank{.id = kTankSpec, .unitType = 1, .fireInterval = 1000000};
    tank.durability = 50000;
    tables.Spec(tank);
    // A copy of the tank with another id and type. The enemy grid thus holds types 1 and 2 but no
    // type 4, the only type that the command of group 1, number 1 allows.
    battle_test::SpecValues other = tank;
    other.id = kOtherSpec;
    other.unitType = 2;
    tables.Spec(other);
    tables.Buff({.kind = 2, .level = 1});
    tables.Buff({.kind = 7, .level = 1});
    tables.Buff({.kind = 8, .level = 1});
    tables.Command({.group = 0,
                    .number = 0,
                    .bapCost = 20,
                    .area = 4,
                    .effect1 = HitEffect({.minimum = 100, .maximum = 100})});
    tables.Command({.group = 0,
                    .number = 1,
                    .bapCost = 10,
                    .targetSide = 1,
                    .effect1 = HitEffect({.type = 2, .minimum = 50, .maximum = 50})});
    tables.Command({.group = 1,
                    .number = 0,
                    .bapCost = 15,
                    .targetSide = 1,
                    .area = 5,
                    .effect1 = BuffEffect(2, 1, 0)});
    tables.Command({.group = 2,
                    .number = 1,
                    .bapCost = 5,
                    .targetSide = 2,
                    .effect1 = BapGainEffect(5000, 3)});
    tables.Command({.group = 1,
                    .number = 1,
                    .bapCost = 5,
                    .allowed = {0, 0, 0, 0, 1},
                    .effect1 = BuffEffect(7, 1, 10000)});
    tables.Command({.group = 2,
                    .number = 0,
                    .bapCost = 5,
                    .targetSide = 1,
                    .area = 5,
                    .effect1 = CleanseEffect()});
    ASSERT_TRUE(tables.LoadInto(loader));

    battle.Init(&loader, 7);
    attacker = battle.AddUnit(0, 4, DBUnit(1, kPlayerSpec));
    for (uint8_t slot = 0; slot < 9; ++slot) {
      battle.AddComputerUnit(1, slot, slot % 2 ? kOtherSpec : kTankSpec);
    }
    battle.TakeNodes();
    // The order must match the Slot enum, because the tests name a command by its place in this
    // list.
    Arm({CommandSlot(0, 0), CommandSlot(0, 1), CommandSlot(1, 0), CommandSlot(2, 1)});
  }

  // Gives side 0 a new set of commands. An empty entry still takes up its place, so the entries
  // after it keep their slot numbers.
  void Arm(const std::vector<_sBattleCommandSlotInfoList::Entry>& entries) {
    battle.CreateBattleCommandRevisionData(0, 1, CommandList(entries));
  }

  CDataFileLoader loader;
  KindProbe battle;
  CBattleUnitRevision* attacker = nullptr;
};

// Each row sets attacker, points and clock anew, so rows do not affect one another. They also fix
// which reason wins: a missing slot gives 2 even when no unit is acting, which on its own gives 1.
// For the strike's cost of 20, 19 points are too few.
TEST_F(CommandRulesTest, UsabilityReasonsInTheirOrder) {
  const struct {
    const char* state;
    bool acting;
    uint16_t bap;
    uint16_t clock;
    uint8_t slot;
    int reason;
  } cases[] = {
      {"usable", true, 50, 5, kStrike, 0},
      {"no such slot", true, 50, 5, 4, 2},
      {"no such slot before no attacker", false, 50, 5, 4, 2},
      {"no unit acting", false, 50, 5, kStrike, 1},
      {"too few points", true, 19, 5, kStrike, 3},
      {"gain rate still running", true, 50, 0, kQuickening, 6},
      {"gain rate over", true, 50, 1, kQuickening, 0},
  };
  for (const auto& c : cases) {
    battle.SetCurrentAttacker(c.acting ? attacker : nullptr);
    battle.Bap(0).Bap = c.bap;
    battle.SetBattleClock(c.clock);
    EXPECT_EQ(battle.IsUsableBattleCommand(c.slot), c.reason) << c.state;
  }
  battle.SetCurrentAttacker(attacker);
  Arm({{}, CommandSlot(1, 1)});
  EXPECT_EQ(battle.IsUsableBattleCommand(0), 2) << "empty slot";
  EXPECT_EQ(battle.IsUsableBattleCommand(1), 4) << "no enemy of an allowed type";
  // Asking whether a command is usable must not add nodes to the battle's output.
  EXPECT_TRUE(battle.TakeNodes().empty());
}

TEST_F(CommandRulesTest, SelectingTwiceDeselectsAndOneCommandPerPhase) {
  battle.SetCurrentAttacker(attacker);
  battle.Bap(0).Bap = 50;
  // The BAP-gain rule is left to the dashboard: selection does not test it.
  EXPECT_EQ(battle.SelectBattleCommand(kQuickening), 0);
  EXPECT_EQ(battle.SelectBattleCommand(kQuickening), 5);
  EXPECT_EQ(battle.GetBAP(0), 50);
  EXPECT_EQ(battle.SelectBattleCommand(kStrike), 0);
  const auto nodes = battle.TakeNodes();
  // The first selection of kQuickening and the selection of kStrike made one node each and the
  // deselection made none, so the strike's node is the second.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].Type(), eBattleAction_BattleCommandTargets);
  EXPECT_EQ(nodes[1].Side(), 0);
  EXPECT_EQ(nodes[1].Slot(), 4);
  EXPECT_EQ(nodes[1].U8(4), 1) << "aims at the other side";
  EXPECT_EQ(NodeSlots(nodes[1], 5), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

  // Points are paid when the target is given, not at selection: 50 - 20 leaves 30.
  battle.SelectBattleCommandTarget(0, 1, 0);
  EXPECT_EQ(battle.GetBAP(0), 30);
  EXPECT_EQ(battle.CommandUses(0), 1);
  EXPECT_EQ(battle.SelectBattleCommand(kRepair), 7);
  EXPECT_EQ(battle.IsUsableBattleCommand(4), 7) << "tested before anything else";
  battle.SetPhase(1);
  EXPECT_EQ(battle.SelectBattleCommand(kRepair), 0) << "a new phase";
}

// Area 4 around slot 0 has only slots 0, 3 and 1 on the grid, hence three hit nodes. Points equal
// to the cost are enough, and 20 - 20 leaves 0.
TEST_F(CommandRulesTest, CrossOnACornerStrikesThreeSlotsInItsOrder) {
  battle.SetCurrentAttacker(attacker);
  battle.Bap(0).Bap = 20;
  ASSERT_EQ(battle.SelectBattleCommand(kStrike), 0);
  battle.TakeNodes();
  battle.SelectBattleCommandTarget(0, 1, 0);
  const auto nodes = battle.TakeNodes();
  EXPECT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{9, 13, 13, 13, 10}));
  EXPECT_EQ(nodes[0].Side(), 0);
  EXPECT_EQ(nodes[0].U8(4), 0);
  EXPECT_EQ(nodes[0].U8(5), 0);
  const uint8_t struck[] = {0, 3, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nodes[1 + i].Side(), 1);
    EXPECT_EQ(nodes[1 + i].Slot(), struck[i]);
    EXPECT_EQ(nodes[1 + i].U32(8), 100u);
    EXPECT_EQ(nodes[1 + i].U8(12), 4) << "the hit look of command number 0";
  }
  EXPECT_EQ(battle.GetBAP(0), 0);
}

// With a chance of 0 the buff reaches neither unit, so no node stands between 9 and 10. The cost
// is due all the same: 40 - 15 is 25.
TEST_F(CommandRulesTest, FailingBuffStillCostsItsPointsAndPlaysItsCutScene) {
  battle.AddUnit(0, 0, DBUnit(2, kPlayerSpec));
  battle.SetCurrentAttacker(attacker);
  battle.Bap(0).Bap = 40;
  ASSERT_EQ(battle.SelectBattleCommand(kFailingBuff), 0);
  EXPECT_EQ(battle.TakeNodes().back().U8(4), 0) << "aims at the own side";
  battle.SelectBattleCommandTarget(0, 0, 4);
  EXPECT_EQ(NodeTypes(battle.TakeNodes()), (std::vector<uint8_t>{9, 10}));
  EXPECT_EQ(battle.GetBAP(0), 25);
  EXPECT_FALSE(attacker->IsAppliedBuff(2));
}

// The effect's 5000 adds half to the normal rate, 1 + 0.5 = 1.5, and 3 turns counted from clock 4
// end at turn 7. The rate then scales later gains, so 3 points count as 4.5.
TEST_F(CommandRulesTest, BapGainRaisesTheRateForItsTurns) {
  battle.SetCurrentAttacker(attacker);
  battle.Bap(0).Bap = 10;
  battle.SetBattleClock(4);
  ASSERT_EQ(battle.SelectBattleCommand(kQuickening), 0);
  battle.SelectBattleCommandTarget(0, 0, 4);
  EXPECT_FLOAT_EQ(battle.Bap(0).GainRate, 1.5f);
  EXPECT_EQ(battle.Bap(0).GainRateEndTurn, 7);
  battle.SetBAP(0, true, 3);
  EXPECT_EQ(battle.GetBAP(0), 9);  // 5 left + 4.5 truncated
}

// The area covers both units, but only the ally carries debuffs. One command removes both of them,
// while the attacker keeps its buff and its slot 4 stays out of the node.
TEST_F(CommandRulesTest, CleanseListsOnlyTheUnitsItCleansed) {
  Arm({CommandSlot(2, 0)});
  CBattleUnitRevision* ally = battle.AddUnit(0, 8, DBUnit(2, kPlayerSpec));
  ally->AttachBuff(7, 1, 0);
  ally->AttachBuff(8, 1, 0);
  attacker->AttachBuff(2, 1, 0);  // not a debuff
  battle.SetCurrentAttacker(attacker);
  battle.Bap(0).Bap = 5;
  ASSERT_EQ(battle.SelectBattleCommand(0), 0);
  battle.TakeNodes();
  battle.SelectBattleCommandTarget(0, 0, 4);
  const auto nodes = battle.TakeNodes();
  ASSERT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{9, 17, 10}));
  EXPECT_EQ(NodeSlots(nodes[1], 4), (std::vector<uint8_t>{8}));
  EXPECT_EQ(ally->GetDebuffCount(), 0);
  EXPECT_TRUE(attacker->IsAppliedBuff(2));
}

// The server's replay: commands of the log are checked like the player's own.
class CommandReplayTest : public CommandRulesTest {
 protected:
  // Plays the first phase from the log and returns its nodes.
  std::vector<_sBattleActionNode> Replay(const std::vector<_sUserCommand>& log) {
    // Has to come before RunPhase, since it hands over the commands that the log names by slot.
    // Points set before this call are kept, and the phase start adds 5 to them.
    battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, Commands());
    battle.RunPhase(log);
    return battle.TakeNodes();
  }
  static _sBattleCommandSlotInfoList Commands() {
    return CommandList({CommandSlot(0, 0), CommandSlot(0, 1)});
  }
  static std::size_t Count(const std::vector<_sBattleActionNode>& nodes, uint8_t type) {
    std::size_t count = 0;
    for (const auto& node : nodes) count += node.Type() == type;
    return count;
  }
  // The leading 1 marks a shot, a leading 2 a command. In a command the next numbers are the side
  // that gives it, the side and slot it aims at, and the command slot.
  static constexpr _sUserCommand kFire{1, 0, 1, 0, 0};
};

TEST_F(CommandReplayTest, UnaffordableCommandIsRefusedAndPointsStayAboveZero) {
  battle.Bap(0).Bap = 0;  // 5 at the phase start: the strike costs 20
  const auto nodes = Replay({{2, 0, 1, 4, kStrike}, kFire, kFire});
  EXPECT_EQ(Count(nodes, eBattleAction_BattleCommandCutScene), 0u);
  EXPECT_EQ(Count(nodes, eBattleAction_BattleCommandTargets), 0u);
  EXPECT_EQ(Count(nodes, eBattleAction_Fire), 2u) << "the shots after it still count";
  EXPECT_EQ(battle.GetBAP(0), 5);
}

// Only one repair is paid for: 40 + 5 - 10 is 35, where two would leave 25.
TEST_F(CommandReplayTest, SecondCommandOfAPhaseIsRefused) {
  battle.Bap(0).Bap = 40;
  const auto nodes = Replay({{2, 0, 0, 4, kRepair}, kFire, {2, 0, 0, 4, kRepair}, kFire});
  EXPECT_EQ(Count(nodes, eBattleAction_BattleCommandCutScene), 1u);
  EXPECT_EQ(Count(nodes, eBattleAction_BattleCommandTargets), 1u);
  EXPECT_EQ(battle.GetBAP(0), 35);
}

// The strike must aim at the other side. In the first entry side 0 aims at its own slot 4, where
// the player's unit stands; in the second side 1 aims at itself. Neither does damage or costs
// points, so 40 + 5 stays 45.
TEST_F(CommandReplayTest, CommandAtTheWrongSideIsRefused) {
  battle.Bap(0).Bap = 40;
  const auto nodes = Replay({{2, 0, 0, 4, kStrike}, kFire, {2, 1, 1, 4, kStrike}, kFire});
  EXPECT_EQ(Count(nodes, eBattleAction_BattleCommandCutScene), 0u);
  EXPECT_EQ(attacker->Current().Durability, attacker->Current().MaxDurability);
  EXPECT_EQ(battle.GetBAP(0), 45);
}

}  // namespace
