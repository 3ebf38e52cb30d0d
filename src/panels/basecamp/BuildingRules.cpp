/*
 * Derives a building's status, button, costs and progress from values passed in, including the
 * current time, so the functions keep no state. Status is the centre: it clamps the level,
 * compares experience, then reads the shared development slot, and ActionButton turns its result
 * into a control id.
 */
#include "panels/basecamp/BuildingRules.h"

#include <algorithm>

#include "state/Saturate.h"

namespace building_rules {

uint8_t ClampLevel(uint8_t stored) { return std::clamp<uint8_t>(stored, 1, kMaxLevel); }

uint16_t NeededExperience(const _sBuildingBasicData& data, uint8_t storedLevel) {
  return data.levels[ClampLevel(storedLevel) - 1].experience;
}

uint8_t RequiredLevel(const _sBuildingBasicData& data, uint8_t storedLevel) {
  return data.levels[ClampLevel(storedLevel) - 1].requirement;
}

uint16_t ShownExperience(const _sBuildingBasicInfo& state) {
  return static_cast<uint16_t>(state.Experience & 0xFFFF);
}

eStatus Status(uint8_t building, const _sBuildingBasicInfo& state, const _sBuildingBasicData& data,
               const _sUserBaseCampInfo::DevelopmentSlot& development, int64_t now) {
  if (ClampLevel(state.Level) == kMaxLevel) {
    return state.SpecialEffectEndTime > now ? eEffectRunning : eTopLevel;
  }
  // Tested before the development slot, so a level-up is offered even while some building
  // develops.
  if (ShownExperience(state) >= NeededExperience(data, state.Level)) return eLevelUp;
  if (development.CompletionTime == 0) return eIdle;
  if (development.BuildingIndex != building) return eOtherDeveloping;
  // The end second itself already counts as developed.
  return development.CompletionTime > now ? eDeveloping : eDeveloped;
}

int ActionButton(uint8_t status) {
  switch (status) {
    case eDeveloping:
      return 4;
    case eDeveloped:
      return 5;
    case eLevelUp:
      return 2;
    case eTopLevel:
    case eEffectRunning:
      return 3;
    // Idle and another building's development both land here.
    default:
      return 1;
  }
}

int64_t InstantCost(int64_t endTime, int64_t now) {
  const int64_t remaining = SaturatedDifference(endTime, now);
  if (remaining <= 0) return 0;
  // Rounds up: 120 seconds cost 1, 121 seconds cost 2.
  return remaining / kSecondsPerInstantGold + (remaining % kSecondsPerInstantGold != 0 ? 1 : 0);
}

int ExperiencePercent(uint16_t shown, uint16_t needed) {
  if (needed == 0) return 0;
  // The product is computed as int, so even 65535 × 100 fits; 30 of 40 gives 75.
  return std::min(shown * 100 / needed, 100);
}

}  // namespace building_rules
