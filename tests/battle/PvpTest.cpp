/*
 * Sets up battles between two player decks and checks the field, the reward factors, the payout
 * and the end of the battle. The fixture writes the tables and builds both decks, and Info
 * describes a battle with chosen levels and deck cost budget. InitCalculator places the units with
 * their bonuses and fixes enemy strength and level factor at once. CalcReward then uses these
 * together with the outcome, so SetPlayerWon has to come before it. No test here plays a phase.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleRunnerProbe.h"
#include "battle/BattleCalculatorForPVP.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint16_t kCheap = 1;  // supply cost 10, nation 2
constexpr uint16_t kDear = 2;   // supply cost 40, nation 2

class PvpProbe : public ProbeOf<CBattleCalculatorForPVP> {
 public:
  using CBattleCalculatorForPVP::CalcReward;
  using CBattleCalculatorForPVP::CheckMissionComplete;
};

class PvpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kCheap, .nation = 2, .accuracy = 9500, .durability = 1000}, 10);
    tables.Spec({.id = kDear, .nation = 2, .accuracy = 9500, .durability = 1000}, 40);
    // Three units of nation 2 unlock this tier, and both decks have exactly three, so each side
    // earns it by itself.
    tables.Add(kNationalBonusTable, NationalBonusRecord(2, {{{5, 7, 1000}}}));
    tables.Command({.group = 0, .number = 0, .bapCost = 20, .effect1 = HitEffect({})});
    ASSERT_TRUE(tables.LoadInto(loader));
    // The two decks use separate id ranges, so a record for unit 1 can only mean the player's
    // unit.
    for (uint64_t id = 1; id <= 3; ++id) mine.push_back(DBUnit(id, kCheap, 10));
    for (uint64_t id = 11; id <= 13; ++id) theirs.push_back(DBUnit(id, kDear, 10));
  }

  // The decks point into the fixture's vectors, so these must not grow or shrink while the
  // returned info is in use.
  _sPvpBattleInfo Info(uint8_t playerLevel, uint8_t enemyLevel, uint16_t budget) const {
    _sPvpBattleInfo info;
    info.Decks.Seed = 4;
    info.Decks.PlayerDeck = {&mine[0], &mine[1], &mine[2]};
    info.Decks.PlayerLevel = playerLevel;
    info.Decks.LevelCap = 90;
    // The empty places are kept: the enemy's units stand in slots 1, 3 and 5 and do not move up.
    info.Decks.EnemyDeck = {nullptr, &theirs[0], nullptr, &theirs[1], nullptr, &theirs[2]};
    info.Decks.EnemySupport.DurabilityBonus = 500;
    info.Decks.EnemyLevel = enemyLevel;
    info.Decks.EnemyCommands.Entries[2] = CommandSlot(0, 0);
    info.DeckCostBudget = budget;
    return info;
  }

  CDataFileLoader loader;
  std::vector<_sDBUnitInfo> mine;
  std::vector<_sDBUnitInfo> theirs;
};

TEST_F(PvpTest, BothDecksTakeTheFieldWithTheirBonuses) {
  PvpProbe battle;
  battle.InitCalculator(&loader, Info(30, 33, 600));
  EXPECT_EQ(battle.MissionByte(), 3);
  EXPECT_EQ(battle.NewUnitAllowance(), 0);
  for (uint8_t slot : {1, 3, 5}) {
    const CBattleUnitRevision* enemy = battle.GetUnit(1, slot);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->IsComputerControlled()) << "the ability caps hold on both sides";
    // The support bonus shows in the current value and not in the base value, so the two differ by
    // 500.
    EXPECT_EQ(enemy->Current().MaxDurability, enemy->Base().MaxDurability + 500);
    EXPECT_EQ(enemy->Current().Accuracy, 9500 + 1000) << "the enemy's own national bonus";
  }
  EXPECT_EQ(battle.GetUnit(0, 0)->Current().Accuracy, 9500 + 1000);
  // The player's side is given no support bonus, so current and base agree.
  EXPECT_EQ(battle.GetUnit(0, 0)->Current().MaxDurability,
            battle.GetUnit(0, 0)->Base().MaxDurability);
  // Entry 2 of the enemy's command list ends up in slot 2 of side 1.
  EXPECT_EQ(battle.GetBattleCommand(1, 2)->Level, 33) << "at the enemy's level";
  EXPECT_FALSE(battle.GetBattleCommand(1, 2)->IsEmpty());
}

TEST_F(PvpTest, EnemyStrengthAndLevelFactorFromTheStart) {
  // The enemy deck costs 3 × 40 = 120: out of 600 that is 20 %, out of 632 just under 19 %, out of
  // 150 it is 80 %. The level pairs stand at differences of 0, 10, 11, -10 and -11.
  const struct {
    uint8_t player, enemy;
    uint16_t budget;  // the enemy deck costs 120
    uint8_t strength, factor;
  } cases[] = {
      {30, 30, 600, 70, 100},  // exactly 20 %
      {30, 40, 632, 30, 110},  // 18 %
      {30, 41, 150, 100, 120}, {30, 20, 120, 100, 80},
      {30, 19, 0, 30, 60},  // no budget counts as nothing spent
  };
  for (const auto& c : cases) {
    PvpProbe battle;
    battle.InitCalculator(&loader, Info(c.player, c.enemy, c.budget));
    EXPECT_EQ(battle.EnemyStrength(), c.strength) << "budget " << c.budget;
    EXPECT_EQ(battle.LevelFactor(), c.factor) << int(c.player) << " vs " << int(c.enemy);
  }
}

TEST_F(PvpTest, LossPaysATenth) {
  // Level 5 against 5 (factor 100) and strength 100: 1000 experience, 200 resources.
  for (bool won : {true, false}) {
    PvpProbe battle;
    // The deck costs 120 of a budget of 100, which gives strength 100, so neither factor changes
    // the amounts.
    battle.InitCalculator(&loader, Info(5, 5, 100));
    battle.AddRecord(1, 100);
    battle.SetPlayerWon(won);
    battle.CalcReward();
    const _sBattleResult& result = battle.BattleResult();
    // Only the unit with a record is listed, not all three of the deck.
    ASSERT_EQ(result.UnitExp.size(), 1u);
    EXPECT_EQ(result.UnitExp[0].Experience, won ? 200u : 20u) << won;  // (100 + 100) × f
    EXPECT_EQ(result.Experience, won ? 110u : 11u) << won;             // (1000 + 100) / 10 × f
    EXPECT_EQ(result.Resources, won ? 200u : 20u) << won;
    // This value is the same after a loss; the tenth applies to experience and resources.
    EXPECT_EQ(result.FurtherValues[0], 20u) << won;
  }
}

TEST_F(PvpTest, RewardRatesAndTheStrengthFactor) {
  _sPvpBattleInfo info = Info(100, 100, 600);  // row 19, strength 70
  // Rates count in ten-thousandths: 5000 halves the row's 10000 experience and 20000 doubles its
  // 3300 resources.
  info.Decks.ExpRate = 5000;
  info.Decks.RewardRate = 20000;
  PvpProbe battle;
  battle.InitCalculator(&loader, info);
  battle.SetPlayerWon(true);
  battle.CalcReward();
  // 3300 × 2 = 6600, so strength 70 lowers the experience but not the resources.
  EXPECT_EQ(battle.BattleResult().Resources, 6600u);
  EXPECT_EQ(battle.BattleResult().Experience, 350u) << "5000 / 10 × 0.7";
  EXPECT_EQ(battle.BattleResult().FurtherValues[0], 100u);
}

TEST_F(PvpTest, PlayerLosesAtTheEndOfPhaseTen) {
  PvpProbe battle;
  battle.InitCalculator(&loader, Info(30, 30, 600));
  // The phase is set directly, so both decks are still whole and the result depends on the phase
  // count alone: 2 lets the battle go on, 1 is the player's loss.
  battle.SetPhase(9);
  EXPECT_EQ(battle.CheckMissionComplete(), 2);
  battle.SetPhase(10);
  EXPECT_EQ(battle.CheckMissionComplete(), 1);
}

}  // namespace
