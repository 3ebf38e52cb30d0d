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

// The sheet "battle/bccutscene/<tt><ii>.plist" of a battle-command cut scene with 64 × 64
// frames "image_battle_bccutscene_<tt><ii>_<ending>.png" for the title and every image ending
// the animations use (bg, object_00 to object_06, weapon_00 to weapon_02, fire_00, fire_01),
// less the ending `missing`.
void writeBattleCommandSheet(const TempDir& dir, int type, int index,
                             const std::string& missing = "");

}  // namespace test_support
