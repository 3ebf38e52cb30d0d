/*
 * Looks up the price of the next purchase by today's count, with one table for each point kind.
 */
#include "panels/basecamp/PurchaseRules.h"

#include <algorithm>
#include <iterator>

namespace purchase_rules {

namespace {

constexpr uint32_t kTacticPointPrices[20] = {13, 16, 20, 25, 30, 36, 42, 48, 53, 57,
                                             59, 60, 60, 60, 60, 60, 60, 60, 60, 60};
constexpr uint32_t kCommandPointPrices[20] = {10, 13, 18, 24, 31, 40, 50, 50, 50, 50,
                                              50, 50, 50, 50, 50, 50, 50, 50, 50, 50};

template <size_t N>
uint32_t PriceAt(const uint32_t (&prices)[N], unsigned count) {
  // Counts 0 to 19 index directly; 25 becomes 19 and costs 60 or 50. Without the minimum it would
  // read past the array.
  return prices[std::min<size_t>(count, N - 1)];
}

}  // namespace

uint32_t TacticPointPrice(unsigned purchasesToday) { return PriceAt(kTacticPointPrices, purchasesToday); }

uint32_t CommandPointPrice(unsigned purchasesToday) { return PriceAt(kCommandPointPrices, purchasesToday); }

}  // namespace purchase_rules
