/*
 * Merges battle command records with their bought upgrades and checks the resulting command, then
 * tests the area shapes and the computer's waiting threshold. A merge case writes a base record
 * and its upgrade records into tables, loads them, and builds the command twice, first without and
 * then with the upgrades. The expected command is the plain build with the case's own change
 * applied, so a field the case leaves alone has to come out of the merge untouched.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "battle/BattleCommandRevision.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;

// Reads the start of a record as an effect, so the record must hold at least sizeof effect bytes.
// It serves the cases where an upgrade's effect is taken over whole.
_sBattleCommandEffectData ToEffect(const RecordBytes& bytes) {
  _sBattleCommandEffectData effect;
  std::memcpy(&effect, bytes.str().data(), sizeof effect);
  return effect;
}

// Changes an effect through one of its typed views. The view is a separate value, so the change
// counts only once it is cast back, and bit_cast compiles only if View has the effect's exact size
// and is trivially copyable.
template <class View, class Change>
void Modify(_sBattleCommandEffectData& effect, Change change) {
  View view = EffectAs<View>(effect);
  change(view);
  effect = std::bit_cast<_sBattleCommandEffectData>(view);
}

template <class Change>
void ModifyHit(_sBattleCommandEffectData& effect, Change change) {
  Modify<_sCommandHitEffect>(effect, change);
}

template <class Change>
void ModifyBuff(_sBattleCommandEffectData& effect, Change change) {
  Modify<_sCommandBuffEffect>(effect, change);
}

// The memcmp in ExpectSameCommand relies on this: with padding in the struct, two equal commands
// could differ in bytes that carry no value.
static_assert(std::has_unique_object_representations_v<_sBattleCommandRevision>);

// The last memcmp covers the whole command. The checks before it repeat parts of that comparison
// so that a failure names the cost, the area or the effect, counted from 1.
void ExpectSameCommand(const _sBattleCommandRevision& actual,
                       const _sBattleCommandRevision& expected) {
  EXPECT_EQ(actual.BapCost, expected.BapCost);
  EXPECT_EQ(actual.Area, expected.Area);
  for (int e = 0; e < 2; ++e) {
    EXPECT_EQ(0, std::memcmp(&actual.Effects[e], &expected.Effects[e], kEffectSize))
        << "effect " << e + 1;
  }
  EXPECT_EQ(0, std::memcmp(&actual, &expected, sizeof actual));
}

constexpr uint8_t kGroup = 1;
constexpr uint8_t kNumber = 2;

HitValues BaseHit() {
  HitValues hit;
  hit.accuracy = 7000;
  hit.criticalRate = 500;
  return hit;
}

// One row of the merge table. upgrades[0] is stored as the level 1 record, upgrades[1] as level 2
// and so on, and all of them count as bought, so a row can hold at most three.
struct MergeCase {
  std::string name;
  RecordBytes baseEffect;
  std::vector<RecordBytes> upgrades;  // the first effect of upgrades 1, 2, 3
  // What the merge changes in the command built from the base record alone.
  std::function<void(_sBattleCommandRevision&, const std::vector<RecordBytes>&)> change;
};

// The costs and areas expected here build on the base cost of 30 and area of 1 in
// MergesTheBoughtUpgrades; changing that record means changing these rows.
std::vector<MergeCase> MergeCases() {
  const RecordBytes damage = HitEffect(BaseHit());
  const RecordBytes buff = BuffEffect(3, 1, 5000);
  return {
      {"AreaStepSetsTheArea", damage, {AreaStep(4)}, [](auto& c, auto&) { c.Area = 4; }},
      {"TypeValuesAddToTheMultipliers",
       damage,
       {TypeValueStep(4, {100, 200, 300, 400, 500})},
       [](auto& c, auto&) {
         ModifyHit(c.Effects[0], [](auto& h) {
           for (int t = 0; t < 5; ++t) h.typeMultiplier[t] += uint16_t(100 * (t + 1));
         });
       }},
      {"SecondTypeValueKindAddsToo",
       damage,
       {TypeValueStep(5, {1, 0, 0, 0, 65535})},
       [](auto& c, auto&) {
         // Multiplier 4 gets 65535 added. In plain 16-bit arithmetic a base value above zero would
         // wrap round to one less than itself, so expecting 65535 shows that the sum stops at the
         // maximum.
         ModifyHit(c.Effects[0], [](auto& h) {
           h.typeMultiplier[0] += 1;
           h.typeMultiplier[4] = 65535;  // saturates
         });
       }},
      {"BonusSelector7RaisesAccuracy",
       damage,
       {BonusStep(7, 900)},
       [](auto& c, auto&) { ModifyHit(c.Effects[0], [](auto& h) { h.accuracy = 7900; }); }},
      {"BonusSelector9RaisesCriticalRate",
       damage,
       {BonusStep(9, 250)},
       [](auto& c, auto&) { ModifyHit(c.Effects[0], [](auto& h) { h.criticalRate = 750; }); }},
      {"OtherBonusSelectorChangesNothing", damage, {BonusStep(8, 250)}, [](auto&, auto&) {}},
      {"BapGainReplacesTheFirstEffect",
       damage,
       {BapGainEffect(5000, 3)},
       [](auto& c, auto& u) { c.Effects[0] = ToEffect(u[0]); }},
      {"BapCostAdds", damage, {BapCostStep(5, true)}, [](auto& c, auto&) { c.BapCost = 35; }},
      {"BapCostSubtracts", damage, {BapCostStep(5, false)}, [](auto& c, auto&) { c.BapCost = 25; }},
      {"BapCostNeverBelowZero",
       damage,
       {BapCostStep(50, false)},
       [](auto& c, auto&) { c.BapCost = 0; }},
      {"DamageBecomesTheSecondEffect",
       buff,
       {HitEffect(BaseHit())},
       [](auto& c, auto& u) { c.Effects[1] = ToEffect(u[0]); }},
      {"RepairBecomesTheSecondEffect",
       damage,
       {HitEffect({.type = 2})},
       [](auto& c, auto& u) { c.Effects[1] = ToEffect(u[0]); }},
      {"CleanseBecomesTheSecondEffect",
       damage,
       {CleanseEffect()},
       [](auto& c, auto& u) { c.Effects[1] = ToEffect(u[0]); }},
      {"TypesZeroAndAboveTenAreIgnored",
       damage,
       {RecordBytes(kEffectSize), RecordBytes(kEffectSize).u8(0, 11).u8(4, 5)},
       [](auto&, auto&) {}},
      {"SameBuffAndLevelStepSetsTheChance",
       buff,
       {BuffEffect(3, 1, 8000)},
       [](auto& c, auto&) { ModifyBuff(c.Effects[0], [](auto& b) { b.chance = 8000; }); }},
      {"SameBuffOtherStepRaisesTheLevel",
       buff,
       {BuffEffect(3, 2, 8000)},
       [](auto& c, auto&) { ModifyBuff(c.Effects[0], [](auto& b) { b.buffLevel = 3; }); }},
      {"OtherBuffBecomesTheSecondEffect",
       buff,
       {BuffEffect(7, 1, 6000)},
       [](auto& c, auto& u) { c.Effects[1] = ToEffect(u[0]); }},
      {"BuffOverADamageBecomesTheSecondEffect",
       damage,
       {BuffEffect(7, 1, 6000)},
       [](auto& c, auto& u) { c.Effects[1] = ToEffect(u[0]); }},
      {"LaterBuffStepMergesIntoTheSecondEffect",
       damage,
       {BuffEffect(7, 1, 6000), BuffEffect(7, 1, 9000), BuffEffect(7, 2, 1)},
       [](auto& c, auto& u) {
         // The first buff fills the free second effect. The next has the same kind and level, so
         // only its chance of 9000 is taken. The last has level step 2, so the level becomes 1 + 2
         // = 3 and its chance of 1 is ignored.
         c.Effects[1] = ToEffect(u[0]);
         ModifyBuff(c.Effects[1], [](auto& b) { b.chance = 9000; });
         ModifyBuff(c.Effects[1], [](auto& b) { b.buffLevel = 3; });
       }},
      {"BuffOfAnotherKindOverASecondBuffIsDropped",
       damage,
       {BuffEffect(7, 1, 6000), BuffEffect(8, 1, 9000)},
       [](auto& c, auto& u) { c.Effects[1] = ToEffect(u[0]); }},
      {"UpgradesApplyInOrder",
       damage,
       {BapCostStep(20, false), AreaStep(2), BapCostStep(3, true)},
       [](auto& c, auto&) {
         // 30 - 20 is 10, and 10 + 3 is 13; the area step in between leaves the cost alone.
         c.BapCost = 13;
         c.Area = 2;
       }},
  };
}

class CommandRevisionMergeTest : public ::testing::TestWithParam<MergeCase> {};

// The plain build is checked against fixed values before it is used, because the expected command
// is a copy of it: a mistake in the base build would otherwise appear on both sides and go
// unnoticed.
TEST_P(CommandRevisionMergeTest, MergesTheBoughtUpgrades) {
  const MergeCase& merge = GetParam();
  KindTables tables;
  // The second effect is filled in so that the later check on Effects[1] has something to catch: a
  // build that copied it would not leave type 0 there.
  tables.Add(kBattleCommandTable, CommandRecord({.group = kGroup,
                                                 .number = kNumber,
                                                 .bapCost = 30,
                                                 .targetSide = 1,
                                                 .area = 1,
                                                 .aiTargetRule = 5,
                                                 .allowed = {1, 0, 1, 0, 1},
                                                 .effect1 = merge.baseEffect,
                                                 .effect2 = BonusStep(7, 1)}));
  for (std::size_t u = 0; u < merge.upgrades.size(); ++u) {
    tables.Add(kBattleCommandTable, CommandRecord({.group = kGroup,
                                                   .number = kNumber,
                                                   .level = uint8_t(u + 1),
                                                   .effect1 = merge.upgrades[u]}));
  }
  CDataFileLoader loader;
  ASSERT_TRUE(tables.LoadInto(loader));

  const _sBattleCommandRevision plain =
      BuildBattleCommandRevision(loader, 7, CommandSlot(kGroup, kNumber));
  ASSERT_FALSE(plain.IsEmpty());
  EXPECT_EQ(plain.Level, 7);
  EXPECT_EQ(plain.BapCost, 30);
  EXPECT_EQ(plain.TargetSide, 1);
  EXPECT_EQ(plain.AITargetRule, 5);
  // Types index the allowed list from 0, so {1, 0, 1, 0, 1} admits type 2 and refuses type 3.
  EXPECT_TRUE(plain.IsAllowedType(2));
  EXPECT_FALSE(plain.IsAllowedType(3));
  EXPECT_EQ(plain.Effects[1].type, 0) << "the base record's second effect is not taken";

  _sBattleCommandRevision expected = plain;
  merge.change(expected, merge.upgrades);
  const std::array<bool, 3> bought = {merge.upgrades.size() > 0, merge.upgrades.size() > 1,
                                      merge.upgrades.size() > 2};
  ExpectSameCommand(BuildBattleCommandRevision(loader, 7, CommandSlot(kGroup, kNumber, bought)),
                    expected);
}

INSTANTIATE_TEST_SUITE_P(UpgradeEffects, CommandRevisionMergeTest,
                         ::testing::ValuesIn(MergeCases()),
                         [](const auto& info) { return info.param.name; });

// Holds one command with a base record and a level 2 record. The gap at level 1 is deliberate, as
// the test of bought upgrades needs it.
class CommandRevisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Add(kBattleCommandTable, CommandRecord({.group = kGroup, .number = kNumber}));
    tables.Add(
        kBattleCommandTable,
        CommandRecord({.group = kGroup, .number = kNumber, .level = 2, .effect1 = AreaStep(5)}));
    ASSERT_TRUE(tables.LoadInto(loader));
  }
  CDataFileLoader loader;
};

TEST_F(CommandRevisionTest, EntriesWithoutACommandOrABaseRecordAreEmpty) {
  _sBattleCommandSlotInfoList::Entry unset = CommandSlot(kGroup, kNumber);
  unset.Command.IsSet = 0;
  EXPECT_TRUE(BuildBattleCommandRevision(loader, 1, unset).IsEmpty());
  EXPECT_TRUE(BuildBattleCommandRevision(loader, 1, CommandSlot(kGroup, 3)).IsEmpty());
  EXPECT_FALSE(BuildBattleCommandRevision(loader, 1, CommandSlot(kGroup, kNumber)).IsEmpty());
}

// A bought upgrade without a record is passed over and does not end the merge: in the second entry
// level 1 is missing, yet level 2 still turns area 1 into 5.
TEST_F(CommandRevisionTest, OnlyBoughtUpgradesWithARecordAreMerged) {
  // Upgrade 1 has no record; upgrade 2 (whole grid) is bought only in the second entry.
  EXPECT_EQ(BuildBattleCommandRevision(loader, 1, CommandSlot(kGroup, kNumber, {true, false})).Area,
            1);
  EXPECT_EQ(BuildBattleCommandRevision(loader, 1, CommandSlot(kGroup, kNumber, {true, true})).Area,
            5);
}

// Slots run from 0 to 8 in rows of three, and unused places at the end hold 0xFF. Area 4 lists the
// centre, then its neighbours at +3, -3, +1 and -1 as far as they lie on the grid and in the same
// row or column: centre 6 gives 6, 3, 7 but not 5, which ends the row above. Area 5 covers the
// grid even with centre 0xFF.
TEST(CommandAreaTest, ListsTheCoveredSlotsInOrder) {
  constexpr uint8_t N = 0xFF;
  const struct {
    uint8_t area;
    uint8_t centre;
    BattleCommandArea slots;
  } cases[] = {
      {1, 4, {4, N, N, N, N, N, N, N, N}},    {1, 9, {N, N, N, N, N, N, N, N, N}},
      {2, 7, {1, 4, 7, N, N, N, N, N, N}},    {3, 5, {3, 4, 5, N, N, N, N, N, N}},
      {4, 4, {4, 7, 1, 5, 3, N, N, N, N}},    {4, 0, {0, 3, 1, N, N, N, N, N, N}},
      {4, 8, {8, 5, 7, N, N, N, N, N, N}},    {4, 6, {6, 3, 7, N, N, N, N, N, N}},
      {5, 0xFF, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {0, 4, {N, N, N, N, N, N, N, N, N}},
      {6, 4, {N, N, N, N, N, N, N, N, N}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeBattleCommandArea(c.area, c.centre), c.slots)
        << "area " << int(c.area) << " centre " << int(c.centre);
  }
}

// The index is the number of usable commands. The first three lower the threshold by 20 each and
// the fourth by only 10, so the values cannot be replaced by one straight formula.
TEST(CommandAIThresholdTest, FewerUsableCommandsMakeTheComputerWaitLonger) {
  const int expected[] = {80, 60, 40, 20, 10};
  for (int n = 0; n <= 4; ++n) EXPECT_EQ(BattleCommandAIThreshold(n), expected[n]) << n;
}

}  // namespace
