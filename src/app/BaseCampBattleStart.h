#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The unit art a battle needs, read from table records at the offsets their layouts fix. A
// 16-bit unit type is read only where it lies wholly inside the record; zeros are skipped.
namespace BaseCampBattleStart {

// A mission: its enemy slots (9 waves of 64), its fixed placements (9) and random units (10).
std::vector<uint16_t> MissionUnitTypes(const uint8_t* record, size_t size);
// A joint operation: 3 stages of 9 waves of 64 enemy slots.
std::vector<uint16_t> JointOperationUnitTypes(const uint8_t* record, size_t size);

}  // namespace BaseCampBattleStart
