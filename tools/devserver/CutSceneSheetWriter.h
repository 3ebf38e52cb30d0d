#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace test_support {

class TempDir;

// Writes the sprite sheet `sheet` (a relative ".plist" path) under the folder with one frame
// of `frameSize` pixels per name, side by side in one row, and its PNG texture beside it: the
// art a cut scene or a turn banner loads as an external sheet.
void writeCutSceneSheet(const TempDir& dir, const std::string& sheet,
                        const std::vector<std::string>& frames, engine::Size frameSize);

}  // namespace test_support
