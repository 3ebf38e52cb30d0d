#pragma once

#include <cstdint>
#include <string_view>

// The repeat count of an auto-battle series: 1 to 255, within the series' limit (0: none) and
// the battles the player's TP pays for at the cost of one (a cost of 0 sets no TP bound).
struct AutoBattleBounds {
  uint32_t tp = 0;        // the player's tactic points
  uint8_t costEach = 0;   // TP of one battle
  uint8_t limit = 0;      // 0: no limit
};

// The largest count the bounds allow (at least 1, so a series can always be asked for one).
uint8_t MaxAutoBattleCount(const AutoBattleBounds& bounds);
// A typed count (an optional sign and digits; anything else is 0) clamped into 1..the maximum.
uint8_t TypedAutoBattleCount(std::string_view text, const AutoBattleBounds& bounds);
// One more, when the bounds allow it; else the count as it is.
uint8_t IncreasedAutoBattleCount(uint8_t count, const AutoBattleBounds& bounds);
// One fewer, never below 1.
uint8_t DecreasedAutoBattleCount(uint8_t count);
