#pragma once

#include <cstdint>

#include "data/records/BaseCampRecords.h"
#include "data/tables/BuildingRecords.h"

// What the building panels derive from a building's stored state and its data record. The
// stored level is a server value: every read goes through ClampLevel, so it never indexes past
// the record's fifteen levels.
namespace building_rules {

constexpr uint8_t kMaxLevel = 15;
constexpr int64_t kSecondsPerInstantGold = 120;

// The building's state; each shows one action button. Status decides from the top level down:
// effect running, top level, level-up, then the development states.
enum eStatus : uint8_t {
  eIdle = 0,             // no development anywhere: develop (1)
  eDeveloping = 1,       // this building develops: instant completion (4)
  eOtherDeveloping = 2,  // another building develops: develop (1), which explains
  eDeveloped = 3,        // this building's development ended: complete (5)
  eLevelUp = 4,          // experience reached: level up (2)
  eTopLevel = 5,         // level 15: special effect (3)
  eEffectRunning = 6,    // level 15 with the effect running: special effect (3), disabled
};

// 1 to 15.
uint8_t ClampLevel(uint8_t stored);
// The experience needed to leave the (clamped) level.
uint16_t NeededExperience(const _sBuildingBasicData& data, uint8_t storedLevel);
// The level the headquarters (for the headquarters: the player) needs for the next level.
uint8_t RequiredLevel(const _sBuildingBasicData& data, uint8_t storedLevel);
// The experience as shown: its low 16 bits.
uint16_t ShownExperience(const _sBuildingBasicInfo& state);

eStatus Status(uint8_t building, const _sBuildingBasicInfo& state, const _sBuildingBasicData& data,
               const _sUserBaseCampInfo::DevelopmentSlot& development, int64_t now);

// The control id of the action button a status shows (anything unknown shows develop).
int ActionButton(uint8_t status);

// Gold for finishing at once: one per started two minutes left; 0 once the end has passed.
int64_t InstantCost(int64_t endTime, int64_t now);

// Shown experience × 100 ÷ needed, 0 when nothing is needed, at most 100.
int ExperiencePercent(uint16_t shown, uint16_t needed);

}  // namespace building_rules
