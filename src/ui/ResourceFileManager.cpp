/*
 * Loads sprite sheets into the engine's frame cache and records each one's full path as kept or
 * temporary, which later decides what an unload may drop. Names are checked before a path is built
 * from them, and the unloading methods remove frames before they sweep textures. It also makes
 * sprites from cached frames or from image bytes in memory.
 */
#include "ui/ResourceFileManager.h"

#include <vector>

#include "engine/EngineLog.h"
#include "system/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

// Relative, without a ".." component: a downloaded layout cannot reach outside the folders.
bool isSafeSheetName(const char* name) {
  if (!name || !*name || name[0] == '/') return false;
  const std::string text(name);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    // Compares whole components: "a/../b" is refused, while "a..b/c" passes because its dots are
    // only part of a component.
    if (text.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string externalPath(const char* name) {
  // Joined without a separator, so the writable path has to end in one.
  return engine::FileUtils::instance().getWritablePath() + name;
}

std::string packagedPath(const char* name) {
  return engine::FileUtils::instance().fullPathForFilename(name);
}

std::string fullPath(const char* name, eSheetSource source) {
  return source == eSheetSource::External ? externalPath(name) : packagedPath(name);
}

}  // namespace

// The engine's caches must still exist when this runs. Frames go first, since a cached frame holds
// its texture.
CResourceFileManager::~CResourceFileManager() {
  engine::SpriteFrameCache::instance().removeUnusedSpriteFrames();
  engine::TextureCache::instance().removeUnusedTextures();
}

void CResourceFileManager::LoadSpriteCache(const char* name, eSheetSource source, eSheetKeep keep) {
  if (!isSafeSheetName(name)) {
    engine::engineLog("LoadSpriteCache: refused sheet name %s", name ? name : "(null)");
    return;
  }
  const std::string path = fullPath(name, source);
  engine::SpriteFrameCache::instance().addSpriteFramesWithFile(path);
  if (keep == eSheetKeep::Kept) {
    kept_.insert(path);
    temporary_.erase(path);
  } else if (!kept_.count(path)) {
    temporary_.insert(path);
  }
}

void CResourceFileManager::UnLoadUnusedSpriteCache() {
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  // Decided before any removal: the frames removed first may live on until the frame's end
  // and hold a texture that a later sheet shares.
  std::vector<std::string> unused;
  for (const std::string& path : temporary_) {
    if (!frames.isSheetInUse(path)) unused.push_back(path);
  }
  // Erasing here rather than in the loop above keeps that loop's iterator over temporary_ valid.
  for (const std::string& path : unused) {
    frames.removeSpriteFramesFromFile(path);
    temporary_.erase(path);
  }
  engine::TextureCache::instance().removeUnusedTextures();
}

void CResourceFileManager::UnLoadSpriteCache(const char* name) {
  if (!isSafeSheetName(name)) return;
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  bool found = false;
  // The caller does not say where the sheet came from, so both paths are tried; a name loaded from
  // both places is unloaded from both.
  for (const std::string& path : {externalPath(name), packagedPath(name)}) {
    // Once the path is found in kept_, temporary_ is not searched, which is enough because a path
    // is in one set at most.
    if (!kept_.erase(path) && !temporary_.erase(path)) continue;
    frames.removeSpriteFramesFromFile(path);
    found = true;
  }
  // A sheet loaded behind the manager's back: the engine resolves the name itself.
  if (!found) frames.removeSpriteFramesFromFile(name);
  engine::TextureCache::instance().removeUnusedTextures();
}

engine::Sprite* CResourceFileManager::GetSprite(const char* frameName) const {
  if (!frameName) return nullptr;
  return engine::Sprite::createWithSpriteFrameName(frameName);
}

bool CResourceFileManager::IsFileExist(const char* name, eSheetSource source) const {
  // The name check comes first, so a null name never reaches the path building.
  return isSafeSheetName(name) && engine::FileUtils::instance().isFileExist(fullPath(name, source));
}

engine::Sprite* CResourceFileManager::GetSpriteFromBuffer(const unsigned char* bytes, size_t count,
                                                          eBufferImageFormat format) {
  engine::engineLog("GetSpriteFromBuffer size : %d", static_cast<int>(count));
  if (!bytes || format != eBufferImageFormat::PNG) return nullptr;
  // The counter gives each buffer its own cache key ("buffer-image-1", then "buffer-image-2"), so
  // a new image cannot be answered with an earlier one's texture.
  const std::string key = "buffer-image-" + std::to_string(++bufferImages_);
  engine::Texture2D* texture = engine::TextureCache::instance().addImageData(
      key, std::vector<uint8_t>(bytes, bytes + count));
  return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}
