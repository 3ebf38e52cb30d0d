#pragma once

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
};

struct SpriteSheet {
  // Empty when the sheet does not name its texture.
  std::string textureFileName;
  // From the metadata, or else the extent of the frames.
  Size textureSize;
  std::vector<SheetFrame> frames;
};

// Nothing for a document without "frames" or of an unknown format; a frame whose entries are
// missing, malformed or negative is left out (and logged).
std::optional<SpriteSheet> readSpriteSheet(const PlistValue& document);

}  // namespace engine
