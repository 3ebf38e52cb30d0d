#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"

// Writers of the art files the engine reads, for test fixtures.
namespace test_support {

// The bytes of a PNG file cut after its header chunk: enough for the engine, which reads only
// an image's size.
std::string pngHeaderBytes(uint32_t width, uint32_t height);

// One frame of a sprite sheet, in pixels.
struct SheetFrameEntry {
  std::string name;
  engine::Rect rect;
  bool rotated = false;
  engine::Vec2 offset;
  engine::Size sourceSize;
};

// A sprite-sheet property list in the engine's format 2, naming `textureFile` as its texture.
std::string spriteSheetPlist(const std::string& textureFile, const engine::Size& textureSize,
                             const std::vector<SheetFrameEntry>& frames);

// A text bitmap-font file with the given line height and character advances.
std::string bitmapFontFile(int lineHeight, const std::vector<std::pair<char32_t, int>>& advances);

}  // namespace test_support
