#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/Geometry.h"

namespace engine {

// The pixel size of a PNG image from its signature and header chunk; nothing when the bytes
// are not a PNG or the header is cut short or names an empty image.
std::optional<Size> readPngSize(const uint8_t* data, size_t length);

}  // namespace engine
