/*
 * Checks how units of one nation raise the values of their whole side within a battle. The table
 * gives the test nation three tiers, each with entries for one unit type or for all, and the tests
 * place units and read either the summed bonus or the units' current values. The bonus is worked
 * out again at each phase start, so a deck that shrinks must lose what it had gained. Flags are
 * kept for side 0 and not for the enemy.
 */
#include <gtest/gtest.h>

#include "BattleRunnerProbe.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint8_t kNation = 4;
constexpr uint8_t kNationWithoutBonus = 9;
constexpr uint16_t kType0 = 1;  // of the nation
constexpr uint16_t kType2 = 2;  // of the nation
constexpr uint16_t kStranger = 3;

class NationalBonusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kType0, .nation = kNation, .accuracy = 5000});
    tables.Spec({.id = kType2, .nation = kNation, .unitType = 2, .accuracy = 5000});
    tables.Spec({.id = kStranger, .nation = kNationWithoutBonus, .accuracy = 5000});
    // Tier 1: accuracy +300 for every type (unit type 5 and above); tier 2: evasion +200 for
    // type 2; tier 3: accuracy +100 for type 0 and critical rate +50 for every type.
    tables.Add(
        kNationalBonusTable,
        NationalBonusRecord(kNation, {{{5, 7, 300}}, {{2, 10, 200}}, {{0, 7, 100}, {9, 9, 50}}}));
    ASSERT_TRUE(tables.LoadInto(loader));
    battle.Init(&loader, 1);
  }

  // Even slots get type 0 and odd slots type 2, with strangers in the slots after them. Unit ids
  // are slot + 1, which later decks rely on to name the same units.
  void Fill(uint8_t side, int nationUnits, int strangers) {
    int slot = 0;
    for (int i = 0; i < nationUnits; ++i, ++slot) {
      battle.AddUnit(side, uint8_t(slot), DBUnit(uint64_t(slot + 1), i % 2 ? kType2 : kType0));
    }
    for (int i = 0; i < strangers; ++i, ++slot) {
      battle.AddUnit(side, uint8_t(slot), DBUnit(uint64_t(slot + 1), kStranger));
    }
  }

  CDataFileLoader loader;
  KindProbe battle;
};

TEST_F(NationalBonusTest, EveryThreeUnitsOfANationUnlockATier) {
  // Tiers add up: with nine units type 0 has 300 + 100 accuracy, while type 2 stays at 300 because
  // the entry of tier 3 is for type 0. Five units are still at tier 1.
  const struct {
    int units;
    int32_t type0Accuracy, type2Accuracy, type2Evasion, critical;
  } cases[] = {
      {2, 0, 0, 0, 0},       {3, 300, 300, 0, 0},    {5, 300, 300, 0, 0},
      {6, 300, 300, 200, 0}, {9, 400, 300, 200, 50},
  };
  for (const auto& c : cases) {
    // A new battle for each case, so no units or sums carry over from the case before.
    KindProbe side;
    side.Init(&loader, 1);
    for (int i = 0; i < c.units; ++i) {
      side.AddUnit(0, uint8_t(i), DBUnit(uint64_t(i + 1), i % 2 ? kType2 : kType0));
    }
    side.CalcNationalBonus(0);
    EXPECT_EQ(side.NationalBonusOf(0, 0).Values[7], c.type0Accuracy) << c.units;
    EXPECT_EQ(side.NationalBonusOf(0, 2).Values[7], c.type2Accuracy) << c.units;
    EXPECT_EQ(side.NationalBonusOf(0, 2).Values[10], c.type2Evasion) << c.units;
    // Type 4 has no entry of its own, so it shows only what is given to every type.
    EXPECT_EQ(side.NationalBonusOf(0, 4).Values[9], c.critical) << c.units;
    // The flag only says that a tier is reached: it is 1 for three units and for nine.
    EXPECT_EQ(side.NationalBonusFlags()[kNation], c.units >= 3 ? 1 : 0) << c.units;
  }
}

TEST_F(NationalBonusTest, PhaseStartAppliesOnlyTheChange) {
  // Slots 0 to 2 hold the nation's units and slot 3 a stranger, which gains 300 as well.
  Fill(0, 3, 1);
  battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  EXPECT_EQ(battle.GetUnit(0, 0)->Current().Accuracy, 5300);
  EXPECT_EQ(battle.GetUnit(0, 1)->Current().Accuracy, 5300);
  EXPECT_EQ(battle.GetUnit(0, 3)->Current().Accuracy, 5300) << "every type, any nation";
  EXPECT_EQ(battle.NationalBonusFlags()[kNationWithoutBonus], 0);

  // A unit of the nation leaves: the others lose the bonus, and so does the flag.
  _sDBUnitInfo first = DBUnit(1, kType0);
  _sDBUnitInfo second = DBUnit(2, kType2);
  // Ids 1 and 2 stay in their slots and the rest leave. Two units are below the three of tier 1,
  // so accuracy falls from 5300 to the 5000 of the record.
  const BattleDeck smaller = {&first, &second};
  battle.StartPhaseOOB(&smaller);
  EXPECT_EQ(battle.GetUnit(0, 0)->Current().Accuracy, 5000);
  EXPECT_EQ(battle.GetUnit(0, 3), nullptr);
  EXPECT_EQ(battle.NationalBonusFlags()[kNation], 0);
}

TEST_F(NationalBonusTest, EnemySideSumsItsOwnBonusWithoutFlags) {
  Fill(1, 3, 0);
  // Calculated for side 1 alone, so the sum of side 0 has to stay at zero.
  battle.CalcNationalBonus(1);
  EXPECT_EQ(battle.NationalBonusOf(1, 0).Values[7], 300);
  EXPECT_EQ(battle.NationalBonusOf(0, 0).Values[7], 0);
  EXPECT_EQ(battle.NationalBonusFlags()[kNation], 0);
}

}  // namespace
