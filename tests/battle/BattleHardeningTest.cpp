#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "BattleRunnerProbe.h"
#include "devserver/BattleRunnerTables.h"

// Table values no real table holds, which must still give a defined, reproducible battle.

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint16_t kUnitSpec = 1;
constexpr uint8_t kHoldFire = 0xFF;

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

  // Two player's units far apart against two computer's units, played up to the first pick
  // (or, from a log, as the server replays it).
  void Start(KindProbe& battle, uint32_t seed, const std::vector<_sUserCommand>* log = nullptr) {
    battle.Init(&loader, seed);
    battle.AddPlayerUnit(0, 0, DBUnit(50, kUnitSpec));
    battle.AddPlayerUnit(0, 8, DBUnit(51, kUnitSpec));
    battle.AddComputerUnit(1, 0, kUnitSpec);
    battle.AddComputerUnit(1, 8, kUnitSpec);
    battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot,
                           CommandList({CommandSlot(0, 0)}));
    battle.Bap(0).Bap = 100;
    if (log) {
      battle.RunPhase(*log);
    } else {
      battle.RunPhase();
    }
  }

  static std::vector<std::array<uint8_t, _sBattleActionNode::kSize>> Stream(KindProbe& battle) {
    std::vector<std::array<uint8_t, _sBattleActionNode::kSize>> stream;
    for (const _sBattleActionNode& node : battle.TakeNodes()) {
      stream.emplace_back();
      std::copy(std::begin(node.Data), std::end(node.Data), stream.back().begin());
    }
    return stream;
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

// The player's command destroys the player's own attacker while it waits for its target: the turn
// goes on as when no target is left, node for node as the server replays the log.
TEST_F(BattleHardeningTest, APlayersAttackerDestroyedByItsOwnCommandLetsTheTurnGoOn) {
  int lost = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    KindProbe live;
    Start(live, seed);
    const CBattleUnitRevision* attacker = live.CurrentAttacker();
    if (!attacker || attacker->Side() != 0) continue;
    const uint8_t slot = attacker->Slot();
    ASSERT_EQ(live.SelectBattleCommand(0), 0) << "seed " << seed;
    live.SelectBattleCommandTarget(0, 0, slot);
    ASSERT_EQ(live.GetUnit(0, slot), nullptr) << "seed " << seed;
    ASSERT_TRUE(live.IsPickAwaited());
    ++lost;
    const std::size_t played = live.GetActionList().PendingCount();
    live.SelectAttackTarget(kHoldFire);
    EXPECT_GT(live.GetActionList().PendingCount(), played) << "seed " << seed;

    const std::vector<_sUserCommand> log = {{2, 0, 0, slot, 0}, {1, 0, 1, kHoldFire, 0}};
    KindProbe replay;
    Start(replay, seed, &log);
    EXPECT_EQ(Stream(live), Stream(replay)) << "seed " << seed;
    EXPECT_EQ(live.IsPickAwaited(), replay.IsPickAwaited());
  }
  EXPECT_GT(lost, 0);
}

}  // namespace
