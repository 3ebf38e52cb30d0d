/*
 * Decides whether an upgrade slot can take its next step by comparing the unit's stored steps, the
 * upgrade record and the player's holdings. The slot's record is looked up first, and the later
 * checks index by slot and step relying on that lookup and on StepCount. Nothing is spent or
 * changed here.
 */
#include "panels/army/UpgradeRules.h"

#include <algorithm>
#include <iterator>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "panels/army/UnitTypeTable.h"
#include "state/UserInfoMgr.h"

namespace upgrade_rules {

namespace {

constexpr int kSlots = 9;

}  // namespace

const _sUpgrade_Spec_Data* SlotUpgrade(const _sUnit_Spec_Data& spec, int slot) {
  // The range test has to come first, since it guards the array read; an id of 0 marks a slot
  // without an upgrade.
  if (slot < 1 || slot > kSlots || spec.upgradeIds[slot - 1] == 0) return nullptr;
  return static_cast<const _sUpgrade_Spec_Data*>(
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().GetData(
          spec.upgradeIds[slot - 1], eDataType_Upgrade));
}

unsigned StepCount(const _sUpgrade_Spec_Data& upgrade) {
  return std::min<unsigned>(upgrade.levelCount, std::size(upgrade.levels));
}

eUpgradeCondition CheckUpgradeCondition(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec, int slot) {
  const _sUpgrade_Spec_Data* upgrade = SlotUpgrade(spec, slot);
  if (upgrade == nullptr) return eNoRecord;
  // The slot is known to be 1 to 9 here, because SlotUpgrade gives null for others. The steps
  // taken double as the index of the next one: after 2 steps, levels[2] holds the cost of the
  // third.
  const uint8_t step = unit.UpgradeLevels[slot - 1];
  if (step >= StepCount(*upgrade)) return eCompleted;
  // Prerequisites name slots 1 to 9; 0 names none.
  for (uint8_t needed : spec.upgradePrerequisites[slot - 1]) {
    if (needed >= 1 && needed <= kSlots && unit.UpgradeLevels[needed - 1] == 0) return ePrerequisite;
  }
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  const _sUpgradeLevelData& cost = upgrade->levels[step];
  const auto& rows = user.unitUpgradeResource.Counts;
  // Research resources are tested before credit and unit level, so a unit short of all three
  // reports eResource.
  for (size_t i = 0; i < std::size(cost.resourceCost); ++i) {
    // A unit type without a row of research resources holds none.
    const uint16_t held = spec.unitType < std::size(rows) ? rows[spec.unitType][i] : 0;
    if (held < cost.resourceCost[i]) return eResource;
  }
  if (user.resource.Amounts[_sUserResourceInfo::kCredit] < cost.creditCost) return eCredit;
  if (unit.Level < cost.requiredUnitLevel) return eLevel;
  return eUpgradable;
}

bool HasUnitTypeInfo(unsigned subType) {
  // Sub types that carry just a deployment kind, such as 7, have no priority and so answer false.
  return subType <= 0xFF && unit_types::Info(static_cast<int>(subType)).priority != unit_types::kNone;
}

}  // namespace upgrade_rules
