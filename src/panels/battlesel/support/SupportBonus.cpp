/*
 * Works out, stores and formats the bonus that a posted unit gives. CalcSupportBonus gathers the
 * unit's values and the building's state, SupportFactor picks the factor from the building record,
 * and SupportBonus does the arithmetic on plain inputs. The panels keep the result in the player's
 * record through StoreSupportBonus and read it back through StoredSupportBonus. Slot and unit type
 * share the numbers 0 to 3.
 */
#include "panels/battlesel/support/SupportBonus.h"

#include <algorithm>
#include <cstdio>

#include "battle/BattleMath.h"
#include "battle/BattleUnitRevision.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/records/BaseCampRecords.h"
#include "data/tables/BuildingRecords.h"
#include "data/tables/UnitRecords.h"
#include "state/ServerClock.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr uint8_t kTopBuildingLevel = 15;
constexpr uint8_t kCombatSupportBuilding = 3;
// Must stay in ascending order, as the search below keeps the last slot whose level is reached.
constexpr uint8_t kSlotOpeningLevels[kSupportSlots] = {0, 4, 7, 10};

// The spec's uint32 at byte 68 is the support base value of types 1 to 3.
static_assert(offsetof(_sUnit_Spec_Data, battle) +
                  offsetof(_sUnit_BattleSpec_Data, attackPowerMax) ==
              68);

}  // namespace

uint8_t HighestOpenSupportSlot(uint8_t buildingLevel) {
  const uint8_t level = std::min(buildingLevel, kTopBuildingLevel);
  uint8_t highest = 0;
  // Slot 0 is the starting answer, so it is open even at level 0. Level 8 passes 4 and 7 but not
  // 10, which gives slot 2.
  for (uint8_t slot = 1; slot < kSupportSlots; ++slot) {
    if (level >= kSlotOpeningLevels[slot]) highest = slot;
  }
  return highest;
}

uint8_t SupportSlotOpeningLevel(uint8_t slot) {
  return slot < kSupportSlots ? kSlotOpeningLevels[slot] : 0;
}

uint8_t SupportFactor(const _sCombatSupportData& data, uint8_t buildingLevel, bool specialEffect,
                      uint8_t type) {
  if (type >= kSupportSlots) return 0;
  // The special effect replaces the level's factor rather than adding to it, and it applies before
  // the level is looked at, even at level 0.
  if (specialEffect) return data.specialSupportBonus[type];
  if (buildingLevel == 0) return 0;
  // Rows count from 0 while levels count from 1: level 1 reads row 0, and level 20 is capped to 15
  // and reads row 14.
  return data.supportBonus[std::min(buildingLevel, kTopBuildingLevel) - 1][type];
}

uint32_t SupportBonus(const SupportBonusInput& unit, uint8_t factor) {
  // A maximum durability of 35000 with factor 10 gives 350000 / 700 = 500 hit points.
  if (unit.type == 0) return TruncToU32(float(unit.maxDurability) * float(factor)) / 700u;
  if (unit.type >= kSupportSlots) return 0;
  // The value is truncated after each product, so merging the steps into one could change the
  // result.
  uint32_t value = TruncToU32(float(unit.baseValue) * GrowthFactor(unit.grade, unit.limitRaise));
  value = TruncToU32(float(value) * LevelFactor(unit.level));
  const uint32_t scaled = TruncToU32(float(value) * float(factor));
  // With 5000 left after growth and level and a factor of 8, scaled is 40000: type 1 gets 200,
  // shown as +2.00%, and types 2 and 3 get 400, shown as +4.00%.
  return unit.type == 1 ? scaled / 200u : scaled / 100u;
}

uint32_t CalcSupportBonus(const CUnitCard* card) {
  if (card == nullptr) return 0;
  const CDataFileMgr& files = *singleton<CDataFileMgr>::InstancePtr();
  const auto* building =
      reinterpret_cast<const _sCombatSupportData*>(files.GetBuildingData(kCombatSupportBuilding));
  const _sUnit_Spec_Data* spec =
      files.GetDataFileLoader().GetUnitSpecData(card->GetDBInfo().SpecID);
  if (building == nullptr || spec == nullptr) return 0;
  const _sBuildingBasicInfo& state =
      singleton<CUserInfoMgr>::InstancePtr()->baseCamp.Buildings[kCombatSupportBuilding];
  // The effect counts only while its end lies strictly after the server's time; at the exact end
  // the level's factor applies again.
  const bool specialEffect = state.SpecialEffectEndTime > ServerNow();
  SupportBonusInput unit;
  unit.type = spec->unitType;
  unit.maxDurability = card->GetRevision().Base().MaxDurability;
  unit.baseValue = spec->battle.attackPowerMax;
  unit.grade = spec->grade;
  unit.limitRaise = card->GetDBInfo().LimitRaise;
  unit.level = card->GetDBInfo().Level;
  return SupportBonus(unit, SupportFactor(*building, state.Level, specialEffect, unit.type));
}

void StoreSupportBonus(_sCombatSupportInfo& record, uint8_t slot, uint32_t bonus) {
  // Only slots 1 to 3 use the clamped value, so 70000 becomes 65535 there, while slot 0 keeps the
  // full 32 bits.
  const uint16_t narrow = ClampToU16(bonus);
  switch (slot) {
    case 0:
      record.DurabilityBonus = bonus;
      break;
    case 1:
      record.EvasionBonus = narrow;
      break;
    case 2:
      record.AccuracyBonus = narrow;
      break;
    case 3:
      record.CriticalBonus = narrow;
      break;
    default:
      break;
  }
}

uint32_t StoredSupportBonus(const _sCombatSupportInfo& record, uint8_t slot) {
  switch (slot) {
    case 0:
      return record.DurabilityBonus;
    case 1:
      return record.EvasionBonus;
    case 2:
      return record.AccuracyBonus;
    case 3:
      return record.CriticalBonus;
    default:
      return 0;
  }
}

std::string SupportBonusText(uint8_t slot, uint32_t bonus) {
  char text[32];
  if (slot == 0) {
    std::snprintf(text, sizeof text, "+%u", bonus);
  } else {
    // Hundredths of a percent become a percentage, so 125 reads +1.25%. The largest 32-bit value
    // takes 13 characters, well within the buffer.
    std::snprintf(text, sizeof text, "+%.2f%%", double(bonus) / 100.0);
  }
  return text;
}
