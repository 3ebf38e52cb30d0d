/*
 * Computes the level-up panel's values and reward packages from the player level alone. The three
 * value functions clamp the level first, whereas RewardPackage does not, so level 105 shows level
 * 100's values but earns no package. NextRewardLevel searches by asking RewardPackage level by
 * level.
 */
#include "panels/basecamp/LevelRewards.h"

#include <algorithm>
#include <iterator>

namespace level_rewards {

namespace {

unsigned Clamp(unsigned level) { return std::min(level, kLastLevel); }

// The first value climbs one step per two levels with a single-level step at each 9 and 10
// of a decade, up to 72; from 73 it is level + 30.
constexpr uint8_t kFirstValues[73] = {
    0,  60, 60, 61, 61, 62, 62, 63, 63, 64, 65, 66, 66, 67, 67, 68, 68, 69, 69, 70,
    71, 72, 72, 73, 73, 74, 74, 75, 75, 76, 77, 78, 78, 79, 79, 80, 80, 81, 81, 82,
    83, 84, 84, 85, 85, 86, 86, 87, 87, 88, 89, 90, 90, 91, 91, 92, 92, 93, 93, 94,
    95, 96, 96, 97, 97, 98, 98, 99, 99, 100, 101, 102, 102};

}  // namespace

uint16_t FirstValue(unsigned level) {
  level = Clamp(level);
  // The formula continues the table without a gap: level 72 reads 102, level 73 gives 103 and
  // level 100 gives 130.
  return level < std::size(kFirstValues) ? kFirstValues[level] : static_cast<uint16_t>(level + 30);
}

uint16_t SecondValue(unsigned level) {
  level = Clamp(level);
  if (level == 0) return 0;
  // The ranges join up: 59 gives 75, 60 gives 76, 79 gives 79 and 80 gives 80.
  if (level >= 80) return static_cast<uint16_t>(level);
  if (level < 60) return static_cast<uint16_t>(70 + level / 10);
  return static_cast<uint16_t>(76 + (level - 60) / 5);
}

uint16_t ThirdValue(unsigned level) {
  level = Clamp(level);
  if (level == 0) return 0;
  if (level == 1) return 2;
  if (level < 10) return 1;
  // Level 10 gives 2 and level 100 gives 11.
  return static_cast<uint16_t>(1 + level / 10);
}

uint16_t RewardPackage(unsigned level) {
  switch (level) {
    case 4: return 10001;
    case 7: return 10002;
    case 10: return 10003;
    default: break;
  }
  if (level < 15 || level > kLastLevel || level % 5 != 0) return 0;
  // From 15 on, each fifth level has the next package: 15 gives 10004, 20 gives 10005 and 100
  // gives 10021.
  return static_cast<uint16_t>(10004 + (level - 15) / 5);
}

unsigned NextRewardLevel(unsigned level) {
  for (unsigned next = level + 1; next <= kLastLevel; ++next) {
    if (RewardPackage(next) != 0) return next;
  }
  return 0;
}

}  // namespace level_rewards
