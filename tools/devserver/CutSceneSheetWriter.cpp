/*
 * Composes sprite sheets whose frames lie side by side in one row, each sheet a property list plus
 * a PNG header of matching size. writeBattleCommandSheet only works out the sheet path and frame
 * names of a battle command and leaves the writing to writeCutSceneSheet.
 */
#include "devserver/CutSceneSheetWriter.h"

#include <cstdio>

#include "devserver/EngineFiles.h"
#include "devserver/TempDir.h"

namespace test_support {

void writeCutSceneSheet(const TempDir& dir, const std::string& sheet,
                        const std::vector<std::string>& frames, engine::Size frameSize) {
  // For "battle/bccutscene/0103.plist" the stem is "battle/bccutscene/0103" and the texture name
  // "0103.png": the list names its texture without the folder, while the PNG is written with it.
  const std::string stem = sheet.substr(0, sheet.rfind('.'));
  const std::string texture = stem.substr(stem.rfind('/') + 1) + ".png";
  // The texture is one frame wider than the row, so fourteen 64-pixel frames give 960 × 64 and an
  // empty list still gives a width above zero.
  const engine::Size textureSize(frameSize.width * static_cast<float>(frames.size() + 1),
                                 frameSize.height);
  std::vector<SheetFrameEntry> entries;
  for (size_t i = 0; i < frames.size(); ++i) {
    const float x = frameSize.width * static_cast<float>(i);
    entries.push_back(
        {frames[i], engine::Rect(x, 0, frameSize.width, frameSize.height), false, {}, frameSize});
  }
  dir.write(sheet, spriteSheetPlist(texture, textureSize, entries));
  dir.write(stem + ".png", pngHeaderBytes(static_cast<uint32_t>(textureSize.width),
                                          static_cast<uint32_t>(textureSize.height)));
}

void writeBattleCommandSheet(const TempDir& dir, int type, int index, const std::string& missing) {
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "image_battle_bccutscene_%02d%02d_", type, index);
  std::vector<std::string> frames;
  for (const char* ending :
       {"title", "bg", "object_00", "object_01", "object_02", "object_03", "object_04", "object_05",
        "object_06", "weapon_00", "weapon_01", "weapon_02", "fire_00", "fire_01"}) {
    // The comparison is by text, so a `missing` that matches no ending leaves all fourteen frames
    // in.
    if (ending != missing) frames.push_back(prefix + std::string(ending) + ".png");
  }
  char sheet[48];
  std::snprintf(sheet, sizeof sheet, "battle/bccutscene/%02d%02d.plist", type, index);
  writeCutSceneSheet(dir, sheet, frames, engine::Size(64, 64));
}

}  // namespace test_support
