#pragma once

#include <climits>

namespace engine {

// Frame times are summed in double; a duration or interval counts as reached when the summed
// time is within this tolerance of it, so that n frames of 1/60 s end an n/60 s action on
// frame n whatever the rounding of the frame time.
inline constexpr double kTimeTolerance = 1e-6;

// A repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

}  // namespace engine
