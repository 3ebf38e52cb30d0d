/*
 * Pins how floats and signed integers are narrowed into unsigned 16-bit and 32-bit fields:
 * fractions drop toward zero, values outside the field stop at its nearest end, and NaN becomes 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "battle/BattleMath.h"

namespace {

TEST(BattleMath, FloatResultsTruncateTowardZeroWithinTheField) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    uint32_t u32;
    uint16_t u16;
  } cases[] = {
      {0.0f, 0, 0},
      {1.999f, 1, 1},
      {-0.75f, 0, 0},
      {-5.0f, 0, 0},
      {65535.9f, 65535, 65535},
      {65536.0f, 65536, 65535},
      {4294967296.0f, UINT32_MAX, 65535},
      {inf, UINT32_MAX, 65535},
      {-inf, 0, 0},
      {nan, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TruncToU32(c.value), c.u32) << c.value;
    EXPECT_EQ(TruncToU16(c.value), c.u16) << c.value;
  }
  EXPECT_EQ(ClampToU16(-1), 0);
  EXPECT_EQ(ClampToU16(70000), 65535);
  EXPECT_EQ(ClampToU32(-1), 0u);
  // A plain cast of 2 to the 40th would keep only its low 32 bits and give 0.
  EXPECT_EQ(ClampToU32(int64_t(1) << 40), UINT32_MAX);
}

}  // namespace
