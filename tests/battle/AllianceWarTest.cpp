/*
 * Checks how an alliance war battle rates its result: the flags taken and the war score. Start
 * fills the start information from the shared units, and the tests then set the phase and destroy
 * units directly instead of playing a battle out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleRunnerProbe.h"
#include "battle/BattleCalculatorForATW.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint16_t kSpec = 1;

class AllianceWarProbe : public ProbeOf<CBattleCalculatorForATW> {
 public:
  using CBattleCalculatorForATW::CalcReward;
  using CBattleCalculatorForATW::CheckMissionComplete;
  using CBattleCalculatorForATW::DestroyUnitProcess;
};

class AllianceWarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kSpec});
    ASSERT_TRUE(tables.LoadInto(loader));
    for (uint64_t id = 1; id <= 9; ++id) units.push_back(DBUnit(id, kSpec));
  }

  void Start(AllianceWarProbe& battle, uint8_t flags, uint16_t scoreBase = 0,
             uint8_t enemyLevel = 1) {
    _sAllianceWarBattleInfo info;
    info.Decks.BattleMode = 3;
    // The decks hold pointers into the vector, so it must not grow after this; SetUp fills it
    // first.
    for (uint8_t slot = 0; slot < 9; ++slot) info.Decks.PlayerDeck[slot] = &units[slot];
    info.Decks.EnemyDeck = {&units[0], &units[1]};
    info.Decks.EnemyLevel = enemyLevel;
    info.WarScoreBase = scoreBase;
    info.StartingFlags = flags;
    battle.InitCalculator(&loader, info);
  }

  CDataFileLoader loader;
  std::vector<_sDBUnitInfo> units;
};

TEST_F(AllianceWarTest, FlagsFallAfterALongFightAndAfterHeavyLosses) {
  // A phase past 7 costs one flag and more than 3 lost units cost another, so 3 flags at phase 8
  // with 4 lost become 1. The deductions stop at 1 flag: 1 stays 1 although both conditions hold,
  // and 0 stays 0.
  const struct {
    uint8_t startingFlags;
    uint16_t phase;
    int lost;
    uint16_t flags;
  } cases[] = {
      {3, 7, 3, 3}, {3, 8, 3, 2}, {3, 7, 4, 2}, {3, 8, 4, 1},
      {2, 8, 4, 1}, {1, 9, 6, 1}, {0, 9, 6, 0},
  };
  for (const auto& c : cases) {
    AllianceWarProbe battle;
    Start(battle, c.startingFlags);
    EXPECT_EQ(battle.FlagsTaken(), c.startingFlags);
    battle.SetPhase(c.phase);
    for (int i = 0; i < c.lost; ++i) battle.DestroyUnitProcess(0, uint8_t(i));
    battle.DestroyUnitProcess(1, 0);  // the enemy's losses do not count
    EXPECT_EQ(battle.UnitsLost(), c.lost);
    battle.CalcReward();
    EXPECT_EQ(battle.FlagsTaken(), c.flags)
        << int(c.startingFlags) << " flags, phase " << c.phase << ", " << c.lost << " lost";
  }
}

TEST_F(AllianceWarTest, PhaseLimitJudgesTheFlagsToo) {
  AllianceWarProbe battle;
  Start(battle, 3);
  // No unit is lost, so only the long fight counts and 3 becomes 2.
  battle.SetPhase(10);
  EXPECT_EQ(battle.CheckMissionComplete(), 1);
  EXPECT_EQ(battle.FlagsTaken(), 2);
}

TEST_F(AllianceWarTest, WarScoreFromTheStartInformation) {
  // The expected scores are base times level over 2000, rounded down: 1200 × 44 = 52800 gives 26,
  // and 999 × 2 = 1998 gives 0.
  const struct {
    uint16_t base;
    uint8_t level;
    uint32_t score;
  } cases[] = {{1200, 44, 26}, {1000, 2, 1}, {999, 2, 0}, {65535, 255, 8355}};
  for (const auto& c : cases) {
    AllianceWarProbe battle;
    Start(battle, 3, c.base, c.level);
    EXPECT_EQ(battle.WarScore(), c.score) << c.base << " × " << int(c.level);
  }
}

}  // namespace
