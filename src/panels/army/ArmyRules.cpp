/*
 * Works out the numbers the army panels show: progress within a level, slot prices, sale totals,
 * enhancement gains and limit raises. The functions keep no state and read constant tables whose
 * index is checked first. For an enhancement, SumMaterials totals what the materials give and
 * GainLevels turns such a total into levels; for a limit raise, LimitRaiseNeed supplies the step
 * sizes that the gauges, the allowance and StepsFromPoints share. Float results pass through
 * SaturatingTruncate, so a changed rounding step changes the totals shown.
 */
#include "panels/army/ArmyRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

#include "state/UnitExpTable.h"

namespace army_rules {

LevelExperience ExperienceWithinLevel(uint8_t level, uint32_t experience) {
  // This return also keeps the read of level + 1 below within the table's entry for kUnitLevelMax.
  if (level >= kUnitLevelMax) return {};
  const uint32_t begins = UNIT_EXP_TABLE[level];
  const uint32_t ends = UNIT_EXP_TABLE[level + 1];
  if (ends <= begins) return {};
  // A record below its level's start (a server value) counts as none gained.
  const uint32_t gained = experience > begins ? experience - begins : 0;
  return {gained, ends - begins};
}

float ExperiencePercent(const LevelExperience& experience) {
  if (experience.needed == 0) return 0.0f;
  return static_cast<float>(experience.gained) / static_cast<float>(experience.needed) * 100.0f;
}

namespace {

// The first 20 prices are written out and the rest run in steps of 1, 2 and 3. The index n carries
// over from loop to loop: 20 to 28 give 442 to 450, 29 to 38 give 452 to 470, 39 to 48 give 473 to
// 500.
constexpr std::array<uint32_t, kSlotPurchases> SlotPrices() {
  std::array<uint32_t, kSlotPurchases> prices{60,  72,  86,  102, 120, 140, 161, 184, 208, 233,
                                              259, 285, 311, 336, 360, 382, 402, 419, 432, 441};
  unsigned n = 20;
  for (uint32_t price = 442; n <= 28; ++n, price += 1) prices[n] = price;
  for (uint32_t price = 452; n <= 38; ++n, price += 2) prices[n] = price;
  for (uint32_t price = 473; n <= 48; ++n, price += 3) prices[n] = price;
  prices[49] = 504;
  return prices;
}

constexpr std::array<uint32_t, kSlotPurchases> kSlotPrices = SlotPrices();
// Checks the last price of each run while compiling, so a shifted bound or start does not build.
static_assert(kSlotPrices[28] == 450 && kSlotPrices[38] == 470 && kSlotPrices[48] == 500);

}  // namespace

unsigned LimitRaiseNeed(unsigned raises) {
  constexpr unsigned kNeeds[] = {1, 3, 6, 10, 12};
  return raises < std::size(kNeeds) ? kNeeds[raises] : 0;
}

// A unit at raise 2 with 3 points has gauges 0 and 1 at 100, gauge 2 at 3 × 100 / 6 = 50 and the
// later ones at 0. The division drops fractions.
unsigned LimitRaiseGaugeFill(unsigned j, unsigned raises, unsigned points) {
  if (j < raises) return 100;
  if (j > raises) return 0;
  const unsigned need = LimitRaiseNeed(raises);
  return need ? points * 100 / need : 100;
}

std::optional<uint32_t> UnitSlotPrice(unsigned purchases) {
  if (purchases >= kSlotPurchases) return std::nullopt;
  return kSlotPrices[purchases];
}

}  // namespace army_rules

