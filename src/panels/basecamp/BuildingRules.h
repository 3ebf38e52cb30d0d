#pragma once

#include <cstdint>

#include "data/tables/BuildingRecords.h"

// The building records' reading and the development rules that depend on nothing but their
// inputs, shared by the building panels. The stored level comes from the server and feeds
// offsets into the 616-byte record: every read clamps it to 1–15 first.
namespace building_rules {

constexpr unsigned kMaxLevel = 15;
constexpr unsigned kTypes = 3;  // development types 1 to 3

unsigned ClampedLevel(unsigned level);

// The record of development type 1 to 3 at the level; null for any other type.
const _sBuildingDevelopment* Development(const _sBuildingBasicData& data, unsigned level,
                                         unsigned type);
// Experience a development adds: first-resource cost + 2 × second-resource cost; 0 (no gain)
// makes the type unselectable.
inline uint32_t ExperienceGain(const _sBuildingDevelopment& development) {
  return development.resource1 + 2u * development.resource2;
}
// The level the development from `level` asks of the headquarters (of the player for the
// headquarters itself).
inline unsigned RequiredLevel(const _sBuildingBasicData& data, unsigned level) {
  return data.levels[ClampedLevel(level) - 1].requirement;
}
// The experience needed to leave the level.
inline unsigned ExperienceNeeded(const _sBuildingBasicData& data, unsigned level) {
  return data.levels[ClampedLevel(level) - 1].experience;
}

// Gold for completing at once: one per started two minutes of what is left; 0 once the
// development has ended (a confirmation arriving then sends nothing).
int64_t InstantCompletionCost(int64_t remainingSeconds);

// The special effect's length beyond one day, in percent of a day (36 h → 50, 24 h → 0),
// computed in 64 bits so that no 32-bit duration overflows.
int64_t SpecialEffectExtraPercent(uint32_t durationSeconds);

}  // namespace building_rules
