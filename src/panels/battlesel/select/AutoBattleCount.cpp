/*
 * Works out how long an auto-battle series may be and keeps typed or stepped counts inside that
 * range, with the upper bound taken from one function.
 */
#include "panels/battlesel/select/AutoBattleCount.h"

#include <algorithm>

#include "panels/kit/KitNumbers.h"

uint8_t MaxAutoBattleCount(const AutoBattleBounds& bounds) {
  uint32_t most = 255;
  if (bounds.limit != 0) most = std::min<uint32_t>(most, bounds.limit);
  // With 47 TP at 10 each and a limit of 6 this gives 4; with 5 TP it gives 0, which the last line
  // lifts to 1.
  if (bounds.costEach != 0) most = std::min<uint32_t>(most, bounds.tp / bounds.costEach);
  return static_cast<uint8_t>(std::max<uint32_t>(most, 1));
}

uint8_t TypedAutoBattleCount(std::string_view text, const AutoBattleBounds& bounds) {
  const int64_t typed = ParseTypedInteger(text);
  return static_cast<uint8_t>(std::clamp<int64_t>(typed, 1, MaxAutoBattleCount(bounds)));
}

uint8_t IncreasedAutoBattleCount(uint8_t count, const AutoBattleBounds& bounds) {
  return count < MaxAutoBattleCount(bounds) ? static_cast<uint8_t>(count + 1) : count;
}

uint8_t DecreasedAutoBattleCount(uint8_t count) { return count > 1 ? static_cast<uint8_t>(count - 1) : 1; }