namespace army_rules {

namespace {

template <typename T, size_t N>
T ByIndex(const T (&table)[N], unsigned index) {
  return index < N ? table[index] : T{};
}

}  // namespace

// The range tests must precede the cast, since converting a float outside the 32-bit range is
// undefined in C++.
uint32_t SaturatingTruncate(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  // 4294967296.0f is the first float past the 32-bit range.
  if (value >= 4294967296.0f) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(value);
}

uint32_t SaturatingSum(uint32_t a, uint32_t b) {
  // Unsigned addition wraps, and a wrapped sum is smaller than either addend, which the next line
  // detects.
  const uint32_t sum = a + b;
  return sum < a ? std::numeric_limits<uint32_t>::max() : sum;
}

float SaleFactor(unsigned grade) {
  constexpr float kFactors[] = {0.02f, 0.02f, 0.04f, 0.04f, 0.05f, 0.06f, 0.08f, 0.10f};
  return ByIndex(kFactors, grade);
}

uint32_t SaleTotal(std::span<const SaleUnit> units) {
  uint32_t total = 0;
  for (const SaleUnit& unit : units) {
    const float price = static_cast<float>(unit.basePrice) + static_cast<float>(unit.experience) * SaleFactor(unit.grade);
    // The total drops its fraction after each unit, not once at the end. Two units of base price
    // 10, experience 30 and grade 0 are worth 10.6 each: the total goes 10, then 20, not 21.
    total = SaturatingTruncate(static_cast<float>(total) + price);
  }
  return total;
}

float MaterialExperienceRate(unsigned grade) {
  constexpr float kRates[] = {0.06f, 0.08f, 0.10f, 0.15f, 0.20f, 0.40f, 0.50f, 0.60f};
  return ByIndex(kRates, grade);
}

uint32_t MaterialExperience(const Material& material) {
  const float base = material.hasSpec ? static_cast<float>(material.specExperience) : 0.0f;
  // A material without a spec still gives its own experience at the rate of grade 0. With a spec
  // experience of 200, grade 4 and 1000 experience the result is 200 + 1000 × 0.20 = 400.
  const float rate = MaterialExperienceRate(material.hasSpec ? material.grade : 0);
  return SaturatingTruncate(base + static_cast<float>(material.experience) * rate);
}

uint32_t AddMaterialCredit(uint32_t credit, const Material& material, uint32_t experience) {
  const uint8_t kind = material.hasSpec ? material.kind : 0;
  float share = 0.0f;
  if (kind == 0) {
    share = 0.5f;
  } else if (kind == 1 || kind == 2) {
    share = 0.1f;
  } else {
    return credit;
  }
  // The share and the 500 are added before the credit joins them; float addition depends on its
  // order, so the grouping matters for large credits. Kind 0 with 400 experience adds 200 + 500 =
  // 700.
  return SaturatingTruncate(static_cast<float>(credit) + (static_cast<float>(experience) * share + 500.0f));
}

MaterialSums SumMaterials(std::span<const Material> materials) {
  MaterialSums sums;
  for (const Material& material : materials) {
    const uint32_t experience = MaterialExperience(material);
    sums.experience = SaturatingSum(sums.experience, experience);
    // The credit follows from this material's truncated experience, not from the running total.
    sums.credit = AddMaterialCredit(sums.credit, material, experience);
  }
  return sums;
}

uint32_t RunningMaterialExperience(std::span<const Material> materials) {
  uint32_t sum = 0;
  for (const Material& material : materials) {
    const float base = material.hasSpec ? static_cast<float>(material.specExperience) : 0.0f;
    const float rate = MaterialExperienceRate(material.hasSpec ? material.grade : 0);
    // Here the material's value joins the sum before any truncation, while SumMaterials truncates
    // it first and adds integers. The two can part once the sum is too large for a float to hold
    // exactly.
    sum = SaturatingTruncate(static_cast<float>(sum) + (base + static_cast<float>(material.experience) * rate));
  }
  return sum;
}

LevelGain GainLevels(uint8_t level, uint32_t experience, uint8_t maxLevel, uint32_t materialExperience) {
  LevelGain gain;
  gain.experience = materialExperience;
  // The level is clamped for the lookup, and the sum saturates so that a huge total cannot wrap
  // round and read as a low level.
  const uint8_t reached = UnitLevelForExp(std::min<uint8_t>(level, kUnitLevelMax), SaturatingSum(experience, materialExperience));
  gain.reached = std::min(reached, maxLevel);
  if (reached >= maxLevel) {
    // Only what reaches the maximum counts; a base already past it gains nothing, and a level
    // ahead of its experience (a record from the server) never more than the materials give.
    const uint32_t cap = UNIT_EXP_TABLE[std::min<int>(maxLevel, kUnitLevelMax)];
    gain.experience = std::min(materialExperience, cap > experience ? cap - experience : 0);
  }
  // A base already above maxLevel would make the difference negative and wrap in eight bits: level
  // 10 with a maximum of 8 would read 254 instead of 0.
  gain.levels = gain.reached > level ? static_cast<uint8_t>(gain.reached - level) : 0;
  return gain;
}

uint32_t LimitRaiseMaterialPoints(unsigned raises, unsigned points) {
  // Each value is 1 plus the needs of the raises already done: at raise 3 it is 1 + 1 + 3 + 6 =
  // 11.
  constexpr uint32_t kValues[] = {1, 2, 5, 11, 21, 33};
  return ByIndex(kValues, raises) + points;
}

unsigned LimitRaisePointsStillNeeded(unsigned raises, unsigned points) {
  const unsigned need = LimitRaiseNeed(raises);
  return need > points ? need - points : 0;
}

uint32_t LimitRaiseAllowance(unsigned stillNeeded, unsigned baseRaises) {
  if (baseRaises > 3) return stillNeeded;
  // Stops one point short of a second step. A base at raise 1 with 1 point still needs 2, so it
  // may take 2 + 6 - 1 = 7; StepsFromPoints then gives one step and carries 5.
  const uint32_t allowance = stillNeeded + LimitRaiseNeed(baseRaises + 1);
  return allowance > 0 ? allowance - 1 : 0;
}

LimitRaiseSteps StepsFromPoints(unsigned raises, unsigned points, uint32_t material, unsigned maxRaises) {
  constexpr unsigned kHighest = 5;
  LimitRaiseSteps result;
  uint64_t left = uint64_t{points} + material;
  // From raise 5 on the need is 0 and the points test would always pass, so kHighest has to bound
  // the loop. From raise 0 with 5 points, 1 and 3 are spent: two steps, 1 carried.
  for (unsigned i = raises; i < std::min(maxRaises, kHighest) && left >= LimitRaiseNeed(i); ++i) {
    left -= LimitRaiseNeed(i);
    ++result.steps;
  }
  result.carried = static_cast<uint32_t>(std::min<uint64_t>(left, std::numeric_limits<uint32_t>::max()));
  return result;
}

uint32_t LimitRaiseCost(unsigned raises, unsigned grade, uint32_t material) {
  constexpr uint64_t kRaiseRates[] = {120, 170, 230, 300, 350};
  constexpr uint64_t kGradeRates[] = {130, 170, 220, 280, 350, 430, 550, 700};
  // Raise 0 and grade 0 give 120 × 1700 / 100 = 2040, then 2040 × 130 / 100 = 2652 per point. The
  // 64-bit product cannot overflow before the clamp below.
  const uint64_t perPoint = (ByIndex(kRaiseRates, raises) * 1700 / 100) * ByIndex(kGradeRates, grade) / 100;
  return static_cast<uint32_t>(std::min<uint64_t>(perPoint * material, std::numeric_limits<uint32_t>::max()));
}

float LimitRaisePercent(uint32_t points, unsigned raises) {
  const unsigned need = LimitRaiseNeed(raises);
  return need ? static_cast<float>(points) * 100.0f / static_cast<float>(need) : 0.0f;
}

}  // namespace army_rules
