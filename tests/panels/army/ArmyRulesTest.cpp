/*
 * Pins the arithmetic of the army rules with tables of cases: slot prices, experience and levels,
 * sale totals, enhancement materials and limit raises. The rules are called directly with numbers
 * and need no panel, layout or user data. The cases sit mostly on the edges: the last entry of a
 * table and the first value past it, exact thresholds, and sums that pass 32 bits, which must stop
 * at the maximum instead of wrapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "panels/army/ArmyRules.h"

namespace {

using namespace army_rules;

TEST(ArmyRulesTest, SlotPricesFollowTheTableAndEndAfterFiftyPurchases) {
  struct Case {
    unsigned purchases;
    std::optional<uint32_t> price;
  };
  // The pairs bracket the places where the price begins to climb faster: 442 to 450 over purchases
  // 20 to 28 is 1 a purchase, 452 to 470 over 29 to 38 is 2, and 473 to 500 over 39 to 48 is 3.
  // The argument counts purchases already made, so 49 prices the fiftieth and 50 has no price.
  const Case cases[] = {{0, 60},   {19, 441}, {20, 442}, {28, 450}, {29, 452}, {38, 470},
                        {39, 473}, {48, 500}, {49, 504}, {50, std::nullopt}, {255, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(UnitSlotPrice(c.purchases), c.price) << c.purchases;
}

TEST(ArmyRulesTest, ExperienceCountsFromTheLevelsStartAndStopsAtTheHighestLevel) {
  // Level 2 begins at 149 and level 3 at 550; level 1 at 0 and level 2 at 149.
  struct Case {
    uint8_t level;
    uint32_t experience;
    uint32_t gained, needed;
    float percent;
  };
  // Gained is the experience past the level's start and needed is the width of the level: 350 −
  // 149 = 201 of 550 − 149 = 401. Below the start, gained stays 0 where an unsigned difference
  // would wrap. Levels with no next one report 0 of 0.
  const Case cases[] = {
      {2, 149, 0, 401, 0.0f},   {2, 350, 201, 401, 201.0f / 401.0f * 100.0f},
      {1, 100, 100, 149, 100.0f / 149.0f * 100.0f},
      {0, 0, 0, 0, 0.0f},       // levels 0 and 1 both begin at 0: nothing to gain
      {2, 10, 0, 401, 0.0f},    // below its level's start (a server value)
      {200, 999'999'999, 0, 0, 0.0f}, {255, 5, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const LevelExperience got = ExperienceWithinLevel(c.level, c.experience);
    EXPECT_EQ(got.gained, c.gained) << int(c.level) << " " << c.experience;
    EXPECT_EQ(got.needed, c.needed) << int(c.level) << " " << c.experience;
    // With needed at 0 the percent must come out as 0, not as the NaN of 0 / 0.
    EXPECT_FLOAT_EQ(ExperiencePercent(got), c.percent) << int(c.level) << " " << c.experience;
  }
}

}  // namespace

namespace {

TEST(ArmyRulesTest, LimitRaiseGaugesFillByRaisesDoneAndPointsTowardTheNext) {
  struct Case {
    unsigned gauge, raises, points, fill;
  };
  // Gauges below the raise count are full, the one at the count shows progress and later ones are
  // empty. With 2 raises and 4 points, gauge 2 shows 4 of 6, or 66 with the fraction dropped; with
  // 4 raises, 6 of 12 gives 50. From 5 raises on there is no next step, and the gauge at the count
  // reads 100 whatever the points.
  const Case cases[] = {{0, 2, 4, 100}, {1, 2, 4, 100}, {2, 2, 4, 66}, {3, 2, 4, 0}, {0, 0, 0, 0},
                        {0, 0, 1, 100}, {4, 4, 6, 50},  {5, 5, 9, 100}, {7, 7, 0, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(army_rules::LimitRaiseGaugeFill(c.gauge, c.raises, c.points), c.fill)
        << c.gauge << " " << c.raises << " " << c.points;
  }
}

}  // namespace

namespace {

using namespace army_rules;
constexpr uint32_t kMax = 0xFFFFFFFFu;

// C++ leaves a float to unsigned conversion undefined when the value is out of range, so the ends
// and NaN have to be settled before the cast.
TEST(ArmyRulesTest, FloatsTakenToUnsignedSaturateAtBothEnds) {
  struct Case {
    float value;
    uint32_t expected;
  };
  const Case cases[] = {{-1.0f, 0},
                        {2.9f, 2},
                        {std::nanf(""), 0},
                        {4294967040.0f, 4294967040u},  // the largest float below 2^32
                        {4294967296.0f, kMax},
                        {1e20f, kMax},
                        {std::numeric_limits<float>::infinity(), kMax}};
  for (const Case& c : cases) EXPECT_EQ(SaturatingTruncate(c.value), c.expected) << c.value;
  // The first sum lands exactly on the maximum without overflowing; the second would wrap to 4.
  EXPECT_EQ(SaturatingSum(kMax - 1, 1), kMax);
  EXPECT_EQ(SaturatingSum(kMax, 5), kMax);
}

TEST(ArmyRulesTest, SaleTotalsAddBasePriceAndExperienceByGrade) {
  struct Case {
    std::vector<SaleUnit> units;
    uint32_t total;
  };
  // Each unit adds its base price plus its experience times a rate chosen by grade. The cases use
  // 0.02 at grade 0, 0.05 at 4, 0.06 at 5 and 0.10 at 7; grade 8 has no rate, so only the base
  // price of 50 remains.
  const Case cases[] = {
      {{{100, 1000, 0}, {200, 0, 0}}, 320},   // 100 + 1000 × 0.02 + 200
      {{{0, 1000, 7}}, 100},                  // 1000 × 0.10
      {{{0, 1000, 4}, {0, 1000, 5}}, 110},    // 50 + 60
      {{{50, 1000, 8}}, 50},                  // no factor past the table
      {{{4'000'000'000u, 0, 0}, {4'000'000'000u, 0, 0}}, kMax},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SaleTotal(c.units), c.total) << c.units.size();
}

TEST(ArmyRulesTest, MaterialsGiveExperienceAndCostCreditByKind) {
  struct Case {
    Material material;
    uint32_t experience, credit;
  };
  // Credit is a share of the experience given plus half of the unit's own experience. Kind 0 takes
  // a half, kinds 1 and 2 a tenth: the third row gives 1000 × 0.6 = 600 at grade 7, then 60 + 500
  // = 560.
  const Case cases[] = {
      {{true, 100, 0, 0, 1000}, 160, 580},   // 100 + 1000 × 0.06; 160 × 0.5 + 500
      {{true, 100, 0, 1, 1000}, 160, 516},   // 160 × 0.1 + 500
      {{true, 0, 7, 2, 1000}, 600, 560},
      {{true, 100, 0, 3, 1000}, 160, 0},     // another kind costs nothing
      {{false, 999, 7, 3, 1000}, 60, 530},   // no spec: grade 0, kind 0, nothing of its own
      {{true, 100, 9, 0, 1000}, 100, 550},   // no rate past the table
  };
  for (const Case& c : cases) {
    const MaterialSums sums = SumMaterials(std::span(&c.material, 1));
    EXPECT_EQ(sums.experience, c.experience) << c.material.specExperience << " " << int(c.material.kind);
    EXPECT_EQ(sums.credit, c.credit) << c.material.specExperience << " " << int(c.material.kind);
  }
  // Sums over several materials add up per unit: 160 + 160 and 580 + 516.
  const Material two[] = {cases[0].material, cases[1].material};
  EXPECT_EQ(SumMaterials(two).experience, 320u);
  EXPECT_EQ(SumMaterials(two).credit, 1096u);
  const Material huge[] = {{true, kMax, 0, 0, 0}, {true, kMax, 0, 0, 0}};
  EXPECT_EQ(SumMaterials(huge).experience, kMax);
  EXPECT_EQ(SumMaterials(huge).credit, kMax);
  // 2^24 + 1 is no float: the running sum rounds the second unit away, the unsigned sum keeps it.
  const Material rounding[] = {{true, 16'777'216u, 0, 0, 0}, {true, 1, 0, 0, 0}};
  EXPECT_EQ(SumMaterials(rounding).experience, 16'777'217u);
  EXPECT_EQ(RunningMaterialExperience(rounding), 16'777'216u);
  EXPECT_EQ(RunningMaterialExperience(two), 320u);
}

TEST(ArmyRulesTest, LevelGainStopsAtTheMaximumLevel) {
  // Levels 2, 3, 8 and 9 begin at 149, 550, 9063 and 12385.
  struct Case {
    uint8_t level;
    uint32_t experience;
    uint8_t maxLevel;
    uint32_t material;
    LevelGain gain;
  };
  // The gain is cut to what reaches the maximum level's start, and reached never exceeds that
  // maximum. Starting from 0 with 10,000 to give and a maximum of 3, 550 is used and level 3
  // reached. A unit already past its maximum gains nothing, yet reached still reports the maximum,
  // not the unit's own level.
  const Case cases[] = {
      {1, 100, 10, 500, {500, 2, 3}},     // 600: level 3, below the maximum
      {1, 0, 3, 10000, {550, 2, 3}},      // level 8 in reach: only 550 counts
      {2, 149, 3, 401, {401, 1, 3}},      // exactly the maximum
      {5, 2600, 3, 100, {0, 0, 3}},       // already past it
      {4, 1324, 4, 900, {0, 0, 4}},       // at it
      {1, 0, 30, 0, {0, 0, 1}},
      {8, 0, 3, 100, {100, 0, 3}},        // a level ahead of its experience: no more than given
  };
  for (const Case& c : cases) {
    const LevelGain got = GainLevels(c.level, c.experience, c.maxLevel, c.material);
    EXPECT_EQ(got.experience, c.gain.experience) << int(c.level) << " " << c.material;
    EXPECT_EQ(got.levels, c.gain.levels) << int(c.level) << " " << c.material;
    EXPECT_EQ(got.reached, c.gain.reached) << int(c.level) << " " << c.material;
  }
}

TEST(ArmyRulesTest, LimitRaisePointsAllowanceStepsAndCost) {
  // A base at 0 with 0 points needs 1; the allowance is 1 − 1 + 3.
  EXPECT_EQ(LimitRaisePointsStillNeeded(0, 0), 1u);
  // The allowance takes the need first and the raises second: need − 1 plus the whole cost of the
  // following step. The steps cost 1, 3, 6, 10 and 12 points.
  EXPECT_EQ(LimitRaiseAllowance(1, 0), 3u);
  EXPECT_GT(LimitRaiseMaterialPoints(2, 0), 3u);              // a limit-raise-2 material: 5
  EXPECT_EQ(3 * LimitRaiseMaterialPoints(0, 0), 3u);          // three at 0
  // A material is worth 1, plus the steps it has already taken, plus its loose points: 1 + 32 +
  // 224 = 257, which a single byte would cut to 1.
  EXPECT_EQ(LimitRaiseMaterialPoints(5, 224), 257u);          // never 1
  EXPECT_EQ(LimitRaiseAllowance(LimitRaisePointsStillNeeded(4, 0), 4), 12u);  // at 4: the need
  EXPECT_EQ(LimitRaiseAllowance(LimitRaisePointsStillNeeded(3, 4), 3), 17u);  // 6 − 1 + 12
  EXPECT_EQ(LimitRaisePointsStillNeeded(1, 7), 0u);           // more points than the need
  EXPECT_EQ(LimitRaiseAllowance(0, 5), 0u);
  EXPECT_EQ(LimitRaiseMaterialPoints(6, 3), 3u);

  struct StepCase {
    unsigned raises, points;
    uint32_t material;
    unsigned maxRaises, steps;
    uint32_t carried;
  };
  // Points on hand and from the material are pooled, then steps are paid in order until the pool
  // runs short or the maximum is met. From 0 raises with 100 points and a maximum of 2, 1 + 3 is
  // spent and 96 carried.
  const StepCase steps[] = {
      {0, 0, 3, 5, 1, 2},       // 1 taken, 2 toward the 3 of the next
      {0, 0, 100, 2, 2, 96},    // the unit record stops at 2
      {2, 0, 50, 2, 0, 50},     // already at the unit record's maximum
      {0, 0, 1000, 9, 5, 968},  // never past 5: 1 + 3 + 6 + 10 + 12
      {4, 11, 1, 5, 1, 0},
      {5, 0, 7, 5, 0, 7},
  };
  for (const StepCase& c : steps) {
    const LimitRaiseSteps got = StepsFromPoints(c.raises, c.points, c.material, c.maxRaises);
    EXPECT_EQ(got.steps, c.steps) << c.raises << " " << c.material << " " << c.maxRaises;
    EXPECT_EQ(got.carried, c.carried) << c.raises << " " << c.material << " " << c.maxRaises;
  }
  EXPECT_NEAR(LimitRaisePercent(2, 1), 66.7f, 0.05f);
  // Points come first here and raises second: 2 of 3 is 66.7. At 5 raises the percent is 0, while
  // the gauge fill above reads 100.
  EXPECT_EQ(LimitRaisePercent(2, 5), 0.0f);

  // ((170 × 1700 / 100) × 280 / 100) × 4 = 8092 × 4.
  EXPECT_EQ(LimitRaiseCost(1, 3, 4), 32368u);
  EXPECT_EQ(LimitRaiseCost(0, 0, 1), 2652u);  // 2040 × 130 / 100
  // Five raises or grade 8 lie past the cost tables and cost 0; 4 and 7 are still inside, so the
  // last case reaches the saturating product.
  EXPECT_EQ(LimitRaiseCost(5, 3, 4), 0u);
  EXPECT_EQ(LimitRaiseCost(0, 8, 4), 0u);
  EXPECT_EQ(LimitRaiseCost(4, 7, kMax), kMax);
}

}  // namespace
