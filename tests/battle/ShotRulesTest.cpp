/*
 * Checks what one shot or one command hit does to a battle: the random draws it takes, the damage,
 * the action nodes it emits and the points both sides earn. For shots, a table row lists the
 * expected draws, and a mirror generator with the probe's seed replays them to predict the damage.
 * The probe then runs the real calculation, and one further value from each generator proves that
 * they stayed in step. Nodes left from the setup are drained first, so the node indices count from
 * the action under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "devserver/SyntheticBattle.h"

namespace {

using battle_test::BattleTables;
using battle_test::CalculatorProbe;
using battle_test::DBUnit;
using battle_test::SpecValues;

// The draws a shot may take, in the order the rule takes them.
enum Draw { kDamage, kCritical, kMultiplier, kBlock, kBlockAmount, kHit };

struct Shooter {
  bool computer;
  uint16_t criticalRate, accuracy;
  uint32_t attackMin, attackMax;
};

struct Target {
  bool computer;
  uint16_t blockRate;
  uint32_t blockMin, blockMax;
  int16_t evasion;
  uint32_t durability;
};

// The draws do double duty: they drive the mirror generator and tell the test which parts of the
// damage rule applied. The result code and both sides' points are compared as they stand.
struct ShotCase {
  const char* name;
  Shooter attacker;
  Target target;
  bool intercepted;
  std::vector<Draw> draws;
  uint16_t result;
  uint16_t attackerBap, targetBap;
};

// Equal attack ends fix the damage at 100 and save the damage draw, so rows using this shooter
// isolate the later rules.
constexpr Shooter kPlainShooter{false, 0, 8000, 100, 100};
constexpr Shooter kCriticalShooter{false, 12000, 9000, 100, 100};  // the rate counts as 10000
constexpr Shooter kAccurateShooter{false, 0, 9000, 100, 100};      // the accuracy as 8000
constexpr Target kOpenTarget{true, 0, 0, 0, 0, 100000};
constexpr Target kElusiveTarget{true, 0, 0, 0, 19000, 100000};  // uncapped: h = −1000

// Computer units are placed at power 150, which keeps their rates as specified.
// clang-format off
const ShotCase kShots[] = {
    {"plain hit", {false, 0, 8000, 100, 200}, kOpenTarget, false,
     {kDamage, kCritical, kBlock, kHit}, eBattleHit_Hit, 0, 0},
    {"equal range takes no damage draw", kPlainShooter, kOpenTarget, false,
     {kCritical, kBlock, kHit}, eBattleHit_Hit, 0, 0},
    {"critical rate capped at 10000 always hits critically", kCriticalShooter, kOpenTarget, false,
     {kCritical, kMultiplier, kBlock, kHit}, eBattleHit_Critical, 1, 0},
    {"partial block with an equal range", kPlainShooter, {true, 10000, 10, 10, 0, 100000}, false,
     {kCritical, kBlock, kHit}, eBattleHit_Blocked, 0, 1},
    {"block of a range", kPlainShooter, {true, 10000, 10, 20, 0, 100000}, false,
     {kCritical, kBlock, kBlockAmount, kHit}, eBattleHit_Blocked, 0, 1},
    {"full block still tests the miss", kPlainShooter, {true, 10000, 500, 500, 0, 100000}, false,
     {kCritical, kBlock, kHit}, eBattleHit_FullyBlocked, 0, 1},
    {"capped accuracy against capped evasion never misses", kAccurateShooter,
     {false, 0, 0, 0, 7000, 100000}, false, {kCritical, kBlock, kHit}, eBattleHit_Hit, 0, 0},
    {"uncapped evasion misses without a hit draw", kAccurateShooter, kElusiveTarget, false,
     {kCritical, kBlock}, eBattleHit_Miss, 0, 1},
    {"a critical that misses keeps its point", kCriticalShooter, kElusiveTarget, false,
     {kCritical, kMultiplier, kBlock}, eBattleHit_Miss, 1, 1},
    {"interception is reported whatever the result", kAccurateShooter, kElusiveTarget, true,
     {kCritical, kBlock}, eBattleHit_Intercepted, 0, 1},
    {"destroying shot", kPlainShooter, {true, 0, 0, 0, 0, 10}, false,
     {kCritical, kBlock, kHit}, eBattleHit_Hit, 2, 3},
};
// clang-format on

class ShotRulesTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotRulesTest, DrawsInOrderAndReportsTheHit) {
  const ShotCase& c = GetParam();
  SpecValues attackerSpec;
  attackerSpec.id = 1;
  attackerSpec.criticalRate = c.attacker.criticalRate;
  attackerSpec.accuracy = c.attacker.accuracy;
  attackerSpec.attackMin = c.attacker.attackMin;
  attackerSpec.attackMax = c.attacker.attackMax;
  SpecValues targetSpec;
  targetSpec.id = 2;
  targetSpec.unitType = 1;
  targetSpec.blockRate = c.target.blockRate;
  targetSpec.blockReductionMin = c.target.blockMin;
  targetSpec.blockReductionMax = c.target.blockMax;
  targetSpec.evasion = c.target.evasion;
  targetSpec.durability = c.target.durability;
  CDataFileLoader loader;
  ASSERT_TRUE(BattleTables().Spec(attackerSpec).Spec(targetSpec).LoadInto(loader));

  CalculatorProbe probe;
  probe.Init(&loader, 2024);
  CBattleUnitRevision* attacker =
      c.attacker.computer ? probe.AddComputerUnit(0, 4, 1) : probe.AddUnit(0, 4, DBUnit(77, 1));
  if (c.target.computer) {
    probe.AddComputerUnit(1, 2, 2);
  } else {
    probe.AddUnit(1, 2, DBUnit(78, 2));
  }
  // Both ranges are copied before the shot, because a destroyed target is gone from its slot
  // afterwards. Index 1 is the unit type given to the target spec.
  const _sDamageRange range = attacker->Current().Damage[1];
  const _sDamageRange block = probe.GetUnit(1, 2)->Current().BlockReduction;
  probe.TakeNodes();

  // The same draws on a generator of the same seed give the expected damage.
  CRandomGenerator mirror;
  mirror.SetRandSeed(2024);
  // Starting values serve the rows that omit a draw: with equal ends the minimum is the amount,
  // such as damage 100 or block 10.
  uint32_t damage = range.Min;
  float multiplier = 0.0f;
  uint32_t blocked = block.Min;
  for (Draw draw : c.draws) {
    switch (draw) {
      case kDamage:
        damage = mirror.GetValue(range.Min, range.Max);
        break;
      case kMultiplier:
        // A draw of 15000 to 19999 becomes a factor from 1.5 to just under 2. The product is
        // truncated, so damage 100 with 17777 gives 177.
        multiplier = float(mirror.GetValue(15000, 20000)) / 10000.0f;
        damage = uint32_t(float(damage) * multiplier);
        break;
      case kBlockAmount:
        blocked = mirror.GetValue(block.Min, block.Max);
        break;
      default:
        // The row already fixes how the critical, block and hit tests end, so the step matters
        // here and the value does not.
        mirror.GetValue(10000);
        break;
    }
  }
  const auto drawn = [&c](Draw draw) {
    return std::find(c.draws.begin(), c.draws.end(), draw) != c.draws.end();
  };
  // The block comes off after any multiplier. Damage 100 less a drawn 10 to 19 leaves 81 to 90, so
  // the unsigned subtraction cannot wrap in these rows.
  if (c.result == eBattleHit_Blocked) damage -= blocked;
  // Every case without a hit draw misses; those with one can never miss.
  if (c.result == eBattleHit_FullyBlocked || !drawn(kHit)) damage = 0;

  probe.CalcDamage(attacker, 2, c.intercepted, true);
  EXPECT_EQ(probe.Generator().GetValue(), mirror.GetValue()) << "the shot took other draws";

  const std::vector<_sBattleActionNode> nodes = probe.TakeNodes();
  // This compares the specified durability, although a computer unit holds it scaled by 150 / 55.
  // The destroying row holds either way: 10 becomes 27, still below 100.
  const bool destroyed = c.target.durability < c.attacker.attackMin;
  ASSERT_EQ(nodes.size(), destroyed ? 4u : 3u);
  EXPECT_EQ(nodes[0].Type(), eBattleAction_ShotAnnouncement);
  EXPECT_EQ(nodes[0].Side(), 0);
  EXPECT_EQ(nodes[0].Slot(), 4);
  // The flag needs a critical and final damage of at least 95 % of twice the maximum. With a
  // maximum of 100 the limit is 190: a critical for 195 raises it, one for 150 does not, and a
  // missed one counts as 0.
  EXPECT_EQ(nodes[0].U8(4), multiplier != 0.0f && float(damage) >= 0.95f * float(2 * range.Max));
  EXPECT_EQ(nodes[1].Type(), eBattleAction_Fire);
  EXPECT_EQ(nodes[1].U16(4), 2);
  EXPECT_EQ(nodes[2].Type(), eBattleAction_ShotHit);
  EXPECT_EQ(nodes[2].Side(), 1);
  EXPECT_EQ(nodes[2].Slot(), 2);
  EXPECT_EQ(nodes[2].U8(4), 0);
  EXPECT_EQ(nodes[2].U8(5), 4);
  EXPECT_EQ(nodes[2].U16(6), c.result);
  // Damage is reported, and credited below, in full even beyond what the target had left: the
  // destroying shot shows 100.
  EXPECT_EQ(nodes[2].U32(8), damage);
  if (destroyed) {
    EXPECT_EQ(nodes[3].Type(), eBattleAction_UnitDestroyed);
    EXPECT_EQ(probe.GetUnit(1, 2), nullptr);
  }
  EXPECT_EQ(probe.GetBAP(0), c.attackerBap);
  EXPECT_EQ(probe.GetBAP(1), c.targetBap);
  EXPECT_FLOAT_EQ(attacker->LastFireTime(), attacker->Current().FireInterval);
  if (!c.attacker.computer) {
    EXPECT_EQ(probe.AttackRecords().at(77).Damage, damage);
    EXPECT_EQ(probe.TotalDamage(), damage);
    EXPECT_EQ(probe.AttackRecords().at(77).Kills[1], destroyed ? 1u : 0u);
  } else {
    EXPECT_TRUE(probe.AttackRecords().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Shots, ShotRulesTest, ::testing::ValuesIn(kShots), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    // GoogleTest accepts letters, digits and underscores in these names and needs them unique, so
    // two rows must not differ in punctuation alone. The cast keeps negative char values,
    // undefined for isalnum, out of the call.
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

// Fixture for hits that come from a battle command instead of a firing unit. Damage of 6000
// beforehand leaves 4000 of 10000, which gives room for both further damage and repair.
class CommandHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpecValues target;
    target.id = 2;
    target.unitType = 3;
    target.evasion = 2000;
    target.durability = 10000;
    ASSERT_TRUE(BattleTables().Spec(target).LoadInto(loader));
    probe.Init(&loader, 99);
    probe.AddUnit(1, 5, DBUnit(5, 2));
    probe.GetUnit(1, 5)->Damage(6000);
    probe.TakeNodes();
    mirror.SetRandSeed(99);
  }

  // Equal minimum and maximum save the draw of the amount. Index 3 of the multipliers is the
  // target's unit type, so 5000 halves the amount. Rates not set here stay 0 through the empty
  // initialiser.
  _sCommandHitEffect Effect(uint16_t accuracy) const {
    _sCommandHitEffect effect{};
    effect.type = 1;
    effect.accuracy = accuracy;
    effect.minimum = 1000;
    effect.maximum = 1000;
    effect.bonusPerLevel = 10;
    effect.restorePerLevel = 900;
    effect.baseRestore = 500;
    effect.typeMultiplier[3] = 5000;
    return effect;
  }

  CDataFileLoader loader;
  CalculatorProbe probe;
  CRandomGenerator mirror;
};

// 2000 − 2000 leaves no chance to hit, so the miss is settled before the generator is touched. The
// target side still earns its point.
TEST_F(CommandHitTest, AccuracyNotAboveTheEvasionMissesWithoutADraw) {
  probe.CalcBattleCommandDamage(0, 1, 5, 3, Effect(2000), 2);
  const auto nodes = probe.TakeNodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].Type(), eBattleAction_Hit);
  EXPECT_EQ(nodes[0].U16(6), eBattleHit_Miss);
  EXPECT_EQ(nodes[0].U8(12), 8);
  EXPECT_EQ(probe.GetBAP(1), 1);
  EXPECT_EQ(probe.Generator().GetValue(), mirror.GetValue());
}

TEST_F(CommandHitTest, DamageGrowsByLevelAndTheTypeMultiplier) {
  // Accuracy 12000 − evasion 2000 never misses; no critical rate, no block rate.
  probe.CalcBattleCommandDamage(0, 1, 5, 3, Effect(12000), 4);
  const auto nodes = probe.TakeNodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].U16(6), eBattleHit_Hit);
  EXPECT_EQ(nodes[0].U8(12), 9);
  // (1000 + 1000 × 3 × 10 / 100) × 5000 / 10000
  EXPECT_EQ(nodes[0].U32(8), 650u);
  EXPECT_EQ(probe.GetUnit(1, 5)->Current().Durability, 3350u);
  // Draws: hit, critical, block.
  for (int i = 0; i < 3; ++i) mirror.GetValue();
  EXPECT_EQ(probe.Generator().GetValue(), mirror.GetValue());
  EXPECT_TRUE(probe.AttackRecords().empty());
}

// At level 5 the share passes the cap: 500 + 4 × 900 is already 4100. The unit goes from 4000 to
// 8502, below its maximum, so the restored amount is not cut.
TEST_F(CommandHitTest, RestoreAddsAShareOfTheMaximumCappedAt4000) {
  _sCommandHitEffect effect = Effect(0);
  effect.type = 2;
  probe.CalcBattleCommandRestore(1, 1, 5, 5, effect);
  const auto nodes = probe.TakeNodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].U16(6), eBattleHit_Restored);
  EXPECT_EQ(nodes[0].U8(12), 1);
  // (1000 + 1000 × 5 × 10 / 10000) × 5000 / 10000 = 502, + 4000 / 10000 of 10000.
  EXPECT_EQ(nodes[0].U32(8), 4502u);
  EXPECT_EQ(probe.GetUnit(1, 5)->Current().Durability, 8502u);
  mirror.GetValue();
  EXPECT_EQ(probe.Generator().GetValue(), mirror.GetValue());
}

TEST_F(CommandHitTest, ACriticalRepairDrawsItsMultiplierAndEarnsAPoint) {
  _sCommandHitEffect effect = Effect(0);
  effect.type = 2;
  effect.criticalRate = 10000;
  probe.CalcBattleCommandRestore(0, 1, 5, 5, effect);
  const auto nodes = probe.TakeNodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].U16(6), eBattleHit_CriticalRestore);
  mirror.GetValue(10000);
  const uint32_t multiplier = mirror.GetValue(15000, 20000);
  // The multiplier acts on the 502 alone and not on the share of the maximum: 15000 would give 753
  // + 4000 = 4753.
  EXPECT_EQ(nodes[0].U32(8), uint32_t(502.0f * float(multiplier) / 10000.0f) + 4000);
  EXPECT_EQ(probe.GetBAP(0), 1);
  EXPECT_EQ(probe.Generator().GetValue(), mirror.GetValue());
}

}  // namespace
