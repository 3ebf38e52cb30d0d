#pragma once

#include <algorithm>
#include <limits>

// Adds to a counter, stopping at its type's maximum instead of wrapping.
template <typename Counter, typename Amount>
void SaturatingAdd(Counter& counter, Amount amount) {
  const unsigned long long room = std::numeric_limits<Counter>::max() - counter;
  counter = static_cast<Counter>(counter + std::min<unsigned long long>(room, amount));
}
