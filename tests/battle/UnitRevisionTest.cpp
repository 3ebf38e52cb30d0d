/*
 * Checks how a unit's abilities are derived and then changed in battle. Construction works out
 * Base from the unit tables with level and limit raises, or with power for a computer unit;
 * upgrades and combat support go into Current, which later bonuses, buffs, damage and repair
 * modify. The tests compare both sets with worked numbers from one fixture's tables. Shares are in
 * ten-thousandths, so 2500 means 25 %.
 */
#include <gtest/gtest.h>

#include "battle/BattleUnitRevision.h"
#include "devserver/SyntheticBattle.h"

namespace {

using battle_test::BattleTables;
using battle_test::BuffValues;
using battle_test::DBUnit;
using battle_test::SpecValues;

// The specs made here for the ten grades differ in id and grade alone, so growth can be compared
// between them. The preference entries name types by rank: weights 50, 45, 35, 30, 25 go to type
// 3, type 1, nobody, type 0 and type 2, which leaves type 4 with none.
SpecValues GrowthSpec(uint16_t id, uint8_t grade) {
  SpecValues spec;
  spec.id = id;
  spec.grade = grade;
  spec.unitType = 2;
  spec.attackMin = 1000;
  spec.attackMax = 2000;
  spec.durability = 5000;
  spec.damageShare[0] = 5000;
  spec.damageShare[3] = 0;
  spec.preference[0] = 3;
  spec.preference[1] = 1;
  spec.preference[2] = 9;  // no such type: no weight
  spec.preference[3] = 0;
  spec.preference[4] = 2;
  spec.blockReductionMin = 100;
  spec.blockReductionMax = 300;
  spec.fireInterval = 15000;
  spec.accuracy = 9000;
  spec.evasion = 2500;
  spec.criticalRate = 1200;
  spec.blockRate = 3000;
  spec.intercept[0] = 4000;
  spec.intercept[1] = 11;
  spec.intercept[2] = 3000;
  spec.intercept[3] = 2000;
  spec.maxLevel[2] = 70;
  return spec;
}

class UnitRevisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BattleTables tables;
    for (uint8_t grade = 0; grade < 10; ++grade)
      tables.Spec(GrowthSpec(uint16_t(10 + grade), grade));
    SpecValues upgraded = GrowthSpec(30, 0);
    upgraded.upgradeIds[0] = 500;  // accuracy
    upgraded.upgradeIds[4] = 501;  // accuracy
    upgraded.upgradeIds[5] = 502;  // durability
    upgraded.upgradeIds[6] = 503;  // ability index beyond the effect types
    tables.Spec(upgraded);
    // The list holds the value for upgrade levels 1, 2, 3 and so on. The number before it is the
    // effect type under which values are summed.
    tables.Upgrade(500, 7, {100, 250, 400});
    tables.Upgrade(501, 7, {50, 120});
    tables.Upgrade(502, 6, {1000});
    tables.Upgrade(503, 15, {999});
    BuffValues focus{.kind = 2, .level = 3, .turns = 4, .accuracy = 600, .evasion = -3000};
    tables.Buff(focus);
    tables.Buff(BuffValues{.kind = 2, .level = 2, .turns = 9, .accuracy = 100});
    tables.Buff(BuffValues{.kind = 7, .level = 1, .turns = 1, .damage = -2500});
    tables.Buff(BuffValues{.kind = 11, .level = 1, .turns = 1, .fireInterval = 5000});
    tables.Buff(BuffValues{.kind = 5, .level = 1, .turns = 1, .blockReduction = 5000});
    ASSERT_TRUE(tables.LoadInto(loader));
  }

  CBattleUnitRevision PlayerUnit(const _sDBUnitInfo& unit, uint8_t levelCap = 100,
                                 const _sCombatSupportInfo& support = {}) {
    return CBattleUnitRevision(&loader, unit, levelCap, 0, 4, 1, 0, false, support);
  }

  CDataFileLoader loader;
};

