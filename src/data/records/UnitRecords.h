#pragma once

#include <cstdint>

#include "data/records/RecordLayout.h"

// One owned unit.
struct _sDBUnitInfo {
  uint64_t UnitDBID = 0;
  uint16_t SpecID = 0;  // key of the unit spec table
  uint8_t Level = 0;
  uint8_t LimitRaise = 0;          // limit raises done; picks the unit table's maximum level
  uint8_t LimitRaiseProgress = 0;  // toward the next limit raise
  uint8_t Padding0[3] = {};
  uint32_t Experience = 0;          // accumulated; the level follows from it
  uint8_t ReservedUpgradeSlot = 0;  // 0 to 8, 9 = none
  uint8_t UpgradeLevels[9] = {};    // per upgrade slot, 0 = not upgraded
  uint8_t Padding1[2] = {};
  uint32_t Record = 0;          // battle record number shown beside the kill marks
  uint32_t KillCounts[5] = {};  // per kill-mark kind
};
static_assert(records::kIsFixedLayout<_sDBUnitInfo>);
static_assert(sizeof(_sDBUnitInfo) == 56);
