/*
 * Turns typed text into a bounded 64-bit integer and works out percentages in single precision.
 */
#include "panels/kit/KitNumbers.h"

#include <limits>

int64_t ParseTypedInteger(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return 0;
  // Accumulated as a negative number, whose range holds the minimum as well.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool saturated = false;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    const int digit = c - '0';
    // Tests for overflow before it can happen. At value -922337203685477580 a digit 8 still fits
    // and gives the minimum exactly, while a digit 9 saturates.
    if (saturated || value < (kMin + digit) / 10) {
      saturated = true;
      // The scan goes on after saturating, because a later character that is no digit must still
      // make the result 0.
      continue;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? kMin : std::numeric_limits<int64_t>::max();
  if (negative) return value;
  // The minimum has no positive counterpart in 64 bits, so negating it would overflow; typed
  // 9223372036854775808 becomes the maximum.
  return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

double SharePercent(int64_t part, int64_t whole, eShareOrder order) {
  if (whole == 0) return 0;
  const float p = static_cast<float>(part);
  const float w = static_cast<float>(whole);
  const float share = order == eShareOrder::ScaleFirst ? p * 100.0f / w : p / w * 100.0f;
  return share;
}
