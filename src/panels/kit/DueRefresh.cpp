/*
 * Answers whether to ask again from the last due time asked for and a delay that doubles with each
 * repeated ask.
 */
#include "panels/kit/DueRefresh.h"

#include <algorithm>

bool CDueRefresh::ShouldAsk(int64_t due, int64_t now) {
  if (now <= due) return false;
  if (!asked_ || due != askedDue_) {
    asked_ = true;
    askedDue_ = due;
    delaySeconds_ = policy_.firstSeconds;
  } else if (policy_.firstSeconds <= 0 || now < nextAskAt_) {
    return false;
  } else {
    // First 5 and limit 30 give delays of 5, 10, 20, 30, 30. A limit below the first delay counts
    // as the first delay.
    delaySeconds_ = std::min(delaySeconds_ * 2, std::max(policy_.limitSeconds, policy_.firstSeconds));
  }
  nextAskAt_ = now + delaySeconds_;
  return true;
}
