#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "BattleRunnerProbe.h"
#include "devserver/BattleRunnerTables.h"

// A player's command that destroys the player's own attacker while it waits for its target.

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint16_t kUnitSpec = 1;
constexpr uint8_t kHoldFire = 0xFF;

class LostAttackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kUnitSpec, .durability = 1000});
    // Aimed at the user's own side: whatever it strikes cannot survive it.
    tables.Command({.group = 0,
                    .number = 0,
                    .bapCost = 10,
                    .targetSide = 1,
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

// The turn goes on as when no target is left, node for node as the server replays the log.
TEST_F(LostAttackerTest, TheTurnGoesOnAsTheReplayOfTheLog) {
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
