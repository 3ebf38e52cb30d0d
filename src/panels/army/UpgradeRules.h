#pragma once

#include <cstdint>

struct _sDBUnitInfo;
struct _sUnit_Spec_Data;
struct _sUpgrade_Spec_Data;

// Whether one upgrade slot of a unit can take its next step, and why not.
namespace upgrade_rules {

// The first reason that applies, in this order.
enum eUpgradeCondition : uint8_t {
  eUpgradable = 0,
  eNoRecord = 1,     // the slot has no upgrade record (or is not a slot 1 to 9)
  eCompleted = 2,    // every step taken
  ePrerequisite = 3, // a slot it needs is still at step 0
  eCredit = 4,
  eLevel = 5,
  eResource = 6,     // one of the five research resources of the unit's type
};

// The upgrade record of slot 1 to 9 of the unit spec; null without one.
const _sUpgrade_Spec_Data* SlotUpgrade(const _sUnit_Spec_Data& spec, int slot);
// The steps the record describes: its count, never more than it holds.
unsigned StepCount(const _sUpgrade_Spec_Data& upgrade);
// For slot 1 to 9, against the player's credit and research resources.
eUpgradeCondition CheckUpgradeCondition(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec, int slot);

// Whether a sub type has a type-information page (its target priority is not -1).
bool HasUnitTypeInfo(unsigned subType);

}  // namespace upgrade_rules
