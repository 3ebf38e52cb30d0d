#pragma once

#include <cstdint>

class CUserInfoMgr;

// The achievement-point gauge: every 100 points earned make a cycle of seven total-reward
// steps, taken together once the pending points reach them.
struct TotalRewardStep {
  uint16_t threshold, itemKind, amount;
};
constexpr TotalRewardStep kTotalRewardSteps[7] = {{10, 5, 300}, {30, 5, 400}, {40, 15, 1}, {60, 5, 500},
                                                  {70, 5, 900}, {90, 15, 1},  {100, 15, 2}};

struct AchievementGauge {
  unsigned taken = 0;   // the cycle's points already turned into rewards
  unsigned reached = 0; // with the pending points that fit in the cycle
};
// From the points P and pending points G: taken (P − G) mod 100 (0 when G is above P), reached
// taken + the smaller of G and 100 − taken.
AchievementGauge GaugeOf(uint16_t points, uint16_t pending);

enum class eStepState { Open, Takeable, Taken };
eStepState StepStateOf(const AchievementGauge& gauge, uint16_t threshold);

// A level's reward applied: the new amount stored by the item's kind (an item the table lacks
// stores nothing).
void StoreAchievementReward(uint16_t item, uint32_t amount, CUserInfoMgr& user);
