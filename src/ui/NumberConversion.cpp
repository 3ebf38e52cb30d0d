#include "ui/NumberConversion.h"

#include <cmath>
#include <limits>

unsigned SaturateToUnsigned(float value) {
  if (std::isnan(value) || value <= 0) return 0;
  // The largest float below 2^32 converts exactly; anything above stops at the maximum.
  if (value >= 4294967296.0f) return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(value);
}

uint8_t SaturateToByte(long long value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<uint8_t>(value);
}
