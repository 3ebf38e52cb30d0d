/*
 * Puts units on the player's grid, moves, swaps and withdraws them, and checks the nodes, serials
 * and durability that result. The first contact divides the rules: before it a withdrawn unit is
 * simply dropped and the whole deck can be changed, while after it a unit that fought waits in a
 * reserve with its damage, and newcomers at a phase start use up an allowance. The last test plays
 * moves on one battle, gives only the final grid to a second one, and expects equal serials in
 * both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattleRunnerProbe.h"
#include "devserver/BattleRunner.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_runner::NodeSlots;
using battle_test::DBUnit;

constexpr uint16_t kPlainSpec = 1;   // first look
constexpr uint16_t kSecondLook = 2;  // the unit specification flags the second look

// units[i] has the id i + 1, so unit 0 in a call to Deploy appears as 1 in IdAt. Odd ids have the
// plain specification and even ids the one with the second look.
class DeployTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kPlainSpec, .fireInterval = 1000000});
    tables.Spec({.id = kSecondLook, .deployLook = 1, .fireInterval = 1000000});
    ASSERT_TRUE(tables.LoadInto(loader));
    battle.Init(&loader, 5);
    // All units are added before a test takes the address of one; a later push_back could move the
    // elements and leave the pointers in a deck dangling.
    for (uint64_t id = 1; id <= 6; ++id) {
      units.push_back(DBUnit(id, id % 2 ? kPlainSpec : kSecondLook, uint8_t(10 * id)));
    }
  }

  // Deploys and returns the nodes it made.
  std::vector<_sBattleActionNode> Deploy(uint8_t slot, int unit, bool friendSupport = false) {
    // A negative unit withdraws whatever stands in the slot. Since success is expected here,
    // refused calls have to go to DeployUnitForOOB directly.
    EXPECT_EQ(battle.DeployUnitForOOB(slot, unit < 0 ? nullptr : &units[unit], friendSupport), 1);
    return battle.TakeNodes();
  }
  // The ids in units start at 1, which leaves 0 free to mean an empty slot.
  uint64_t IdAt(uint8_t slot) const {
    const CBattleUnitRevision* unit = battle.GetUnit(0, slot);
    return unit ? unit->UnitDBID() : 0;
  }

  CDataFileLoader loader;
  KindProbe battle;
  std::vector<_sDBUnitInfo> units;
};

// Takes units[0] from slot 4 to 7, then to 2, where units[1] stands. Node 22 names a slot being
// emptied, node 3 a unit being set down, and node 4 ends the list with the target slot. A swap
// empties both slots before it fills either.
TEST_F(DeployTest, NewUnitsMovesAndSwapsReportTheirNodes) {
  auto nodes = Deploy(4, 0);
  ASSERT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{3, 4}));
  EXPECT_EQ(nodes[0].U8(4), 1) << "placed by the player: the unit specification's look";
  EXPECT_EQ(nodes[0].U16(6), kPlainSpec);
  EXPECT_EQ(nodes[0].U16(16), 1) << "serial";
  EXPECT_EQ(Deploy(2, 1)[0].U8(4), 2) << "a spec with the second look";

  nodes = Deploy(7, 0);  // onto an empty slot: a move
  EXPECT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{22, 3, 4}));
  EXPECT_EQ(nodes[0].Slot(), 4);
  EXPECT_EQ(nodes[1].Slot(), 7);
  EXPECT_EQ(nodes[1].U8(4), 2) << "moves always use the second look";
  EXPECT_EQ(nodes[2].Slot(), 7);
  EXPECT_EQ(IdAt(4), 0u);
  EXPECT_EQ(IdAt(7), 1u);

  nodes = Deploy(2, 0);  // onto an occupied slot: a swap
  EXPECT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{22, 22, 3, 3, 4}));
  EXPECT_EQ(nodes[0].Slot(), 7);
  EXPECT_EQ(nodes[1].Slot(), 2);
  EXPECT_EQ(nodes[2].Slot(), 2);
  EXPECT_EQ(nodes[2].U16(16), 1) << "the moved unit first";
  EXPECT_EQ(nodes[3].Slot(), 7);
  EXPECT_EQ(nodes[4].Slot(), 2);
  EXPECT_EQ(IdAt(2), 1u);
  EXPECT_EQ(IdAt(7), 2u);

  // The swap reports the same five nodes although nothing moves, and the unit must be neither lost
  // nor doubled.
  nodes = Deploy(2, 0);  // onto its own slot: a swap with itself
  EXPECT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{22, 22, 3, 3, 4}));
  EXPECT_EQ(IdAt(2), 1u);
  EXPECT_EQ(IdAt(7), 2u);
}

// There is no first contact here, so a unit that is replaced or withdrawn does not enter the
// reserve. The refusals are a withdrawal from an empty slot and slot 9, one past the last.
TEST_F(DeployTest, ReplacingAndWithdrawing) {
  Deploy(0, 0);
  auto nodes = Deploy(0, 2);  // replaces a unit that never fought
  EXPECT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{22, 3, 4}));
  EXPECT_EQ(IdAt(0), 3u);
  EXPECT_EQ(battle.ReserveSize(), 0u);
  EXPECT_EQ(NodeTypes(Deploy(0, -1)), (std::vector<uint8_t>{22, 4}));
  EXPECT_EQ(battle.GetUnit(0, 0), nullptr);
  EXPECT_EQ(battle.DeployUnitForOOB(0, nullptr, false), 0) << "nothing to withdraw";
  EXPECT_EQ(battle.DeployUnitForOOB(9, &units[0], false), 0) << "no such slot";
}

TEST_F(DeployTest, UnitThatFoughtComesBackWithItsDamage) {
  Deploy(0, 0);
  Deploy(1, 1);
  // This is what makes the two units count as having fought. units[4], deployed afterwards, does
  // not, and so it returns later at full durability.
  battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  battle.TakeNodes();
  battle.GetUnit(0, 0)->Damage(120);
  const uint32_t left = battle.GetUnit(0, 0)->Current().Durability;

  EXPECT_EQ(NodeTypes(Deploy(0, -1)), (std::vector<uint8_t>{22, 4}));
  EXPECT_EQ(battle.ReserveSize(), 1u);
  auto nodes = Deploy(5, 0);
  EXPECT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{3, 4}));
  // The same unit would get look 1 when first placed, as its specification is the plain one;
  // coming back from the reserve it gets 2.
  EXPECT_EQ(nodes[0].U8(4), 2);
  EXPECT_EQ(nodes[0].U32(12), left);
  EXPECT_EQ(battle.ReserveSize(), 0u);

  // A newcomer that has not fought is gone once withdrawn.
  Deploy(6, 4);
  Deploy(6, -1);
  EXPECT_EQ(battle.ReserveSize(), 0u);
  nodes = Deploy(6, 4);
  EXPECT_EQ(nodes[0].U32(12), battle.GetUnit(0, 6)->Current().MaxDurability);
}

// The deck names units for slots 0, 2 and 4. Slot 0 is emptied and filled again, and slot 4 was
// free. Slot 2 keeps the friend's unit, so units[3] is not placed, and the computer unit in slot 8
// stays as well.
TEST_F(DeployTest, DeckChangeKeepsFriendAndMissionUnits) {
  Deploy(0, 0);
  Deploy(2, 1, true);
  battle.AddComputerUnit(0, 8, kPlainSpec);
  battle.TakeNodes();
  const BattleDeck deck = {&units[2], nullptr, &units[3], nullptr, &units[4]};
  ASSERT_EQ(battle.ChangeUnitDeckForOOB(deck), 1);
  const auto nodes = battle.TakeNodes();
  ASSERT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{6, 3, 3, 4}));
  // One flag for each slot of the grid, set where a unit was removed: only slot 0 here.
  EXPECT_EQ(NodeSlots(nodes[0], 4), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(nodes[1].Slot(), 0);
  EXPECT_EQ(nodes[2].Slot(), 4);
  EXPECT_EQ(nodes[3].Slot(), 0);
  EXPECT_EQ(IdAt(0), 3u);
  EXPECT_EQ(IdAt(2), 2u) << "the friend's unit stays";
  EXPECT_TRUE(battle.GetUnit(0, 2)->IsFriendSupport());
  EXPECT_TRUE(battle.GetUnit(0, 8)->IsComputerControlled());
  EXPECT_EQ(IdAt(4), 5u);

  battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  EXPECT_EQ(battle.ChangeUnitDeckForOOB(deck), 0) << "only before the first contact";
}

TEST_F(DeployTest, PhaseStartRealignsFromTheDeckAndCountsNewcomers) {
  Deploy(0, 0);
  Deploy(1, 1);
  battle.AddComputerUnit(0, 7, kPlainSpec);
  battle.AddComputerUnit(0, 8, kPlainSpec);
  battle.SetNewUnitAllowance(3);
  EXPECT_EQ(battle.CheckRealignmentUnitCount(BattleDeck{&units[2], &units[3], &units[4]}), 1)
      << "any deck before the first contact";
  battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  auto nodes = battle.TakeNodes();
  // One node for each unit on the grid, two of the player's and two of the computer's.
  EXPECT_EQ(NodeTypes(nodes), (std::vector<uint8_t>{5, 5, 5, 5}));
  EXPECT_EQ(nodes[0].U8(4), 0);
  EXPECT_EQ(battle.NewUnitAllowance(), 3) << "the first contact's units are free";
  CBattleUnitRevision* fought = battle.GetUnit(0, 0);
  fought->Damage(50);
  // Compared after the realignment to show that slot 3 holds this very unit and not a fresh copy
  // with a new serial.
  const uint16_t serial = fought->Serial();

  // Unit 1 moves to slot 3, unit 3 is new, unit 2 leaves; the computer unit in slot 8 stays,
  // the one in slot 7 gives way to the deck's unit.
  const BattleDeck deck = {nullptr, nullptr,   nullptr, &units[0],
                           nullptr, &units[2], nullptr, &units[1]};
  EXPECT_EQ(battle.CheckRealignmentUnitCount(deck), 1);
  // Lowered for this one check and put back afterwards, because StartPhaseOOB takes one from it
  // for units[2]: 3 - 1 is 2.
  battle.SetNewUnitAllowance(0);
  EXPECT_EQ(battle.CheckRealignmentUnitCount(deck), 0) << "unit 3 is not on the grid";
  battle.SetNewUnitAllowance(3);
  battle.StartPhaseOOB(&deck);
  EXPECT_EQ(IdAt(0), 0u);
  EXPECT_EQ(IdAt(3), 1u);
  EXPECT_EQ(battle.GetUnit(0, 3)->Serial(), serial);
  EXPECT_EQ(battle.GetUnit(0, 3)->Current().Durability,
            battle.GetUnit(0, 3)->Current().MaxDurability - 50);
  EXPECT_EQ(IdAt(5), 3u);
  EXPECT_EQ(IdAt(7), 2u);
  EXPECT_TRUE(battle.GetUnit(0, 8)->IsComputerControlled());
  EXPECT_EQ(battle.NewUnitAllowance(), 2) << "one newcomer";
}

}  // namespace

// The server sees only the grid the player's moves made: from the phase start on, the serials
// (and so every node) must be the same as if the grid had been sent without the moves.
TEST_F(DeployTest, MovesBeforeAPhaseStartLeaveNoTraceInTheSerials) {
  constexpr int kWithdraw = -1;
  // Other negative units mean a withdrawal, so the loop over the moves must test for this value
  // before it looks at the sign.
  constexpr int kReloadDeck = -2;  // the start's deck again, as the order of battle's reset does
  struct Move {
    uint8_t slot;
    int unit;
    bool friendSupport = false;
  };
  const struct {
    const char* name;
    std::vector<Move> moves;
    bool betweenPhases = false;
  } cases[] = {
      {"taken off and put back", {{0, kWithdraw}, {0, 0}}},
      {"taken off and put elsewhere", {{0, kWithdraw}, {6, 0}}},
      {"built and taken off", {{5, 3}, {5, kWithdraw}}},
      {"built, replaced, then another", {{5, 3}, {5, 4}, {4, 2}}},
      {"moved onto a free slot", {{3, 1}}},
      {"the deck reloaded", {{0, kReloadDeck}}},
      {"moves, then the deck reloaded", {{0, kWithdraw}, {5, 3}, {1, 4}, {0, kReloadDeck}}},
      {"the deck reloaded, then moves", {{0, kReloadDeck}, {1, kWithdraw}, {4, 1}}},
      {"a friend's unit refused and withdrawn, then another",
       {{3, 5, true}, {3, kWithdraw}, {6, 3}}},
      {"a unit that fought taken off and put back", {{0, kWithdraw}, {3, 0}}, true},
      {"newcomers between phases", {{5, 3}, {5, 4}, {2, 2}, {2, kWithdraw}, {0, 5}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KindProbe client;
    KindProbe server;
    for (KindProbe* battle : {&client, &server}) {
      battle->Init(&loader, 5);
      battle->AddUnit(0, 0, units[0]);  // the start's deck
      battle->AddUnit(0, 1, units[1]);
      battle->AddComputerUnit(0, 8, kPlainSpec);
      if (c.betweenPhases) battle->FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
    }
    for (const Move& move : c.moves) {
      if (move.unit == kReloadDeck) {
        client.ChangeUnitDeckForOOB(BattleDeck{&units[0], &units[1]});
      } else {
        client.DeployUnitForOOB(move.slot, move.unit < 0 ? nullptr : &units[move.unit],
                                move.friendSupport);
      }
    }
    // Reads the client's grid back as a deck. After "built, replaced, then another" it holds
    // units[0], units[1], units[2] in slot 4 and units[4] in slot 5. It shows neither that
    // units[3] was ever built nor that units[4] came before units[2], yet the serials must agree.
    BattleDeck grid{};
    // Slot 8 is left out, as both battles already have the computer unit there.
    for (uint8_t slot = 0; slot < 8; ++slot) {
      const CBattleUnitRevision* unit = client.GetUnit(0, slot);
      const auto own = std::find_if(units.begin(), units.end(), [unit](const _sDBUnitInfo& u) {
        return unit && u.UnitDBID == unit->UnitDBID();
      });
      if (own != units.end()) grid[slot] = &*own;
    }
    // The client passes no deck and goes on with the grid it has, while the server has to reach
    // the same state from the deck alone.
    if (c.betweenPhases) {
      client.StartPhaseOOB(nullptr);
      server.StartPhaseOOB(&grid);
    } else {
      client.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
      server.FirstContactOOB(&grid, CBattleCalculator::kNoAttackerSlot, {});
    }
    for (KindProbe* battle : {&client, &server}) {
      battle->TakeNodes();
      // Units on the grid could match while the counters behind them differ, for example after a
      // unit was built and taken off again. One more unit on each side brings such a difference to
      // light.
      battle->AddComputerUnit(1, 4, kPlainSpec);  // the next serial, in the enemy's deploy node
    }
    for (uint8_t slot = 0; slot < 9; ++slot) {
      const CBattleUnitRevision* mine = client.GetUnit(0, slot);
      const CBattleUnitRevision* theirs = server.GetUnit(0, slot);
      // Has to stop the test on a mismatch, because theirs is dereferenced below whenever mine is
      // set.
      ASSERT_EQ(mine != nullptr, theirs != nullptr) << "slot " << int(slot);
      if (mine) {
        EXPECT_EQ(mine->Serial(), theirs->Serial()) << "slot " << int(slot);
      }
    }
    EXPECT_EQ(client.GetUnit(1, 4)->Serial(), server.GetUnit(1, 4)->Serial());
  }
}
