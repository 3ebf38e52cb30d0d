#pragma once

#include <cstdint>

// The level-up panel's tables by player level 0 to 100. A level past them (the server's cap
// may be higher) reads level 100's values and has no reward package.
namespace level_rewards {

constexpr unsigned kLastLevel = 100;

// The three level values shown before and after a level-up.
uint16_t FirstValue(unsigned level);
uint16_t SecondValue(unsigned level);
uint16_t ThirdValue(unsigned level);
// The item package rewarded at the level, 0 for none.
uint16_t RewardPackage(unsigned level);
// The first level above `level` with a package, 0 for none.
unsigned NextRewardLevel(unsigned level);

}  // namespace level_rewards