TEST_F(UnitRevisionTest, LevelOneGradeZeroTakesTheSpecValues) {
  const CBattleUnitRevision unit = PlayerUnit(DBUnit(7, 10, 1, 0));
  EXPECT_EQ(unit.AttackPowerMin(), 1000u);
  EXPECT_EQ(unit.AttackPowerMax(), 2000u);
  const _sUnitAbility& base = unit.Base();
  EXPECT_EQ(base.Durability, 5000u);
  EXPECT_EQ(base.MaxDurability, 5000u);
  // The share against type 0 is 5000, so half of 1000 remains; type 3 has a share of 0 and gets no
  // damage at all.
  EXPECT_EQ(base.Damage[0].Min, 500u);
  EXPECT_EQ(base.Damage[0].Max, 1000u);
  EXPECT_EQ(base.Damage[1].Max, 2000u);
  EXPECT_EQ(base.Damage[3].Max, 0u);
  const uint8_t weights[5] = {30, 45, 25, 50, 0};
  for (int t = 0; t < 5; ++t) EXPECT_EQ(base.TargetWeight[t], weights[t]) << "type " << t;
  EXPECT_EQ(base.BlockReduction.Min, 100u);
  EXPECT_EQ(base.BlockReduction.Max, 300u);
  EXPECT_FLOAT_EQ(base.FireInterval, 1.5f);
  EXPECT_EQ(base.Accuracy, 9000);
  EXPECT_EQ(base.Evasion, 2500);
  EXPECT_EQ(base.Intercept[0], 4000);
  EXPECT_EQ(base.Intercept[1], 11);
  EXPECT_EQ(base.Intercept[3], 2000);
  EXPECT_EQ(unit.UnitType(), 2);
  EXPECT_EQ(unit.UnitDBID(), 7u);
  EXPECT_EQ(unit.Current().Durability, 5000u);
}

TEST_F(UnitRevisionTest, GradeLimitRaisesAndLevelScaleAttackAndDurability) {
  struct Case {
    uint8_t grade, limitRaises, level;
    uint32_t attackMin, durability, blockReductionMin;
  };
  // attack = (1000 × (1 + growth % / 100)) × (1 + (level − 1) / 100); the block reduction
  // grows by 9 % of the unit table's value per level.
  const Case cases[] = {
      {0, 5, 1, 4000, 20000, 100},  {3, 5, 1, 4000, 20000, 100},    {7, 5, 1, 4000, 20000, 100},
      {4, 2, 51, 2400, 12000, 550}, {7, 1, 101, 3800, 19000, 1000}, {0, 3, 1, 1900, 9500, 100},
      {6, 4, 11, 3740, 18700, 190}, {9, 9, 1, 4000, 20000, 100},  // past the table: last entry
  };
  // Grade 4 with two raises grows by 60 %: 1000 becomes 1600, and level 51 adds half of that,
  // 2400. Its block reduction is 100 + 50 × 9 = 550. Limit raises do not touch the block
  // reduction, which stays 100 in the five-raise rows. Level 101 lies above the cap of 100 passed
  // by PlayerUnit and still scales in full.
  for (const Case& c : cases) {
    const uint16_t spec = uint16_t(10 + c.grade);
    const CBattleUnitRevision unit = PlayerUnit(DBUnit(1, spec, c.level, c.limitRaises));
    SCOPED_TRACE(testing::Message() << "grade " << int(c.grade) << " raises " << int(c.limitRaises)
                                    << " level " << int(c.level));
    EXPECT_EQ(unit.AttackPowerMin(), c.attackMin);
    EXPECT_EQ(unit.Base().MaxDurability, c.durability);
    EXPECT_EQ(unit.Base().Damage[0].Min, c.attackMin / 2);
    EXPECT_EQ(unit.Base().BlockReduction.Min, c.blockReductionMin);
  }
}

