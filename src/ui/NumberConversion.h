#pragma once

#include <cstdint>

// Conversions of outside numbers (layout values) that stop at the target's range instead of
// overflowing; NaN gives 0.
unsigned SaturateToUnsigned(float value);
uint8_t SaturateToByte(long long value);
