/*
 * Narrows float and 64-bit results to unsigned types by saturating them at the target's range.
 */
#include "battle/BattleMath.h"

#include <cmath>

namespace {

template <typename Int>
Int Trunc(float value, float lowest, float beyondHighest, Int highest) {
  if (std::isnan(value)) return 0;
  const float whole = std::trunc(value);
  if (whole < lowest) return Int(lowest);
  // The float bound is one past the highest integer because 4294967295 has no exact float; it
  // would round up to 4294967296.
  if (whole >= beyondHighest) return highest;
  return Int(whole);
}

}  // namespace

uint32_t TruncToU32(float value) { return Trunc<uint32_t>(value, 0.0f, 4294967296.0f, UINT32_MAX); }

uint16_t TruncToU16(float value) { return Trunc<uint16_t>(value, 0.0f, 65536.0f, UINT16_MAX); }

uint16_t ClampToU16(int64_t value) {
  return value < 0 ? 0 : value > UINT16_MAX ? UINT16_MAX : uint16_t(value);
}

uint32_t ClampToU32(int64_t value) {
  return value < 0 ? 0 : value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}
