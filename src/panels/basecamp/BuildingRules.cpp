#include "panels/basecamp/BuildingRules.h"

#include <algorithm>

namespace building_rules {

unsigned ClampedLevel(unsigned level) { return std::clamp(level, 1u, kMaxLevel); }

const _sBuildingDevelopment* Development(const _sBuildingBasicData& data, unsigned level,
                                         unsigned type) {
  if (type < 1 || type > kTypes) return nullptr;
  return &data.developments[ClampedLevel(level) - 1][type - 1];
}

int64_t InstantCompletionCost(int64_t remainingSeconds) {
  if (remainingSeconds <= 0) return 0;
  return remainingSeconds / 120 + (remainingSeconds % 120 != 0);  // no overflow near the limit
}

int64_t SpecialEffectExtraPercent(uint32_t durationSeconds) {
  return (int64_t{durationSeconds} * 100 - 8'640'000) / 86'400;
}

}  // namespace building_rules
