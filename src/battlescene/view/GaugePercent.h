#pragma once

#include <cstdint>

// The percentages a unit's durability gauge shows, computed in 64 bits: durability × 100 does
// not fit 32 bits above about 43 million.

// value × 100 / maximum, clamped to 0..100; 0 for a maximum of 0.
int32_t GaugePercent(int64_t value, int64_t maximum);

// The gauge after the average of an attacker's damage range: (durability − (minimum +
// maximum damage) / 2) × 100 / maximum durability, not below 0.
int32_t PreviewPercent(int64_t durability, int64_t maximumDurability, int64_t minimumDamage,
                       int64_t maximumDamage);
