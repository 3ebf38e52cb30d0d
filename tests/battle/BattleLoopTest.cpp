/*
 * Plays the battle calculator turn by turn through a probe and compares the action nodes it emits.
 * A test typically places units, calls FirstContactOOB and RunPhase, then drains the queue with
 * TakeNodes; draining beforehand keeps earlier nodes out of the comparison. In the streams 19
 * opens a phase, 21 marks a turn, 20 closes the phase and 24 ends the battle. A phase pauses when
 * a player's unit needs a target, and SelectAttackTarget carries it on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devserver/SyntheticBattle.h"

namespace {

using battle_test::BattleTables;
using battle_test::BuffValues;
using battle_test::CalculatorProbe;
using battle_test::DBUnit;
using battle_test::SpecValues;

constexpr uint16_t kSlowSpec = 1;    // fires every 10 turns
constexpr uint16_t kEagerSpec = 2;   // interval 0: ready every turn
constexpr uint16_t kDoubleSpec = 3;  // interval 2

std::vector<uint8_t> Types(const std::vector<_sBattleActionNode>& nodes) {
  std::vector<uint8_t> types;
  for (const auto& node : nodes) types.push_back(node.Type());
  return types;
}

class BattleLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BattleTables tables;
    SpecValues slow;
    slow.id = kSlowSpec;
    // Intervals are in ten-thousandths of a turn: 100000 is 10 turns, so such a unit gets no shot
    // in a first phase of five.
    slow.fireInterval = 100000;
    slow.durability = 1000;
    tables.Spec(slow);
    SpecValues eager;
    eager.id = kEagerSpec;
    eager.fireInterval = 0;
    eager.accuracy = 10000;
    eager.durability = 100000;
    tables.Spec(eager);
    SpecValues twoTurns = eager;
    twoTurns.id = kDoubleSpec;
    twoTurns.fireInterval = 20000;
    tables.Spec(twoTurns);
    // Shares are in ten-thousandths as well: kind 6 gives back 2500, a quarter of the maximum,
    // when it runs out, and kind 8 takes 1000, a tenth, at the phase start.
    tables.Buff(BuffValues{.kind = 6, .level = 1, .turns = 1, .durabilityPerPhase = 2500});
    tables.Buff(BuffValues{.kind = 8, .level = 1, .turns = 9, .durabilityPerPhase = 1000});
    tables.Buff(BuffValues{.kind = 9, .level = 1, .turns = 9});
    ASSERT_TRUE(tables.LoadInto(loader));
    probe.Init(&loader, 31, 1);
  }

  // FirstContactOOB emits nodes of its own, which are dropped here so that a test sees the phase
  // alone.
  void StartFirstPhase() {
    probe.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
    probe.TakeNodes();  // the states of the player's units
    probe.RunPhase();
  }

  CDataFileLoader loader;
  CalculatorProbe probe;
};

TEST_F(BattleLoopTest, APhaseWithoutShotsCountsFiveTurnsAndDrawsTheSideOrderEachTurn) {
  probe.AddUnit(0, 0, DBUnit(1, kSlowSpec));
  probe.AddComputerUnit(1, 0, kSlowSpec);
  probe.TakeNodes();
  StartFirstPhase();
  const auto nodes = probe.TakeNodes();
  EXPECT_EQ(Types(nodes), (std::vector<uint8_t>{19, 21, 21, 21, 21, 21, 20}));
  EXPECT_EQ(nodes[0].Side(), kBothSides);
  EXPECT_EQ(nodes[0].U16(4), 0);
  // Turn nodes are numbered from 2, one ahead of the clock: the fifth carries 6 while the clock
  // stands at 5.
  for (uint16_t turn = 2; turn <= 6; ++turn) EXPECT_EQ(nodes[turn - 1].U16(4), turn);
  EXPECT_EQ(nodes[6].U16(8), 0);
  EXPECT_EQ(probe.BattleClock(), 5);
  EXPECT_EQ(probe.Phase(), 1);
  EXPECT_FALSE(probe.IsBattleOver());
  EXPECT_EQ(probe.GetBAP(0), 5);
  // A second generator with the same seed repeats the five side draws. Had the calculator drawn
  // more or fewer numbers, the next values would differ.
  CRandomGenerator mirror;
  mirror.SetRandSeed(31);
  for (int turn = 0; turn < 5; ++turn) mirror.GetValue(2);
  EXPECT_EQ(probe.Generator().GetValue(), mirror.GetValue());
}

TEST_F(BattleLoopTest, AnnihilationIsJudgedWhenTheTurnEnds) {
  struct Case {
    bool player, enemy;
    uint8_t reinforcements;
    bool over, won;
  };
  const Case cases[] = {
      {true, false, 0, true, true},
      {false, true, 0, true, false},
      {false, false, 0, true, false},  // side 0 is tested first
      {true, false, 2, false, false},  // reinforcements still to come
  };
  for (const Case& c : cases) {
    CalculatorProbe battle;
    battle.Init(&loader, 31, 1);
    if (c.player) battle.AddUnit(0, 4, DBUnit(1, kSlowSpec));
    if (c.enemy) battle.AddComputerUnit(1, 4, kSlowSpec);
    battle.SetEnemyReinforcements(c.reinforcements);
    battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
    battle.TakeNodes();  // the states of the player's units
    battle.RunPhase();
    const auto nodes = battle.TakeNodes();
    EXPECT_EQ(battle.IsBattleOver(), c.over);
    EXPECT_EQ(battle.IsPlayerWon(), c.won);
    if (c.over) {
      EXPECT_EQ(Types(nodes), (std::vector<uint8_t>{19, 21, 24}));
      EXPECT_EQ(nodes[2].U8(4), c.won ? 1 : 0);
      EXPECT_EQ(nodes[2].U8(5), 1);
      // Nothing more happens once the battle is decided.
      battle.StartPhaseOOB(nullptr);
      battle.TakeNodes();
      battle.RunPhase();
      // A decided battle still opens its phase and one turn, but emits no second 24.
      EXPECT_EQ(Types(battle.TakeNodes()), (std::vector<uint8_t>{19, 21}));
    } else {
      EXPECT_EQ(nodes.back().Type(), eBattleAction_PhaseEnd);
    }
  }
}

TEST_F(BattleLoopTest, BapGainsAreTruncatedAndCappedAt100) {
  probe.Bap(0).Bap = 99;
  probe.SetBAP(0, true, 5);
  EXPECT_EQ(probe.GetBAP(0), 100);
  probe.Bap(1).Bap = 10;
  // A gain is multiplied by the rate and the sum cut to whole points: 10 + 1.5 gives 11. Spending
  // ignores the rate, so 11 − 4 is 7.
  probe.Bap(1).GainRate = 1.5f;
  probe.SetBAP(1, true, 1);
  EXPECT_EQ(probe.GetBAP(1), 11);
  probe.SetBAP(1, false, 4);
  EXPECT_EQ(probe.GetBAP(1), 7);
  probe.SetBAP(1, false, 40);
  EXPECT_EQ(probe.GetBAP(1), 0);
}

TEST_F(BattleLoopTest, GainRatesReturnToOneAfterTheirEndTurn) {
  struct Case {
    uint8_t mode, subKind;
    float player, enemy;
  };
  // In mode 1 both rates fall back to 1. In mode 0 only the player's changes: it falls to 1, or
  // with sub-kind 5 it is set to 3, already at clock 0. The enemy keeps 2.
  const Case cases[] = {{1, 0, 1.0f, 1.0f}, {0, 0, 1.0f, 2.0f}, {0, 5, 3.0f, 2.0f}};
  for (const Case& c : cases) {
    CalculatorProbe battle;
    battle.Init(&loader, 1, c.mode, c.subKind);
    for (uint8_t side = 0; side < 2; ++side) battle.Bap(side).GainRate = 2.0f;
    battle.CheckBAPGainRate();  // clock 0 has not passed end turn 0
    EXPECT_FLOAT_EQ(battle.Bap(0).GainRate, c.subKind == 5 ? 3.0f : 2.0f);
    battle.AddUnit(0, 0, DBUnit(1, kSlowSpec));
    battle.AddComputerUnit(1, 0, kSlowSpec);
    battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
    battle.RunPhase();
    EXPECT_FLOAT_EQ(battle.Bap(0).GainRate, c.player);
    EXPECT_FLOAT_EQ(battle.Bap(1).GainRate, c.enemy);
  }
}

TEST_F(BattleLoopTest, EqualFireTimesKeepTheSideOrder) {
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    for (uint8_t mode : {0, 1}) {
      CalculatorProbe battle;
      battle.Init(&loader, seed, mode);
      // The enemy is added first, so the order of insertion cannot explain a player who comes
      // first.
      CBattleUnitRevision* enemy = battle.AddComputerUnit(1, 0, kEagerSpec);
      CBattleUnitRevision* player = battle.AddComputerUnit(0, 8, kEagerSpec);
      CBattleUnitRevision* late = battle.AddComputerUnit(1, 3, kDoubleSpec);
      late->Fire();  // ready at 2, not yet
      battle.SelectAttacker();
      CRandomGenerator mirror;
      mirror.SetRandSeed(seed);
      // In mode 1 a draw of 0 puts the player first; in mode 0 the player leads whatever was
      // drawn.
      const bool playerFirst = mirror.GetValue(2) == 0 || mode == 0;
      const std::vector<CBattleUnitRevision*> expected =
          playerFirst ? std::vector{player, enemy} : std::vector{enemy, player};
      EXPECT_EQ(battle.Attackers(), expected) << "seed " << seed << " mode " << int(mode);
    }
  }
}

TEST_F(BattleLoopTest, EarlierFireTimesGoFirstWhateverTheSide) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    CalculatorProbe battle;
    battle.Init(&loader, seed, 1);
    CBattleUnitRevision* player = battle.AddComputerUnit(0, 0, kEagerSpec);
    CBattleUnitRevision* enemy = battle.AddComputerUnit(1, 0, kDoubleSpec);
    // 15000 ten-thousandths of the interval 2 are 3, which leaves −1. The result is not raised to
    // 0, so this unit comes before one that is ready at 0.
    enemy->IncreaseAbilityByEffectType(eEffect_FireSpeed, 15000);  // interval 2 − 3: ready at −1
    battle.SelectAttacker();
    EXPECT_EQ(battle.Attackers(), (std::vector{enemy, player}));
  }
}

TEST_F(BattleLoopTest, PlayerUnitsWaitForTheirTargetAndMayHoldFire) {
  CBattleUnitRevision* player = probe.AddUnit(0, 1, DBUnit(1, kEagerSpec));
  probe.AddComputerUnit(1, 1, kSlowSpec);
  probe.AddComputerUnit(1, 2, kSlowSpec);
  probe.TakeNodes();
  StartFirstPhase();
  // The player's unit is first ready at clock 2 (turn 3).
  auto nodes = probe.TakeNodes();
  // The 7 asks the player for a target and is the last node, because the phase waits there.
  ASSERT_EQ(Types(nodes), (std::vector<uint8_t>{19, 21, 21, 7}));
  EXPECT_EQ(nodes[3].Slot(), 1);
  EXPECT_EQ(nodes[3].U8(4), 1);
  const uint8_t candidates[9] = {1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(nodes[3].U8(5 + i), candidates[i]);
  ASSERT_EQ(probe.CurrentAttacker(), player);

  // 0xFF holds fire and leaves the last fire time alone.
  probe.SelectAttackTarget(0xFF);
  EXPECT_FLOAT_EQ(player->LastFireTime(), 0.0f);
  nodes = probe.TakeNodes();
  // Still ready next turn, so it asks again.
  EXPECT_EQ(Types(nodes), (std::vector<uint8_t>{21, 7}));
  probe.SelectAttackTarget(2);
  nodes = probe.TakeNodes();
  // The phase runs on after the shot and may add nodes, so only the first three are compared.
  ASSERT_GE(nodes.size(), 3u);
  EXPECT_EQ(Types({nodes.begin(), nodes.begin() + 3}), (std::vector<uint8_t>{1, 11, 12}));
  EXPECT_EQ(nodes[2].Slot(), 2);
}

TEST_F(BattleLoopTest, SelectingWithoutAWaitingAttackerChangesNothing) {
  probe.AddUnit(0, 0, DBUnit(1, kSlowSpec));
  probe.AddComputerUnit(1, 0, kSlowSpec);
  StartFirstPhase();
  probe.TakeNodes();
  // The phase has run to its end and no attacker is waiting, so the call must neither add a node
  // nor move the clock.
  probe.SelectAttackTarget(0);
  EXPECT_TRUE(probe.TakeNodes().empty());
  EXPECT_EQ(probe.BattleClock(), 5);
}

TEST_F(BattleLoopTest, UnitsThatCannotActSkipTheirTurn) {
  CBattleUnitRevision* stunned = probe.AddComputerUnit(1, 0, kEagerSpec);
  // Without the buff this unit would be ready every turn. Its nine turns outlast the phase, so it
  // cannot wear off during the test.
  ASSERT_TRUE(stunned->AttachBuff(9, 1, 0));
  probe.AddComputerUnit(0, 0, kSlowSpec);
  probe.TakeNodes();
  StartFirstPhase();
  for (const auto& node : probe.TakeNodes()) EXPECT_NE(node.Type(), eBattleAction_Fire);
  EXPECT_FLOAT_EQ(stunned->LastFireTime(), 0.0f);
}

TEST_F(BattleLoopTest, ExpiringRepairBuffRestoresAndEveryDueBuffIsDetached) {
  CBattleUnitRevision* unit = probe.AddUnit(1, 6, DBUnit(1, kSlowSpec));
  // Leaves 400 of 1000; the repair of 250 later brings it to 650.
  unit->Damage(600);
  ASSERT_TRUE(unit->AttachBuff(6, 1, 0));  // expires at clock 1
  ASSERT_TRUE(unit->AttachBuff(9, 1, 0));  // at 9
  probe.TakeNodes();
  probe.CheckBuff();
  EXPECT_TRUE(probe.TakeNodes().empty());  // clock 0: nothing due
  // Side 0 needs a unit too, or the battle would be lost at the end of the first turn.
  probe.AddUnit(0, 0, DBUnit(2, kSlowSpec));
  StartFirstPhase();
  const auto nodes = probe.TakeNodes();
  // Turn 2 (clock 1): a repair of 25 % of 1000, then the detach of buff 6.
  ASSERT_GE(nodes.size(), 4u);
  EXPECT_EQ(Types({nodes.begin(), nodes.begin() + 4}), (std::vector<uint8_t>{19, 21, 13, 16}));
  EXPECT_EQ(nodes[2].Side(), 1);
  EXPECT_EQ(nodes[2].Slot(), 6);
  EXPECT_EQ(nodes[2].U16(6), eBattleHit_Restored);
  EXPECT_EQ(nodes[2].U32(8), 250u);
  EXPECT_EQ(nodes[2].U8(12), 1);
  EXPECT_EQ(nodes[3].Side(), 1);
  EXPECT_EQ(nodes[3].U8(5), 6);
  EXPECT_EQ(nodes[3].U8(6), 6);
  EXPECT_EQ(unit->Current().Durability, 650u);
  EXPECT_FALSE(unit->IsAppliedBuff(6));
  EXPECT_TRUE(unit->IsAppliedBuff(9));
}

TEST_F(BattleLoopTest, PersistentDamageStrikesAtThePhaseStart) {
  CBattleUnitRevision* unit = probe.AddUnit(0, 3, DBUnit(1, kSlowSpec));
  ASSERT_TRUE(unit->AttachBuff(8, 1, 0));
  CBattleUnitRevision* doomed = probe.AddComputerUnit(1, 2, kSlowSpec);
  ASSERT_TRUE(doomed->AttachBuff(8, 1, 0));
  // With 10 points left, the strike of 100 destroys the unit, which adds the 18 and empties its
  // slot.
  doomed->Damage(doomed->Current().Durability - 10);
  probe.AddComputerUnit(1, 5, kSlowSpec);
  probe.TakeNodes();
  // PhaseStart is called by itself, so no turn runs and no turn can add points to the 0 checked at
  // the end.
  probe.PhaseStart();
  const auto nodes = probe.TakeNodes();
  ASSERT_EQ(Types(nodes), (std::vector<uint8_t>{19, 14, 14, 18}));
  EXPECT_EQ(nodes[1].Slot(), 3);
  EXPECT_EQ(nodes[1].U16(6), 2);
  EXPECT_EQ(nodes[1].U32(8), 100u);
  EXPECT_EQ(nodes[1].U8(12), 8);
  EXPECT_EQ(unit->Current().Durability, 900u);
  EXPECT_EQ(probe.GetUnit(1, 2), nullptr);
  EXPECT_EQ(probe.GetBAP(0), 0);  // persistent damage earns nothing
}

}  // namespace
