/*
 * Pure rules for the order of battle: what a formation costs, whether it may start, which units
 * may be redeployed and whether it differs from the stored deck. The functions keep no state and
 * work on the slots passed in, with 0 as the id of no unit. CheckStart draws the counting
 * functions together into one verdict with its message.
 */
#include "panels/battle/OrderOfBattleRules.h"

#include <algorithm>

namespace oob_rules {
namespace {

constexpr uint16_t kOverLimitTitle = 20302;
// The unit type is added to the base, so type 2 over its limit gives text 10005.
constexpr uint16_t kOverLimitText = 10003;  // + unit type
constexpr uint16_t kClosedTypeTitle = 20305;
constexpr uint16_t kClosedTypeText = 10018;  // + unit type
constexpr uint16_t kNoUnitTitle = 20308;
constexpr uint16_t kNoUnitText = 10002;
constexpr uint16_t kSupplyTitle = 20306;
constexpr uint16_t kSupplyText = 10022;

// AI and support units take up a slot but no supply.
bool CostsSupply(const SlotUnit& unit) { return unit.present && !unit.ai && !unit.support; }

}  // namespace

// skip leaves one slot out of the sum; a value of kSlots or more leaves out none.
uint32_t UsedSupply(const Formation& slots, uint8_t skip) {
  uint32_t used = 0;
  for (uint8_t slot = 0; slot < kSlots; ++slot) {
    if (slot != skip && CostsSupply(slots[slot])) used += slots[slot].cost;
  }
  return used;
}

// The slot's present unit is not counted, since the new one takes its place. Reaching the limit
// exactly still fits: 10 elsewhere plus 5 against a limit of 15.
bool SupplyFits(const Formation& slots, uint8_t slot, uint8_t cost, int32_t limit) {
  const uint16_t sum = uint16_t(UsedSupply(slots, slot) + cost);
  return int32_t(sum) <= limit;
}

std::array<uint32_t, kUnitTypes> TypeCounts(const Formation& slots) {
  std::array<uint32_t, kUnitTypes> counts{};
  for (const SlotUnit& unit : slots) {
    if (unit.present && unit.type < kUnitTypes) ++counts[unit.type];
  }
  return counts;
}

bool HasSupport(const Formation& slots) {
  return std::any_of(slots.begin(), slots.end(),
                     [](const SlotUnit& unit) { return unit.present && unit.support; });
}

// Each failure overwrites the message before it, so supply wins over a missing unit, which wins
// over type limits, and among types the highest wins. Refused nations are listed once each and set
// no message.
StartCheck CheckStart(const Formation& slots, const std::array<uint8_t, kUnitTypes>& limits,
                      int32_t supplyLimit) {
  StartCheck check;
  const auto fail = [&check](uint16_t title, uint16_t text) {
    check.ok = false;
    check.title = title;
    check.text = text;
  };
  for (const SlotUnit& unit : slots) {
    if (!unit.present || unit.nationAllowed) continue;
    if (std::find(check.refusedNations.begin(), check.refusedNations.end(), unit.nation) ==
        check.refusedNations.end()) {
      check.refusedNations.push_back(unit.nation);
    }
  }
  const std::array<uint32_t, kUnitTypes> counts = TypeCounts(slots);
  for (uint8_t type = 0; type < kUnitTypes; ++type) {
    if (counts[type] <= limits[type]) continue;
    if (limits[type] > 0) {
      fail(kOverLimitTitle, uint16_t(kOverLimitText + type));
    } else {
      fail(kClosedTypeTitle, uint16_t(kClosedTypeText + type));
    }
  }
  const uint32_t used = UsedSupply(slots);
  // Support units cost nothing, so a formation of support alone is let through here.
  if (used == 0 && !HasSupport(slots)) fail(kNoUnitTitle, kNoUnitText);
  if (int64_t(used) > supplyLimit) fail(kSupplyTitle, kSupplyText);
  if (!check.refusedNations.empty()) check.ok = false;
  return check;
}

bool IsPhaseStartUnit(const std::array<uint64_t, kSlots>& phaseStart, uint64_t id) {
  return id != 0 && std::find(phaseStart.begin(), phaseStart.end(), id) != phaseStart.end();
}

// A starting unit may go anywhere; another unit may just replace an occupant that was not there at
// the start, so an empty slot is refused.
bool MayRedeploy(const std::array<uint64_t, kSlots>& phaseStart, uint64_t chosen,
                 uint64_t occupant) {
  if (IsPhaseStartUnit(phaseStart, chosen)) return true;
  return occupant != 0 && !IsPhaseStartUnit(phaseStart, occupant);
}

bool DeckDiffers(const Formation& slots, const std::array<uint64_t, kSlots>& stored) {
  for (uint8_t slot = 0; slot < kSlots; ++slot) {
    const SlotUnit& unit = slots[slot];
    if (!unit.present) {
      if (stored[slot] != 0) return true;
      continue;
    }
    // A support unit in a slot stored as empty is no difference, but one standing where the deck
    // has another unit is.
    if (unit.support && stored[slot] == 0) continue;
    if (unit.id != stored[slot]) return true;
  }
  return false;
}

}  // namespace oob_rules
