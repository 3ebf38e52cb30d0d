#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class PlistValue;

// The frames a sprite-sheet dictionary describes, in pixels. The four layouts of the engine's
// sheet files are read ("metadata" → "format" 0 to 3, 0 when absent).
struct SheetFrame {
  std::string name;
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;

  bool operator==(const SheetFrame&) const = default;
};

struct SpriteSheet {
  // Empty when the sheet does not name its texture.
  std::string textureFileName;
  // From the metadata, or else the extent of the frames.
  Size textureSize;
  std::vector<SheetFrame> frames;

  bool operator==(const SpriteSheet&) const = default;
};

// Nothing for a document without "frames" or of an unknown format; a frame whose entries are
// missing, malformed or negative is left out (and logged).
std::optional<SpriteSheet> readSpriteSheet(const PlistValue& document);

// The sheet of a dictionary file's text: its plain form (PlistReaderPlain.h) read straight into
// the frames, without the value tree, any other form through the XML reader; the same answer
// (and the same log lines) either way.
std::optional<SpriteSheet> readSpriteSheetText(const char* text, size_t length);
// The same for a file; nothing, logged, when it cannot be read.
std::optional<SpriteSheet> readSpriteSheetFile(const std::string& fullPath);

}  // namespace engine
