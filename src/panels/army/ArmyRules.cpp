#include "panels/army/ArmyRules.h"

#include <array>
#include <iterator>

#include "state/UnitExpTable.h"

namespace army_rules {

LevelExperience ExperienceWithinLevel(uint8_t level, uint32_t experience) {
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
static_assert(kSlotPrices[28] == 450 && kSlotPrices[38] == 470 && kSlotPrices[48] == 500);

}  // namespace

unsigned LimitRaiseNeed(unsigned raises) {
  constexpr unsigned kNeeds[] = {1, 3, 6, 10, 12};
  return raises < std::size(kNeeds) ? kNeeds[raises] : 0;
}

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
