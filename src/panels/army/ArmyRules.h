#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Numbers the army panels share: the experience a unit holds within its level and the price of
// the barracks' unit slots.
namespace army_rules {

// Experience gained since the level began and experience the level needs to its end; both 0 at
// the highest level (no entry past the table is read) and for a level that needs nothing.
struct LevelExperience {
  uint32_t gained = 0;
  uint32_t needed = 0;
};
LevelExperience ExperienceWithinLevel(uint8_t level, uint32_t experience);
// gained / needed × 100; 0 when the level needs nothing.
float ExperiencePercent(const LevelExperience& experience);

// Every purchase adds this many slots; purchases 0 to 49 are priced.
constexpr unsigned kSlotsPerPurchase = 5;
constexpr unsigned kSlotPurchases = 50;
// The gold price of the purchase after `purchases` earlier ones; none from 50 on.
std::optional<uint32_t> UnitSlotPrice(unsigned purchases);

// The fill (percent) of limit-raise gauge j of a unit at limit raise `raises` holding `points`
// toward the next: the raises done are full, the next shows its share of the points it needs
// (full when it needs none: the highest raise or past the table), the rest are empty.
unsigned LimitRaiseGaugeFill(unsigned j, unsigned raises, unsigned points);
// The points limit raise n needs (1, 3, 6, 10, 12), 0 from 5 on.
unsigned LimitRaiseNeed(unsigned raises);

}  // namespace army_rules

// Numbers of the sale, the enhancement and the limit raise. Sums the server may compute in
// single precision are kept so; every float taken to unsigned 32-bit saturates (negative and
// NaN give 0) and unsigned sums saturate instead of wrapping. Grades and limit raises outside
// the tables read 0.
namespace army_rules {

uint32_t SaturatingTruncate(float value);
uint32_t SaturatingSum(uint32_t a, uint32_t b);

// ---- Sale: base price + experience × the grade's factor, summed in single precision.
float SaleFactor(unsigned grade);
struct SaleUnit {
  uint32_t basePrice = 0;
  uint32_t experience = 0;
  uint8_t grade = 0;
};
uint32_t SaleTotal(std::span<const SaleUnit> units);

// ---- Enhancement materials.
float MaterialExperienceRate(unsigned grade);
struct Material {
  bool hasSpec = false;  // without one: material experience 0, grade 0, kind 0
  uint32_t specExperience = 0;
  uint8_t grade = 0;
  uint8_t kind = 0;  // 0 ordinary, 1 and 2 material kinds; others add no credit
  uint32_t experience = 0;
};
// What one material gives: its spec's material experience + its experience × the grade's rate.
uint32_t MaterialExperience(const Material& material);
// The credit after one more material worth `experience`: credit + experience × (0.5 for kind
// 0, 0.1 for kinds 1 and 2) + 500, single precision; other kinds leave it.
uint32_t AddMaterialCredit(uint32_t credit, const Material& material, uint32_t experience);
struct MaterialSums {
  uint32_t experience = 0;  // unsigned sum of every material's experience
  uint32_t credit = 0;
};
MaterialSums SumMaterials(std::span<const Material> materials);
// The material list's touch test: s = trunc(s + material experience) per material, a running
// single-precision sum (it may differ from SumMaterials' by rounding).
uint32_t RunningMaterialExperience(std::span<const Material> materials);

// ---- Level gain of a base at `level` holding `experience` with at most `maxLevel`: the
// material experience that counts (only what reaches the maximum level) and the levels gained.
struct LevelGain {
  uint32_t experience = 0;
  uint8_t levels = 0;
  uint8_t reached = 0;  // the level the base reaches, never above the maximum
};
LevelGain GainLevels(uint8_t level, uint32_t experience, uint8_t maxLevel, uint32_t materialExperience);

// ---- Limit raise.
// The points a material at limit raise `raises` holding `points` is worth (1, 2, 5, 11, 21, 33
// by its limit raise, plus its own points).
uint32_t LimitRaiseMaterialPoints(unsigned raises, unsigned points);
// The points a base at limit raise `raises` holding `points` still needs to its next step.
unsigned LimitRaisePointsStillNeeded(unsigned raises, unsigned points);
// The points a material choice may add up to: the points still needed − 1 + the next step's need
// while the base's limit raise is 3 or less, else the points still needed.
uint32_t LimitRaiseAllowance(unsigned stillNeeded, unsigned baseRaises);
struct LimitRaiseSteps {
  unsigned steps = 0;
  uint32_t carried = 0;  // the points left toward the next step
};
// The steps `material` points give a base at limit raise `raises` holding `points`, never past
// its spec's maximum `maxRaises` nor past limit raise 5.
LimitRaiseSteps StepsFromPoints(unsigned raises, unsigned points, uint32_t material, unsigned maxRaises);
// The credit of `material` points: ((A[raises] × 1700 / 100) × B[grade] / 100) × points,
// integer arithmetic, saturating.
uint32_t LimitRaiseCost(unsigned raises, unsigned grade, uint32_t material);
// points × 100 / the need of the step at `raises`, single precision; 0 when it needs nothing.
float LimitRaisePercent(uint32_t points, unsigned raises);

}  // namespace army_rules
