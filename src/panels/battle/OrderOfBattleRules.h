#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The order of battle's rules that depend on nothing but the nine formation slots.
namespace oob_rules {

constexpr uint8_t kNoSlot = 255;
constexpr uint8_t kSlots = 9;
constexpr uint8_t kUnitTypes = 4;  // types 0 to 3 have a limit; a higher type has none

// A formation slot as the rules see it.
struct SlotUnit {
  bool present = false;
  bool ai = false;       // placed by the battle: fixed, no supply, no unit of the player
  bool support = false;  // a lent unit: no supply
  uint64_t id = 0;
  uint8_t type = 0;
  uint8_t cost = 0;
  uint8_t nation = 0;
  bool nationAllowed = true;
};
using Formation = std::array<SlotUnit, kSlots>;

// The supply the player's own units use, leaving out the slot `skip` (kNoSlot: none).
uint32_t UsedSupply(const Formation& slots, uint8_t skip = kNoSlot);
// A unit costing `cost` may replace the unit of `slot` within the supply limit (the sum is
// 16-bit, as the game sums it).
bool SupplyFits(const Formation& slots, uint8_t slot, uint8_t cost, int32_t limit);

// Units of each type over all nine slots, AI and support units included.
std::array<uint32_t, kUnitTypes> TypeCounts(const Formation& slots);
bool HasSupport(const Formation& slots);

struct StartCheck {
  bool ok = true;
  uint16_t title = 0;  // UI text of the last failure
  uint16_t text = 0;   // system text of the last failure
  std::vector<uint8_t> refusedNations;  // in slot order, each once
};
// Type limits, at least one own or support unit, the supply limit; every failure overwrites
// the texts, so the last one is shown. Refused nations fail the check as well.
StartCheck CheckStart(const Formation& slots, const std::array<uint8_t, kUnitTypes>& limits,
                      int32_t supplyLimit);

// With no change left in a re-deployment: a phase-start unit may always go back in; a
// newcomer only where it replaces a newcomer (not into an empty slot, not over a phase-start
// unit). `occupant` is the id in the slot, 0 when empty.
bool MayRedeploy(const std::array<uint64_t, kSlots>& phaseStart, uint64_t chosen,
                 uint64_t occupant);
bool IsPhaseStartUnit(const std::array<uint64_t, kSlots>& phaseStart, uint64_t id);

// The formation differs from a stored deck: a slot is empty where a unit is stored, or holds
// another id; a support unit over a stored 0 is no difference.
bool DeckDiffers(const Formation& slots, const std::array<uint64_t, kSlots>& stored);

}  // namespace oob_rules
