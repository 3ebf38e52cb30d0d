#pragma once

#include <cstdint>

// The supply depot's clock (the player's supply time, _sUserDetailInfo::kSupplyCollection): the
// first box is ready once the server time passes the supply time, one more every hour after it,
// six at most. The panel that collects them and the base camp's boxes on the map count alike.
namespace supply_clock {

constexpr int64_t kBoxSeconds = 3600;
constexpr int kMaxBoxes = 6;

// Boxes ready at `now` (0 to 6): none up to the supply time, then one per started hour.
int ReadyCount(int64_t now, int64_t supplyTime);
// The first time later than `now` at which one more box is ready: the supply time itself while
// it lies ahead, else the next whole hour after it. Computed, never counted up hour by hour.
int64_t NextBoxTime(int64_t now, int64_t supplyTime);

}  // namespace supply_clock
