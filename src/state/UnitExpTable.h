#pragma once

#include <cstdint>

// Total experience at which a unit reaches each level 0 to 200 (201 entries). Entries 0 and 1
// are both 0, so every unit is at least level 1; from entry 1 on they rise strictly.
inline constexpr int kUnitLevelMax = 200;
extern const uint32_t UNIT_EXP_TABLE[kUnitLevelMax + 1];

// The level reached from a level with that much total experience: the level rises while the
// next entry is reached, never beyond 200.
uint8_t UnitLevelForExp(uint8_t level, uint32_t totalExp);
