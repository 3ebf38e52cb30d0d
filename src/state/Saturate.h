#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Adds to a counter, stopping at its type's maximum instead of wrapping.
template <typename Counter, typename Amount>
void SaturatingAdd(Counter& counter, Amount amount) {
  const unsigned long long room = std::numeric_limits<Counter>::max() - counter;
  counter = static_cast<Counter>(counter + std::min<unsigned long long>(room, amount));
}

// a + b and a - b, stopping at int64's limits instead of wrapping: for the server's times, which
// carry no range.
inline int64_t SaturatedSum(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}
inline int64_t SaturatedDifference(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return a > b ? INT64_MAX : INT64_MIN;
  return difference;
}