// Either limit suffices. The spec allows level 70 after two raises, so 69 falls short, while a cap
// of 40 makes level 40 full although the spec would allow more.
TEST_F(UnitRevisionTest, FullyLevelledAtTheRaiseMaximumOrTheCap) {
  EXPECT_TRUE(PlayerUnit(DBUnit(1, 10, 70, 2)).IsFullyLevelled());
  EXPECT_FALSE(PlayerUnit(DBUnit(1, 10, 69, 2)).IsFullyLevelled());
  EXPECT_TRUE(PlayerUnit(DBUnit(1, 10, 40, 2), 40).IsFullyLevelled());
}

TEST_F(UnitRevisionTest, ComputerUnitsScaleByPower) {
  const _sAIUnit_Deploy_Data placement{10, 1, 300, 0};
  const CBattleUnitRevision unit(&loader, placement, 1, 2, 5, 0);
  EXPECT_TRUE(unit.IsComputerControlled());
  EXPECT_EQ(unit.Origin(), eUnitOrigin_Computer);
  // Rates × 300 / 150, evasion as specified, attack × 300 / 46, durability × 300 / 55.
  EXPECT_EQ(unit.Base().Accuracy, 18000);
  EXPECT_EQ(unit.Base().CriticalRate, 2400);
  EXPECT_EQ(unit.Base().BlockRate, 6000);
  EXPECT_EQ(unit.Base().Evasion, 2500);
  // Fractions are dropped: 1000 × 300 / 46 = 6521.7 gives 6521. The scaled attack appears in the
  // damage table, while AttackPowerMax stays 0 for a computer unit.
  EXPECT_EQ(unit.Base().Damage[1].Min, 6521u);
  EXPECT_EQ(unit.Base().Damage[1].Max, 13043u);
  EXPECT_EQ(unit.Base().MaxDurability, 27272u);
  EXPECT_EQ(unit.AttackPowerMax(), 0u);
  // A computer unit keeps its own interval: no two-turn floor.
  EXPECT_FLOAT_EQ(unit.GetNextFire(), 1.5f);
}

TEST_F(UnitRevisionTest, UpgradesSumByEffectTypeAndApplyOnce) {
  // Levels and upgrade ids are paired by index. Level 3 picks the third value of upgrade 500, and
  // the 50 from upgrade 501 joins it under type 7: 9000 + 450. Type 6 acts as a share instead,
  // 5000 × 1.1, and raises durability along with its maximum.
  _sDBUnitInfo info = DBUnit(1, 30, 1, 0);
  info.UpgradeLevels[0] = 3;   // 400
  info.UpgradeLevels[4] = 1;   // 50
  info.UpgradeLevels[5] = 1;   // +10 % durability
  info.UpgradeLevels[6] = 1;   // index 15: ignored
  info.UpgradeLevels[1] = 20;  // no upgrade id 0 record: ignored
  const CBattleUnitRevision unit = PlayerUnit(info);
  EXPECT_EQ(unit.UpgradeValues().Values[7], 450);
  EXPECT_EQ(unit.UpgradeValues().Values[6], 1000);
  EXPECT_EQ(unit.Current().Accuracy, 9450);
  EXPECT_EQ(unit.Current().MaxDurability, 5500u);
  EXPECT_EQ(unit.Current().Durability, 5500u);
  EXPECT_EQ(unit.Base().Accuracy, 9000);
}

