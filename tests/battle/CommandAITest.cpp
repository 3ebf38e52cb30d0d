/*
 * Checks how the computer picks a battle command for the enemy side. The general choice draws a
 * readiness value and goes ahead only above a threshold that falls as more commands are usable;
 * the repair, cleanse and target-rule choices are also called on their own. Each of them returns 0
 * for no choice, or else fills in the command's slot and target. The fixture loads a small set of
 * tables and makes one enemy unit the current attacker; tests then arm the command slots and add
 * the units they need.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleRunnerProbe.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint16_t kUnitSpec = 1;  // type 0
constexpr uint16_t kBigSpec = 2;   // type 1: more attack and durability

// The computer's choice, for an enemy attacker (side 1) against the player's side.
class CommandAITest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kUnitSpec, .durability = 1000});
    battle_test::SpecValues big{.id = kBigSpec, .unitType = 1, .attackMin = 900};
    big.attackMax = 900;
    big.durability = 3000;
    tables.Spec(big);
    for (uint8_t kind : {2, 7, 8, 9}) tables.Buff({.kind = kind, .level = 1});
    // Group 0: numbers 0 to 3 are plain damage commands with AI rules 1, 3, 5 and 6.
    const uint8_t rules[] = {1, 3, 5, 6};
    for (uint8_t n = 0; n < 4; ++n) {
      // The leading 0 in the allowed list bars units of type 0 as targets, which lets the
      // target-rule test tell rule 1 from rule 3.
      tables.Command({.group = 0,
                      .number = n,
                      .bapCost = 10,
                      .aiTargetRule = rules[n],
                      .allowed = {0, 1, 1, 1, 1},
                      .effect1 = HitEffect({})});
    }
    // Has rule 5 like number 2 but gives buff 7 instead of damage and allows all unit types, so a
    // different target comes from the buff already carried.
    tables.Command({.group = 0,
                    .number = 4,
                    .bapCost = 10,
                    .aiTargetRule = 5,
                    .effect1 = BuffEffect(7, 1, 5000)});
    tables.Command({.group = 1,
                    .number = 0,
                    .bapCost = 10,
                    .targetSide = 1,
                    .effect1 = HitEffect({.type = 2})});
    tables.Command({.group = 2,
                    .number = 0,
                    .bapCost = 10,
                    .targetSide = 1,
                    .area = 5,
                    .effect1 = CleanseEffect()});
    ASSERT_TRUE(tables.LoadInto(loader));
    battle.Init(&loader, 3);
    attacker = battle.AddUnit(1, 0, DBUnit(50, kUnitSpec));
    battle.SetCurrentAttacker(attacker);
    // Each command in the tables costs 10, so 100 points keep the cost from deciding unless a test
    // lowers them.
    battle.Bap(1).Bap = 100;
  }

  // Replaces the enemy side's commands; an entry's index in the list is the slot number used in
  // later calls.
  void Arm(const std::vector<_sBattleCommandSlotInfoList::Entry>& entries) {
    battle.CreateBattleCommandRevisionData(1, 1, CommandList(entries));
  }

  CDataFileLoader loader;
  KindProbe battle;
  CBattleUnitRevision* attacker = nullptr;
};

TEST_F(CommandAITest, GoesAheadOnlyWhenItsDrawExceedsTheThreshold) {
  // More usable commands make the computer readier: one needs a draw above 60, four only a draw
  // above 10.
  const struct {
    int usable;
    uint32_t threshold;
  } cases[] = {{1, 60}, {2, 40}, {4, 10}};
  battle.AddUnit(0, 0, DBUnit(1, kBigSpec));
  for (const auto& c : cases) {
    std::vector<_sBattleCommandSlotInfoList::Entry> entries;
    for (int i = 0; i < c.usable; ++i) entries.push_back(CommandSlot(0, uint8_t(i)));
    Arm(entries);
    int used = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      CRandomGenerator generator;
      generator.SetRandSeed(seed);
      CRandomGenerator mirror = generator;
      // Taking the same draw from a copy tells the test the readiness beforehand, so it can
      // foretell the choice for each seed.
      const uint32_t readiness = mirror.GetValue(0, 100);
      _sUserCommand command;
      const int chosen = battle.SelectBattleCommandByAI(&command, generator);
      // The comparison is strict: with one usable command a draw of 60 is refused and 61 goes
      // ahead.
      EXPECT_EQ(chosen != 0, readiness > c.threshold) << c.usable << " usable, seed " << seed;
      if (!chosen) {
        EXPECT_EQ(generator.GetValue(), mirror.GetValue()) << "only the readiness draw";
        continue;
      }
      ++used;
      EXPECT_EQ(command.Kind, 2);
      EXPECT_EQ(command.Side, 1);
      EXPECT_EQ(command.TargetSide, 0);
      EXPECT_LT(command.CommandSlot, c.usable);
    }
    // Without at least one choice the checks on the filled command would never have run, and the
    // test would pass without them.
    EXPECT_GT(used, 0) << c.usable;
  }
}

TEST_F(CommandAITest, DrawsItsReadinessEvenWithoutAUsableCommand) {
  Arm({CommandSlot(0, 0)});
  battle.Bap(1).Bap = 9;  // the command costs 10
  CRandomGenerator generator;
  generator.SetRandSeed(11);
  CRandomGenerator mirror = generator;
  // The copy takes the one draw expected of the choice. If the choice skipped it when nothing is
  // affordable, all later draws of the battle would shift.
  mirror.GetValue(0, 100);
  _sUserCommand command;
  EXPECT_EQ(battle.SelectBattleCommandByAI(&command, generator), 0);
  EXPECT_EQ(generator.GetValue(), mirror.GetValue());
}

TEST_F(CommandAITest, RepairGoesToTheWeakestWhenUrgentOrTheSideIsWorn) {
  // Durabilities (of 1000) of the enemy's units in slots 0, 4, 8; the target or -1.
  const auto repairChoice = [this](const std::vector<uint32_t>& durabilities, bool go) {
    // Units and damage stay on a calculator, so each case gets a new one.
    KindProbe side;
    side.Init(&loader, 3);
    for (std::size_t i = 0; i < durabilities.size(); ++i) {
      // The list gives what is left, while Damage takes what is lost: 290 left means 710 damage.
      side.AddUnit(1, uint8_t(4 * i), DBUnit(60 + i, kUnitSpec))->Damage(1000 - durabilities[i]);
    }
    side.SetCurrentAttacker(side.GetUnit(1, 0));
    _sUserCommand command{};
    if (!side.SelectBattleCommandRestore(&command, 2, go)) return -1;
    EXPECT_EQ(command.TargetSide, 1);
    EXPECT_EQ(command.CommandSlot, 2);
    return int(command.TargetSlot);
  };
  // The side's total adds up the percentages of its units and does not average them: three units
  // at 50 % make 150 and do not count as worn, while a single unit at 59 % does. Both limits are
  // sharp: 290 of 1000 is urgent and 300 is not, 590 is worn and 600 is not.
  const struct {
    std::vector<uint32_t> durabilities;
    bool go;
    int target;
  } cases[] = {
      {{290, 1000}, false, 0},  // below 30 %: used without the readiness
      {{300, 1000}, false, -1},    {{300, 1000}, true, -1},  // the side's total 130 % is above 59
      {{300, 290}, false, 4},      {{590}, true, 0},         // total 59 %
      {{590}, false, -1},          {{600}, true, -1},        // total 60 %
      {{500, 500, 500}, true, -1}, {{200, 200, 200}, false, 0},  // the first of equals
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repairChoice(c.durabilities, c.go), c.target)
        << ::testing::PrintToString(c.durabilities) << " go " << c.go;
  }
}

TEST_F(CommandAITest, CleanseWaitsForThreeDebuffedUnitsAndTakesTheWorst) {
  CBattleUnitRevision* units[] = {attacker, battle.AddUnit(1, 3, DBUnit(51, kUnitSpec)),
                                  battle.AddUnit(1, 6, DBUnit(52, kUnitSpec))};
  // After these calls slot 0 has two debuffs and slot 3 has one, so only two of the three units
  // are debuffed.
  units[0]->AttachBuff(7, 1, 0);
  units[0]->AttachBuff(8, 1, 0);
  units[1]->AttachBuff(9, 1, 0);
  _sUserCommand command{};
  EXPECT_EQ(battle.SelectBattleCommandRemoveDebuff(&command, 1), 0) << "two debuffed units";
  units[2]->AttachBuff(8, 1, 0);
  units[2]->AttachBuff(9, 1, 0);
  units[2]->AttachBuff(2, 1, 0);  // not a debuff
  ASSERT_EQ(battle.SelectBattleCommandRemoveDebuff(&command, 1), 1);
  // Equal counts go to the later slot, whereas the repair choice keeps the first of equals.
  EXPECT_EQ(command.TargetSlot, 6) << "two debuffs each: the later slot";
  EXPECT_EQ(command.TargetSide, 1);
}

TEST_F(CommandAITest, OtherCommandsAimByTheirTargetRule) {
  Arm({CommandSlot(0, 0), CommandSlot(0, 1), CommandSlot(0, 2), CommandSlot(0, 3)});
  // Player side: slot 1 a type-0 unit (not allowed), slots 2 and 5 type 1 of which slot 5 is
  // battered, slot 7 a stronger unit carrying the exposed debuff.
  battle.AddUnit(0, 1, DBUnit(1, kUnitSpec));
  battle.AddUnit(0, 2, DBUnit(2, kBigSpec, 1));
  // Same type and level as the unit in slot 2, so only the damage makes this one the weaker.
  battle.AddUnit(0, 5, DBUnit(3, kBigSpec, 1))->Damage(2000);
  // Level 30 gives this unit both the strongest attack and the highest durability, so it answers
  // rules 5 and 6. Its debuff matters only for the buff command at the end.
  battle.AddUnit(0, 7, DBUnit(4, kBigSpec, 30))->AttachBuff(7, 1, 0);
  const struct {
    uint8_t slot;
    uint8_t target;
  } cases[] = {
      {0, 5},  // rule 1: the weakest allowed unit
      {1, 1},  // rule 3: the first unit, whatever its type
      {2, 7},  // rule 5: the strongest attack
      {3, 7},  // rule 6: the highest durability
  };
  for (const auto& c : cases) {
    _sUserCommand command{};
    ASSERT_EQ(battle.SelectBattleCommandOther(&command, c.slot), 1) << int(c.slot);
    EXPECT_EQ(command.TargetSide, 0);
    EXPECT_EQ(command.TargetSlot, c.target) << "rule of slot " << int(c.slot);
  }
  // A buff command passes over units that already carry its buff.
  Arm({CommandSlot(0, 4)});
  // Rule 5 alone would take slot 7 again, but that unit already has buff 7. Slots 2 and 5 have the
  // same type and level, and the earlier one is expected.
  _sUserCommand command{};
  ASSERT_EQ(battle.SelectBattleCommandOther(&command, 0), 1);
  EXPECT_EQ(command.TargetSlot, 2);
}

}  // namespace
