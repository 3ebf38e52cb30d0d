#pragma once

#include <optional>
#include <string_view>

#include "engine/Geometry.h"

namespace engine {

// The text forms of sheet files: a point or size "{x,y}", a rectangle "{{x,y},{w,h}}", blanks
// allowed around the numbers. Nothing for any other text or a number that is not finite.
std::optional<Vec2> pointFromString(std::string_view text);
std::optional<Size> sizeFromString(std::string_view text);
std::optional<Rect> rectFromString(std::string_view text);

}  // namespace engine