TEST_F(UnitRevisionTest, CombatSupportAddsAndNeverLeavesZeroDurability) {
  _sCombatSupportInfo support;
  support.AccuracyBonus = 300;
  support.EvasionBonus = 200;
  support.CriticalBonus = 100;
  support.DurabilityBonus = 700;
  const CBattleUnitRevision raised = PlayerUnit(DBUnit(1, 10), 100, support);
  EXPECT_EQ(raised.Current().Accuracy, 9300);
  EXPECT_EQ(raised.Current().Evasion, 2700);
  EXPECT_EQ(raised.Current().CriticalRate, 1300);
  EXPECT_EQ(raised.Current().MaxDurability, 5700u);
  EXPECT_EQ(raised.Current().Durability, 5700u);

  for (const int32_t loss : {-5000, -9000}) {
    support = {};
    // A loss passes through the unsigned field as its wrapped value. −5000 would leave exactly 0
    // and −9000 would go below it; both have to end at 1, or the unit would start destroyed.
    support.DurabilityBonus = uint32_t(loss);
    EXPECT_EQ(PlayerUnit(DBUnit(1, 10), 100, support).Current().Durability, 1u) << loss;
  }
}

TEST_F(UnitRevisionTest, NationalBonusAppliesOnlyTheChange) {
  CBattleUnitRevision unit = PlayerUnit(DBUnit(1, 10));
  _sIncreaseAbility bonus;
  bonus.Values[7] = 500;
  bonus.Values[1] = 2000;  // +20 % damage against type 0
  unit.SetNationalBonus(bonus);
  // Setting the same bonus again must change nothing, because the difference to the previous one
  // is what counts: +500, then 0, then −300 when the value drops to 200.
  unit.SetNationalBonus(bonus);
  EXPECT_EQ(unit.Current().Accuracy, 9500);
  EXPECT_EQ(unit.Current().Damage[0].Min, 600u);
  bonus.Values[7] = 200;
  unit.SetNationalBonus(bonus);
  EXPECT_EQ(unit.Current().Accuracy, 9200);
  EXPECT_EQ(unit.NationalBonus().Values[7], 200);
}

TEST_F(UnitRevisionTest, EffectTypesChangeTheirAbility) {
  CBattleUnitRevision unit = PlayerUnit(DBUnit(1, 10));
  // Types 14, 11 and 13 act as shares, type 10 as a plain amount: 1.5 × 0.8 = 1.2 and 300 × 1.5 =
  // 450, but 2500 − 9000 stops at 0.
  unit.IncreaseAbilityByEffectType(14, -1000);  // every type −10 %
  unit.IncreaseAbilityByEffectType(11, 2000);   // fires 20 % sooner
  unit.IncreaseAbilityByEffectType(13, 5000);
  unit.IncreaseAbilityByEffectType(10, -9000);  // never below 0
  unit.IncreaseAbilityByEffectType(12, 5000);   // nothing
  EXPECT_EQ(unit.Current().Damage[0].Max, 900u);
  EXPECT_EQ(unit.Current().Damage[4].Min, 900u);
  EXPECT_FLOAT_EQ(unit.Current().FireInterval, 1.2f);
  EXPECT_EQ(unit.Current().BlockReduction.Max, 450u);
  EXPECT_EQ(unit.Current().Evasion, 0);
}

TEST_F(UnitRevisionTest, BuffsOfAnIndexKeepTheHigherLevel) {
  CBattleUnitRevision unit = PlayerUnit(DBUnit(1, 10));
  // The expiry is the turn of attachment plus the buff's own turns: 5 + 4 = 9.
  ASSERT_TRUE(unit.AttachBuff(2, 3, 5));
  EXPECT_EQ(unit.GetBuffByIndex(2)->ExpiryTurn, 9);
  EXPECT_EQ(unit.Current().Accuracy, 9600);
  EXPECT_EQ(unit.Current().Evasion, 0);
  // A lower level is refused and leaves the running buff as it was. An equal level renews the
  // expiry, 7 + 4 = 11, without adding its 600 a second time.
  EXPECT_FALSE(unit.AttachBuff(2, 2, 6));
  EXPECT_EQ(unit.GetBuffByIndex(2)->ExpiryTurn, 9);
  ASSERT_TRUE(unit.AttachBuff(2, 3, 7));
  EXPECT_EQ(unit.GetBuffByIndex(2)->ExpiryTurn, 11);
  EXPECT_EQ(unit.Current().Accuracy, 9600);
  EXPECT_FALSE(unit.AttachBuff(4, 1, 7));  // no record
  EXPECT_EQ(unit.DettachBuff(2), 1);
  EXPECT_EQ(unit.DettachBuff(2), 0);
  EXPECT_EQ(unit.Current().Accuracy, 9000);
  // The evasion clamped at 0 while attached comes back raised by the removed malus.
  EXPECT_EQ(unit.Current().Evasion, 3000);
}

