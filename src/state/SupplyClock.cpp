#include "state/SupplyClock.h"

#include "state/Saturate.h"

namespace supply_clock {

int ReadyCount(int64_t now, int64_t supplyTime) {
  if (now <= supplyTime) return 0;
  const int64_t count = SaturatedDifference(now, supplyTime) / kBoxSeconds + 1;
  return count >= kMaxBoxes ? kMaxBoxes : static_cast<int>(count);
}

int64_t NextBoxTime(int64_t now, int64_t supplyTime) {
  if (supplyTime > now) return supplyTime;
  const int64_t hours = SaturatedDifference(now, supplyTime) / kBoxSeconds + 1;
  const int64_t next = SaturatedSum(supplyTime, hours > INT64_MAX / kBoxSeconds ? INT64_MAX : hours * kBoxSeconds);
  // A span past int64 (the server's times carry no range) has no later time to name.
  return next > now ? next : INT64_MAX;
}

}  // namespace supply_clock
