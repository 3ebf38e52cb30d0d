/*
 * Keeps one reference-counted texture per key and learns an image's size through readPngSize. The
 * add methods look the key up first, so a repeated key returns the stored texture and ignores the
 * new bytes or sheet size; on a miss they measure the image and hand over to insert. The returned
 * pointers are raw: a caller that keeps one across a removal must hold its own reference.
 */
#include "engine/TextureCache.h"

#include "engine/EngineLog.h"
#include "engine/ImageHeader.h"
#include "engine/Texture2D.h"
#include "system/FileUtils.h"

namespace engine {

TextureCache& TextureCache::instance() {
  // Allocated once and not deleted, so no destructor runs at exit while other statics are being
  // torn down.
  static TextureCache* cache = new TextureCache;
  return *cache;
}

Texture2D* TextureCache::insert(const std::string& key, const Size& pixels, bool placeholder) {
  // The new object's own reference is adopted, not added to, so the map ends up as the sole
  // holder.
  RefPtr<Texture2D> texture = adoptRef(new Texture2D(key, pixels, placeholder));
  textures_[key] = texture;
  return texture.get();
}

Texture2D* TextureCache::addImage(const std::string& path) {
  const std::string fullPath = FileUtils::instance().fullPathForFilename(path);
  if (Texture2D* cached = textureForKey(fullPath)) return cached;
  const std::vector<uint8_t> bytes = FileUtils::instance().getFileData(fullPath);
  const auto pixels = readPngSize(bytes.data(), bytes.size());
  if (!pixels) {
    engineLog("TextureCache: cannot read image %s", fullPath.c_str());
    return nullptr;
  }
  return insert(fullPath, *pixels, false);
}

Texture2D* TextureCache::addImageData(const std::string& key, const std::vector<uint8_t>& bytes) {
  if (Texture2D* cached = textureForKey(key)) return cached;
  const auto pixels = readPngSize(bytes.data(), bytes.size());
  if (!pixels) return nullptr;
  return insert(key, *pixels, false);
}

Texture2D* TextureCache::addSheetTexture(const std::string& fullPath, const Size& sheetPixels) {
  // An earlier placeholder is found here too, so the file is not read again until that entry is
  // removed.
  if (Texture2D* cached = textureForKey(fullPath)) return cached;
  const std::vector<uint8_t> bytes = FileUtils::instance().getFileData(fullPath);
  if (const auto pixels = readPngSize(bytes.data(), bytes.size())) {
    return insert(fullPath, *pixels, false);
  }
  engineLog("TextureCache: %s not readable, placeholder of %gx%g", fullPath.c_str(),
            sheetPixels.width, sheetPixels.height);
  return insert(fullPath, sheetPixels, true);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
  // A count of 1 is the map's own reference.
  std::erase_if(textures_, [](const auto& item) { return item.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

uint64_t TextureCache::bytes() const {
  uint64_t total = 0;
  for (const auto& [key, texture] : textures_) {
    const Size& pixels = texture->getContentSizeInPixels();
    // Widened to 64 bits before multiplying; 1024 x 1024 pixels give 4194304 bytes.
    total += static_cast<uint64_t>(pixels.width) * static_cast<uint64_t>(pixels.height) * 4;
  }
  return total;
}

}  // namespace engine
