#pragma once

#include <cstdint>
#include <optional>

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
