#include "devserver/CutSceneSheetWriter.h"

#include "devserver/EngineFiles.h"
#include "devserver/TempDir.h"

namespace test_support {

void writeCutSceneSheet(const TempDir& dir, const std::string& sheet,
                        const std::vector<std::string>& frames, engine::Size frameSize) {
  const std::string stem = sheet.substr(0, sheet.rfind('.'));
  const std::string texture = stem.substr(stem.rfind('/') + 1) + ".png";
  const engine::Size textureSize(frameSize.width * static_cast<float>(frames.size() + 1),
                                 frameSize.height);
  std::vector<SheetFrameEntry> entries;
  for (size_t i = 0; i < frames.size(); ++i) {
    const float x = frameSize.width * static_cast<float>(i);
    entries.push_back({frames[i], engine::Rect(x, 0, frameSize.width, frameSize.height), false,
                       {}, frameSize});
  }
  dir.write(sheet, spriteSheetPlist(texture, textureSize, entries));
  dir.write(stem + ".png", pngHeaderBytes(static_cast<uint32_t>(textureSize.width),
                                          static_cast<uint32_t>(textureSize.height)));
}

}  // namespace test_support
