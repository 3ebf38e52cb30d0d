/*
 * Bounds how far a conversion count may go and finds the next daily reset, purely from the inputs.
 */
#include "panels/basecamp/SupplyConversionRules.h"

#include <algorithm>

#include "state/Saturate.h"

namespace supply_rules {

uint16_t StepUp(uint16_t count, uint32_t costEach) {
  if (count >= kMaxCount) return count;
  const uint64_t next = uint64_t{count} + 1;
  // At a cost of 7 the count stops at 8571 (59997); the 64-bit product cannot wrap.
  return next * costEach <= kResourceCap ? static_cast<uint16_t>(next) : count;
}

uint16_t TypedCount(int64_t value, uint32_t costEach, uint32_t limit) {
  int64_t count = value;
  if (costEach != 0 && (value < 0 || static_cast<uint64_t>(value) > limit / costEach)) {
    count = value < 0 ? value : kResourceCap / costEach;
  }
  return static_cast<uint16_t>(std::clamp<int64_t>(count, 1, kMaxCount));
}

uint16_t DailyMaxCount(uint8_t usedToday) { return usedToday >= 1 ? 1 : 2; }

int64_t NextDailyReset(int64_t resetTime, int64_t now) {
  if (now < resetTime) return resetTime;
  // Reset 1000 and now 87400 give 1 + 1 = 2 days, so 173800, which lies ahead.
  const int64_t days = SaturatedDifference(now, resetTime) / kDaySeconds + 1;
  // Keeps the multiplication below from overflowing.
  if (days > INT64_MAX / kDaySeconds) return INT64_MAX;
  return SaturatedSum(resetTime, days * kDaySeconds);
}

bool Exceeds(uint64_t held, uint16_t count, uint64_t amountEach, uint64_t cap) {
  return held + uint64_t{count} * amountEach > cap;
}

}  // namespace supply_rules
