#include <gtest/gtest.h>

#include <vector>

#include "BattleRunnerProbe.h"
#include "devserver/BattleRunnerTables.h"

// Table values no real table holds, which must still give a defined, reproducible battle.

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint16_t kUnitSpec = 1;

class BattleHardeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kUnitSpec, .durability = 1000});
    // Aimed at the user's own side, rule 3 (the first occupied slot): the enemy's attacker in
    // slot 0 strikes itself and cannot survive it.
    tables.Command({.group = 0,
                    .number = 0,
                    .bapCost = 10,
                    .targetSide = 1,
                    .aiTargetRule = 3,
                    .effect1 = HitEffect({.minimum = 5000, .maximum = 5000})});
    ASSERT_TRUE(tables.LoadInto(loader));
  }

  CDataFileLoader loader;
};

// The share of a repair is the low 16 bits of level × share per level + base share, capped at
// 4000; table levels and shares reach 65535 each.
TEST_F(BattleHardeningTest, RepairShareKeepsTheLow16BitsOfLargeLevels) {
  const struct {
    uint16_t level;
    uint16_t perLevel;
    uint16_t base;
    uint32_t repaired;                      // of a maximum of 1000
  } cases[] = {{2, 1000, 500, 250},         // 2500
               {65535, 65535, 3999, 400},   // 0xFFFE0001 + 3999: low 16 bits 4000
               {40000, 60000, 0, 400},      // 2.4e9: low 16 bits 6144, capped at 4000
               {65535, 65535, 0xFFFF, 0}};  // low 16 bits 0
  for (const auto& c : cases) {
    KindProbe battle;
    battle.Init(&loader, 1);
    CBattleUnitRevision* unit = battle.AddPlayerUnit(0, 4, DBUnit(1, kUnitSpec));
    unit->Damage(900);
    _sCommandHitEffect effect{};
    effect.type = 2;
    effect.restorePerLevel = c.perLevel;
    effect.baseRestore = c.base;
    battle.CalcBattleCommandRestore(0, 0, 4, c.level, effect);
    EXPECT_EQ(unit->Current().Durability, 100 + c.repaired) << c.level << " × " << c.perLevel;
  }
}

// The enemy's command is applied before its attacker's shot; when it takes the attacker itself
// off the grid, the attacker's candidates go with it and the shot is not fired.
TEST_F(BattleHardeningTest, AnEnemyAttackerDestroyedByItsOwnCommandDoesNotFire) {
  int selfDestroyed = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    KindProbe battle;
    battle.Init(&loader, seed);
    battle.AddComputerUnit(0, 0, kUnitSpec);
    battle.AddPlayerUnit(1, 0, DBUnit(50, kUnitSpec));
    battle.CreateBattleCommandRevisionData(1, 1, CommandList({CommandSlot(0, 0)}));
    battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
    battle.Bap(1).Bap = 100;
    battle.RunPhase();
    const std::vector<_sBattleActionNode> nodes = battle.TakeNodes();
    bool commandUsed = false;
    for (const _sBattleActionNode& node : nodes) {
      if (node.Type() == eBattleAction_BattleCommandCutScene && node.Side() == 1) {
        commandUsed = true;
      }
      if (commandUsed) {
        EXPECT_FALSE(node.Type() == eBattleAction_Fire && node.Side() == 1) << "seed " << seed;
      }
    }
    if (!commandUsed) continue;
    ++selfDestroyed;
    EXPECT_EQ(battle.GetUnit(1, 0), nullptr) << "seed " << seed;
    EXPECT_EQ(battle.CurrentAttacker(), nullptr);
    EXPECT_TRUE(battle.IsBattleOver());
    EXPECT_TRUE(battle.IsPlayerWon());
  }
  EXPECT_GT(selfDestroyed, 0);
}

}  // namespace
