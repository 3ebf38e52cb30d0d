#pragma once

#include <cfloat>
#include <cstdint>

// The server replays every battle: float rules must give the same bits everywhere, which holds
// only where single-precision expressions are evaluated in single precision.
static_assert(FLT_EVAL_METHOD == 0, "battle rules need float arithmetic without excess precision");

// Conversions of the rules' float results: truncation toward zero, saturated at the target's
// range (NaN gives 0), where a plain conversion would be undefined.
uint32_t TruncToU32(float value);
uint16_t TruncToU16(float value);

// Integer results stored into narrower fields, saturated at the field's range.
uint16_t ClampToU16(int64_t value);
uint32_t ClampToU32(int64_t value);
