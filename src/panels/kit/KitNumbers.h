#pragma once

#include <cstdint>
#include <string_view>

// A number the player typed: an optional sign and then digits only, saturating at the 64-bit
// range; anything else (empty, letters, a sign alone) is 0. Each panel clamps the value itself.
int64_t ParseTypedInteger(std::string_view text);

// The two orders in which the panels work out a percentage, in single precision: the part
// scaled by 100 and then divided, or divided and then scaled. They differ in the last bits.
enum class eShareOrder { ScaleFirst, DivideFirst };

// part of whole in percent, computed in float in the order given; 0 when whole is 0 (the
// quotient would not be finite).
double SharePercent(int64_t part, int64_t whole, eShareOrder order);
