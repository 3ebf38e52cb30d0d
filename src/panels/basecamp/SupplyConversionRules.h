#pragma once

#include <cstdint>

// The limits of the supply depot's conversions: how far a count may go, in full width (no
// product is cut to 8 or 16 bits), and when a conversion would pass a cap.
namespace supply_rules {

constexpr uint32_t kResourceCap = 60000;        // every unit upgrade and building resource
constexpr uint64_t kCreditCap = 4'200'000'000;  // the credit
constexpr uint16_t kMaxCount = 60000;           // a count stays within 1 and this
constexpr int64_t kDaySeconds = 86400;

// The count the plus button makes of `count`: one more while (count + 1) × cost stays within
// the resource cap and the count within kMaxCount; else the count as it was.
uint16_t StepUp(uint16_t count, uint32_t costEach);
// The count a typed value gives: the value while value × cost stays within `limit`, else
// kResourceCap / cost; never below 1 nor above kMaxCount (a cost of 0 limits nothing else).
uint16_t TypedCount(int64_t value, uint32_t costEach, uint32_t limit);
// The most conversions of a once-a-day VP kind (6 and 7) with that many made today: the count
// may reach 2 − used, at least 1.
uint16_t DailyMaxCount(uint8_t usedToday);
// The next daily reset at or after a reset time that `now` has reached: moved on by whole days
// until it lies ahead. A time not reached stays.
int64_t NextDailyReset(int64_t resetTime, int64_t now);
// True when count × amountEach added to held would pass `cap` (held plus the amount above it).
bool Exceeds(uint64_t held, uint16_t count, uint64_t amountEach, uint64_t cap);

}  // namespace supply_rules
