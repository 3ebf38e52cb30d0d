/*
 * Checks which enemy slots a unit may aim at and which unit a fired shot really strikes. Arrange
 * builds a fresh battle from a short enemy list and makes the attacker current;
 * MakeTargetCandidate or FireAtTarget then acts on that state. Results are read from the candidate
 * list or the action nodes, while a mirror generator with the same seed predicts or counts the
 * draws. Slots run in rows of three from the front, so slot 4 stands behind slot 1 and slot 7
 * behind slot 4.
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

constexpr uint16_t kAttackerSpec = 1;
constexpr uint16_t kFirstTargetSpec = 10;  // + unit type
constexpr uint8_t kUnreachableType = 4;

struct Enemy {
  uint8_t slot;
  uint8_t type;
  uint8_t buff = 0;  // 3 concealed, 7 exposed
};

class TargetingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpecValues attacker;
    attacker.id = kAttackerSpec;
    attacker.preference[0] = 0;  // type weights 50, 45, 35, 30, 25
    attacker.damageShare[kUnreachableType] = 0;
    // Chances are out of 10000. Entry 0 applies to a lone interceptor, entries 2 and 3 to the
    // front and rear one when two stand before the target.
    attacker.intercept[0] = 10000;
    attacker.intercept[2] = 3000;
    attacker.intercept[3] = 2000;
    attacker.accuracy = 10000;
    BattleTables tables;
    tables.Spec(attacker);
    for (uint8_t type = 0; type < 5; ++type) {
      SpecValues target;
      target.id = uint16_t(kFirstTargetSpec + type);
      target.unitType = type;
      // High enough to survive the shots, so no slot empties and no destruction node upsets the
      // counts.
      target.durability = 100000;
      tables.Spec(target);
    }
    tables.Buff(BuffValues{.kind = 1, .level = 1, .turns = 9});
    tables.Buff(BuffValues{.kind = 3, .level = 1, .turns = 9});
    tables.Buff(BuffValues{.kind = 7, .level = 1, .turns = 9});
    ASSERT_TRUE(tables.LoadInto(loader));
  }

  // Each call replaces the probe, so a unit pointer from an earlier call must not be used again.
  // The nodes are drained after the buffs are attached, which keeps the setup out of the checks.
  CBattleUnitRevision* Arrange(uint8_t attackerSlot, const std::vector<Enemy>& enemies,
                               uint32_t seed = 5) {
    probe = std::make_unique<CalculatorProbe>();
    probe->Init(&loader, seed);
    CBattleUnitRevision* attacker = probe->AddUnit(0, attackerSlot, DBUnit(1, kAttackerSpec));
    for (const Enemy& enemy : enemies) {
      CBattleUnitRevision* unit =
          probe->AddComputerUnit(1, enemy.slot, uint16_t(kFirstTargetSpec + enemy.type));
      if (enemy.buff) unit->AttachBuff(enemy.buff, 1, 0);
    }
    probe->TakeNodes();
    probe->SetCurrentAttacker(attacker);
    return attacker;
  }

  CDataFileLoader loader;
  // Declared after loader and therefore destroyed first, while the tables it was given still
  // exist.
  std::unique_ptr<CalculatorProbe> probe;
};

struct CandidateCase {
  const char* name;
  uint8_t attackerSlot;
  std::vector<Enemy> enemies;
  std::vector<uint8_t> candidates;
};

// A slot's weight is its type weight plus a depth part: 41 with nothing in front, and less the
// more units stand before it, by steps that depend on the attacker's row. With {{0, 1}, {1, 4},
// {4, 0}} seen from the front row, slot 0 has 45 + 41 = 86 and slot 4 has 50 + 40 = 90, so 4
// stands alone. Exposure and concealment then override the plain comparison.
TEST_F(TargetingTest, CandidatesAreTheSlotsOfTheHighestWeight) {
  // Type 4 cannot be damaged: it never is a candidate, but it stands in front of others.
  const CandidateCase cases[] = {
      {"front row of one type", 1, {{0, 0}, {1, 0}, {2, 0}}, {0, 1, 2}},
      {"the unit in front covers the one behind", 1, {{0, 0}, {3, 0}}, {0}},
      {"the preferred type wins", 1, {{0, 1}, {4, 0}}, {4}},
      {"depth 1 from the front row: 50 + 40 beats 45 + 41", 0, {{0, 1}, {1, 4}, {4, 0}}, {4}},
      {"depth 1 from the middle row: 50 + 38 beats 45 + 41", 3, {{0, 1}, {1, 4}, {4, 0}}, {4}},
      {"depth 1 from the back row: 50 + 36 ties 45 + 41", 6, {{0, 1}, {1, 4}, {4, 0}}, {0, 4}},
      {"depth 2 from the front row: 50 + 39", 0, {{0, 1}, {1, 4}, {4, 4}, {7, 0}}, {7}},
      {"depth 2 from the middle row: 50 + 36 ties", 3, {{0, 1}, {1, 4}, {4, 4}, {7, 0}}, {0, 7}},
      {"depth 2 from the back row: 50 + 34 loses", 6, {{0, 1}, {1, 4}, {4, 4}, {7, 0}}, {0}},
      {"an undamageable type is never aimed at", 1, {{0, kUnreachableType}, {3, 3}}, {3}},
      {"exposed units always are candidates", 1, {{0, 0}, {3, 2, 7}}, {0, 3}},
      {"all reachable concealed: the first only", 1, {{1, 0, 3}, {2, 0, 3}}, {1}},
      {"a single concealed unit is not aimed at", 1, {{1, 0, 3}}, {}},
      {"a concealed best with an open lesser: none", 1, {{0, 0, 3}, {3, 0}}, {}},
      {"an open unit of the best weight beside a concealed one", 1, {{0, 0, 3}, {1, 0}}, {1}},
  };
  for (const CandidateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Arrange(c.attackerSlot, c.enemies);
    probe->MakeTargetCandidate();
    EXPECT_EQ(probe->TargetCandidates(), c.candidates);
  }
}

TEST_F(TargetingTest, NoAttackerNoCandidates) {
  Arrange(1, {{0, 0}});
  probe->SetCurrentAttacker(nullptr);
  probe->MakeTargetCandidate();
  EXPECT_TRUE(probe->TargetCandidates().empty());
}

// The shot of these fixtures takes four draws: interception, critical, block and hit.
void SkipShotDraws(CRandomGenerator& mirror) {
  // Covers critical, block and hit. The caller takes the interception draw beforehand, because the
  // shot makes that one first.
  for (int i = 0; i < 3; ++i) mirror.GetValue();
}

TEST_F(TargetingTest, FrontRowTargetsAreNeverInterceptedButTheDrawIsTaken) {
  Arrange(1, {{1, 0}});
  probe->FireAtTarget(1);
  CRandomGenerator mirror;
  mirror.SetRandSeed(5);
  mirror.GetValue(0, 10000);
  SkipShotDraws(mirror);
  EXPECT_EQ(probe->Generator().GetValue(), mirror.GetValue());
  const auto nodes = probe->TakeNodes();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[2].Slot(), 1);
  EXPECT_EQ(nodes[2].U16(6), eBattleHit_Hit);
}

TEST_F(TargetingTest, ASingleInterceptorWithFullChanceTakesEveryShot) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Arrange(1, {{1, 0}, {4, 0}}, seed);
    probe->FireAtTarget(4);
    const auto nodes = probe->TakeNodes();
    ASSERT_EQ(nodes.size(), 3u);
    // The draw stays below 10000, so the seed cannot change the outcome. The fire node already
    // names the interceptor's slot, not the slot aimed at.
    EXPECT_EQ(nodes[1].U16(4), 1);
    EXPECT_EQ(nodes[2].Slot(), 1);
    EXPECT_EQ(nodes[2].U16(6), eBattleHit_Intercepted);
  }
}

TEST_F(TargetingTest, TwoInterceptorsTryTheirChancesFrontFirst) {
  int front = 0, rear = 0, none = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    Arrange(1, {{1, 0}, {4, 0}, {7, 0}}, seed);
    CRandomGenerator mirror;
    mirror.SetRandSeed(seed);
    // Both limits are inclusive: 3000 still goes to slot 1, 5000 to slot 4, and 5001 reaches slot
    // 7. The subtraction is evaluated only above 3000, so it cannot wrap.
    const uint32_t r = mirror.GetValue(0, 10000);
    // Chances 3000 (front) and 2000 (rear): r ≤ 3000 front, else r − 3000 ≤ 2000 rear.
    const uint8_t expected = r <= 3000 ? 1 : r - 3000 <= 2000 ? 4 : 7;
    (expected == 1 ? front : expected == 4 ? rear : none)++;
    probe->FireAtTarget(7);
    const auto nodes = probe->TakeNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[2].Slot(), expected) << "r = " << r;
    EXPECT_EQ(nodes[2].U16(6), expected == 7 ? eBattleHit_Hit : eBattleHit_Intercepted);
  }
  // Guards the test itself: the 60 seeds must have produced each of the three outcomes.
  EXPECT_GT(front, 0);
  EXPECT_GT(rear, 0);
  EXPECT_GT(none, 0);
}

TEST_F(TargetingTest, UndamageableUnitsInFrontDoNotIntercept) {
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    Arrange(1, {{1, kUnreachableType}, {4, 0}}, seed);
    probe->FireAtTarget(4);
    const auto nodes = probe->TakeNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[2].Slot(), 4);
  }
}

TEST_F(TargetingTest, HoldingFireDrawsNothingAndKeepsTheFireTime) {
  CBattleUnitRevision* attacker = Arrange(1, {{1, 0}});
  // Neither 0xFF nor a slot without a unit leads to a shot, so even the interception draw is left
  // out.
  probe->FireAtTarget(0xFF);
  probe->FireAtTarget(5);  // empty slot
  CRandomGenerator mirror;
  mirror.SetRandSeed(5);
  EXPECT_EQ(probe->Generator().GetValue(), mirror.GetValue());
  EXPECT_TRUE(probe->TakeNodes().empty());
  EXPECT_FLOAT_EQ(attacker->LastFireTime(), 0.0f);
}

TEST_F(TargetingTest, ASecondShotFiresWithoutAdvancingTheFireTimeAgain) {
  CBattleUnitRevision* attacker = Arrange(1, {{1, 0}});
  ASSERT_TRUE(attacker->AttachBuff(1, 1, 0));
  probe->FireAtTarget(1);
  const auto nodes = probe->TakeNodes();
  // Two shots of three nodes each. The second fills nodes 3 to 5 and strikes the same slot, while
  // the fire time moves by a single interval.
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes[3].Type(), eBattleAction_ShotAnnouncement);
  EXPECT_EQ(nodes[5].Slot(), 1);
  EXPECT_FLOAT_EQ(attacker->LastFireTime(), attacker->Current().FireInterval);
}

}  // namespace