TEST_F(UnitRevisionTest, DebuffsAreCountedAndRemovedTogether) {
  CBattleUnitRevision unit = PlayerUnit(DBUnit(1, 10));
  ASSERT_TRUE(unit.AttachBuff(7, 1, 0));
  ASSERT_TRUE(unit.AttachBuff(11, 1, 0));
  ASSERT_TRUE(unit.AttachBuff(5, 1, 0));
  // Kinds 7 and 11 are counted and kind 5 is not, so RemoveDebuff leaves the block bonus in place.
  // Kind 11 counts even though its record here shortens the interval, 1.5 × 0.5.
  EXPECT_EQ(unit.GetDebuffCount(), 2);
  EXPECT_EQ(unit.Current().Damage[0].Max, 750u);
  EXPECT_FLOAT_EQ(unit.Current().FireInterval, 0.75f);
  EXPECT_EQ(unit.Current().BlockReduction.Min, 150u);
  EXPECT_EQ(unit.RemoveDebuff(), 2);
  EXPECT_EQ(unit.GetDebuffCount(), 0);
  EXPECT_TRUE(unit.IsAppliedBuff(5));
  EXPECT_EQ(unit.Current().Damage[0].Max, 1000u);
  EXPECT_FLOAT_EQ(unit.Current().FireInterval, 1.5f);
}

TEST_F(UnitRevisionTest, PlayerUnitsWaitTwoTurnsAndFireByTheirInterval) {
  CBattleUnitRevision unit = PlayerUnit(DBUnit(1, 10));
  EXPECT_FLOAT_EQ(unit.GetNextFire(), 2.0f);
  // Waiting and firing use different spans. The wait has a floor of two turns, but Fire moves the
  // fire time by the interval alone: 0 + 1.5, after which the next shot is due at 1.5 + 2 = 3.5.
  unit.Fire();
  EXPECT_FLOAT_EQ(unit.LastFireTime(), 1.5f);
  EXPECT_FLOAT_EQ(unit.GetNextFire(), 3.5f);
}

TEST_F(UnitRevisionTest, DamageToZeroDestroysAndRestoreCaps) {
  CBattleUnitRevision unit = PlayerUnit(DBUnit(1, 10));
  // The return value tells whether durability has reached 0, so 4999 of 5000 still gives false.
  // Restore stops at the maximum however large the amount, which makes the next 5000 an exact
  // kill.
  EXPECT_FALSE(unit.Damage(4999));
  EXPECT_EQ(unit.Current().Durability, 1u);
  unit.Restore(100000);
  EXPECT_EQ(unit.Current().Durability, 5000u);
  EXPECT_TRUE(unit.Damage(5000));
  EXPECT_EQ(unit.Current().Durability, 0u);
}

TEST_F(UnitRevisionTest, CopiesKeepTheirOwnBuffs) {
  CBattleUnitRevision unit = PlayerUnit(DBUnit(1, 10));
  ASSERT_TRUE(unit.AttachBuff(7, 1, 0));
  CBattleUnitRevision copy;
  // Assigning to a default-built unit exercises the assignment operator, not the copy constructor.
  // Detaching from the original afterwards must reach neither the copy's buff nor its lowered
  // damage, 1000 × 0.75.
  copy = unit;
  EXPECT_EQ(unit.DettachBuff(7), 1);
  EXPECT_TRUE(copy.IsAppliedBuff(7));
  EXPECT_EQ(copy.Current().Damage[0].Max, 750u);
}

}  // namespace
