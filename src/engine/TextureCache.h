#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/RefPtr.h"

namespace engine {

class Texture2D;

// The textures in use, by full path (or by the key given for in-memory images).
class TextureCache {
 public:
  static TextureCache& instance();

  // The texture of an image file, resolved through the file utilities; null when the file
  // cannot be read or is not an image.
  Texture2D* addImage(const std::string& path);
  // The texture of an image held in memory, kept under `key`; null when it is not an image.
  Texture2D* addImageData(const std::string& key, const std::vector<uint8_t>& bytes);
  // The texture of a sprite sheet: the image when it can be read, otherwise a placeholder of
  // the size the sheet gives (the sheet's frames stay usable without their pixels).
  Texture2D* addSheetTexture(const std::string& fullPath, const Size& sheetPixels);

  Texture2D* textureForKey(const std::string& key) const;
  // Drops the textures nothing else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t size() const { return textures_.size(); }
  // What the cached textures would take on a device, 4 bytes a pixel (placeholders included:
  // they stand for a real sheet's image).
  uint64_t bytes() const;

 private:
  TextureCache() = default;
  Texture2D* insert(const std::string& key, const Size& pixels, bool placeholder);

  std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
