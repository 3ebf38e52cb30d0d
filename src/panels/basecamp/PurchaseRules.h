#pragma once

#include <cstdint>

// Prices and limits of the top menu's TP and CP purchases (gold, for 50 points each).
namespace purchase_rules {

constexpr unsigned kPointsPerPurchase = 50;
constexpr unsigned kTacticPointCeiling = 550;  // above it no TP purchase (the 600 text)
constexpr unsigned kCommandPointCeiling = 150;  // above it no CP purchase (the 200 text)
constexpr unsigned kDailyCommandPointPurchases = 10;

// The price of the next purchase after `purchasesToday` today's; a count past the table
// (a server value) takes the last price.
uint32_t TacticPointPrice(unsigned purchasesToday);
uint32_t CommandPointPrice(unsigned purchasesToday);

}  // namespace purchase_rules
