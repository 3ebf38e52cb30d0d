/*
 * Describes the binary table types in a constant array indexed by type number, and supplies the
 * small checks and reads for a table file. CheckTableHeader has to pass before TableRecordCount is
 * used, since the latter reads the header without looking at the length. FitsInBuffer then tells
 * whether the counted items lie within the file, and ReadRecordKey takes the key out of a record.
 * Nothing here keeps state between calls.
 */
#include "data/TableLayout.h"

#include <array>

#include "data/tables/RecordField.h"

namespace {

using L = eTableLayout;
using F = eRecordField;

constexpr TableLayout kNone{L::None, false, 0, F::None, F::None};

// key and loc are given separately because they can differ: type 22 is keyed by record number but
// looked up by its first byte, and type 20 has no lookup field.
constexpr TableLayout Keyed(uint16_t size, F key, F loc) {
  return {L::Keyed, true, size, key, loc};
}
constexpr TableLayout Single(uint16_t size) { return {L::Single, true, size, F::None, F::None}; }
// hasReader is false because a file does not name these types in its header; they are served from
// the type 27 file.
constexpr TableLayout ClanBuilding(uint16_t size) {
  return {L::Single, false, size, F::None, F::None};
}
// The size stays 0 for layouts that are not made of records of one fixed size.
constexpr TableLayout List(L layout, uint16_t size = 0) {
  return {layout, true, size, F::None, F::None};
}

// The position is the type number, so the rows must keep the order of eDataType. A missing row
// would still compile: those after it would move down one type and the last would become a zeroed
// layout, which reads as None.
constexpr std::array<TableLayout, eDataType_Count> kLayouts = {
    Keyed(340, F::U16At0, F::U16At0),      // 0 upgrade
    Keyed(136, F::U16At0, F::U16At0),      // 1 unit specification
    Keyed(84, F::U32At0, F::U32At0),       // 2 battle command
    Keyed(180, F::U16At0, F::U16At0),      // 3 national bonus
    Keyed(36, F::U16At0, F::U16At0),       // 4 item package
    List(L::PickUpLists),                  // 5 unit pick-up lists
    List(L::CampaignList, 68),             // 6 campaign list
    List(L::Campaign),                     // 7 campaign
    Single(616),                           // 8 headquarters
    Single(632),                           // 9 barracks
    Single(712),                           // 10 armory
    Single(680),                           // 11 combat support
    Single(920),                           // 12 signal corps
    Single(764),                           // 13 research lab
    Single(884),                           // 14 training center
    Single(1032),                          // 15 intelligence agency
    Single(1092),                          // 16 supply depot
    List(L::ResourceFarming),              // 17 resource farming
    Keyed(22, F::U16At2, F::U16At2),       // 18 battle buff
    List(L::OperationArea, 8),             // 19 operation area
    Keyed(180, F::RecordNumber, F::None),  // 20 VIP benefit
    Keyed(20, F::U16At0, F::U16At0),       // 21 item
    Keyed(6, F::RecordNumber, F::U8At0),   // 22 daily quest
    Single(69),                            // 23 daily quest list
    Keyed(124, F::U8At1, F::None),         // 24 achievement
    Keyed(12, F::U16At0, F::U16At0),       // 25 clan shop item
    Keyed(12, F::U16At0, F::U16At0),       // 26 clan shop package
    List(L::ClanBuildings),                // 27 clan buildings
    ClanBuilding(292),                     // 28 clan building 0
    ClanBuilding(1468),                    // 29 clan building 1
    ClanBuilding(3088),                    // 30 clan building 2
    ClanBuilding(3088),                    // 31 clan building 3
    ClanBuilding(3088),                    // 32 clan building 4
    ClanBuilding(3088),                    // 33 clan building 5
    List(L::SeasonUnits),                  // 34 season unit lists
    Keyed(20932, F::U16At0, F::U16At0),    // 35 joint operation
};

}  // namespace

// Any number past the array is accepted and gives kNone, so callers test the layout instead of the
// number.
const TableLayout& TableLayoutOf(unsigned type) {
  return type < kLayouts.size() ? kLayouts[type] : kNone;
}

// The record must be long enough for the field, up to four bytes for U32At0, as nothing is checked
// here. For a record starting 05 09, U8At0 gives 5 and U8At1 gives 9; None gives 0.
uint32_t ReadRecordKey(eRecordField field, const uint8_t* record, uint32_t recordNumber) {
  switch (field) {
    case F::RecordNumber:
      return recordNumber;
    case F::U8At0:
      return record[0];
    case F::U8At1:
      return record[1];
    case F::U16At0:
      return ReadRecordField<uint16_t>(record, 0);
    case F::U16At2:
      return ReadRecordField<uint16_t>(record, 2);
    case F::U32At0:
      return ReadRecordField<uint32_t>(record, 0);
    case F::None:
      break;
  }
  return 0;
}

// The null and length test must come first because the fields are read after it. The version is
// tested before the total length, so a buffer wrong in both reports the version. The total must
// match exactly: 100 bytes whose header says 96 are refused.
int CheckTableHeader(const uint8_t* buffer, unsigned length) {
  if (buffer == nullptr || length < kTableHeaderSize) return eDataLoad_LengthError;
  if (ReadRecordField<uint16_t>(buffer, kTableVersionOffset) != kTableFormatVersion) {
    return eDataLoad_VersionError;
  }
  if (ReadRecordField<uint32_t>(buffer, kTableTotalLengthOffset) != length) {
    return eDataLoad_LengthError;
  }
  return eDataLoad_OK;
}

uint16_t TableRecordCount(const uint8_t* buffer) {
  return ReadRecordField<uint16_t>(buffer, kTableRecordCountOffset);
}

// Worked out in 64 bits, so 16-bit counts and record sizes cannot overflow it. With length 52 and
// offset 12, two items of 20 bytes end at 52 and fit, while three end at 72 and do not.
bool FitsInBuffer(unsigned length, uint64_t offset, uint64_t count, uint64_t itemSize) {
  return offset + count * itemSize <= length;
}
