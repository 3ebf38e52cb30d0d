#pragma once

#include <cstdint>
#include <string>

class CUnitCard;
struct _sCombatSupportData;
struct _sCombatSupportInfo;

// The combat-support building's slots and the bonus a posted unit gives every battle unit.

constexpr uint8_t kSupportSlots = 4;

// The highest open slot at a building level (levels above 15 count as 15).
uint8_t HighestOpenSupportSlot(uint8_t buildingLevel);
// The building level that opens a slot: 0 for slot 0, 4, 7, 10.
uint8_t SupportSlotOpeningLevel(uint8_t slot);

// The bonus factor of the building record for a unit type 0 to 3: the special effect's while it
// runs, else the level's (levels above 15 count as 15); 0 at level 0 or for another type.
uint8_t SupportFactor(const _sCombatSupportData& data, uint8_t buildingLevel, bool specialEffect,
                      uint8_t type);

// What the bonus of a unit is worked out from.
struct SupportBonusInput {
  uint8_t type = 0;            // the unit record's type
  uint32_t maxDurability = 0;  // of its battle values without support (type 0)
  uint32_t baseValue = 0;      // the unit record's support base value (types 1 to 3)
  uint8_t grade = 0;
  uint8_t limitRaise = 0;
  uint16_t level = 1;
};

// Type 0: added hit points; types 1 to 3: hundredths of a percent; other types 0. Single-precision
// products truncated, then unsigned divisions, as the battle applies them.
uint32_t SupportBonus(const SupportBonusInput& unit, uint8_t factor);

// The bonus of a card from the player's building and the static data; 0 without the building
// record, the card or its spec record.
uint32_t CalcSupportBonus(const CUnitCard* card);

// Writes a bonus into the record's field of slot 0 (hit points) or 1 to 3 (saturated at 16 bits);
// another slot writes nothing.
void StoreSupportBonus(_sCombatSupportInfo& record, uint8_t slot, uint32_t bonus);
// The field of a slot, 0 for another slot.
uint32_t StoredSupportBonus(const _sCombatSupportInfo& record, uint8_t slot);

// A bonus as the panels show it: "+%u" hit points for slot 0, "+%.2f%%" for the others.
std::string SupportBonusText(uint8_t slot, uint32_t bonus);
