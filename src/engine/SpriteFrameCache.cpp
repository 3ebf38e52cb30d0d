/*
 * Reads sprite sheets into a table of frames by name, beside a table that leads aliases to names.
 * Loading resolves the path, skips the read when the sheet's own record shows that nothing would
 * be added, and otherwise fills both tables and the record. Removal by file and of unused frames
 * goes through forgetName, which keeps tables and records in step. The checks for use compare
 * reference counts with the holders the caches account for.
 */
#include "engine/SpriteFrameCache.h"

#include <algorithm>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteSheet.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "system/FileUtils.h"

namespace engine {
namespace {

// "ui/main.plist" gives "ui/main.png" when the sheet names no texture, and "ui/atlas.png" when it
// names "atlas.png".
std::string texturePathFor(const std::string& plistPath, const std::string& textureFileName) {
  if (textureFileName.empty()) {
    const size_t slash = plistPath.find_last_of('/');
    const size_t dot = plistPath.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/main" has no extension and becomes
    // "a.b/main.png".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plistPath.substr(0, dot) : plistPath) + ".png";
  }
  const size_t slash = plistPath.find_last_of('/');
  return slash == std::string::npos ? textureFileName
                                    : plistPath.substr(0, slash + 1) + textureFileName;
}

// Sheets are in pixels: at scale 2 a width of 64 becomes 32 points. The scale must not be 0.
Rect toPoints(const Rect& r, float scale) {
  return Rect(r.origin.x / scale, r.origin.y / scale, r.size.width / scale, r.size.height / scale);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
  // Allocated and never deleted, so no destructor releases the cached frames while the program
  // exits.
  static SpriteFrameCache* cache = new SpriteFrameCache;
  return *cache;
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  const std::string fullPath = FileUtils::instance().fullPathForFilename(plist);
  if (auto loaded = sheets_.find(fullPath); loaded != sheets_.end() && holdsWhole(loaded->second)) {
    // Every name it gives is still cached; only its texture may have been dropped meanwhile.
    TextureCache::instance().addSheetTexture(loaded->second.texture, loaded->second.textureSize);
    return 0;
  }
  const auto sheet = readSpriteSheetFile(fullPath);
  // Leaves before the record is touched, so a failed read changes nothing here.
  if (!sheet) return 0;
  const std::string texturePath = texturePathFor(fullPath, sheet->textureFileName);
  Texture2D* texture = TextureCache::instance().addSheetTexture(texturePath, sheet->textureSize);
  const float scale = Director::instance().getContentScaleFactor();
  // An existing record keeps its names, since those frames are still cached and still belong to
  // this sheet; only the two lists below are built anew.
  Sheet& loaded = sheets_[fullPath];
  loaded.texture = texturePath;
  loaded.textureSize = sheet->textureSize;
  loaded.skipped.clear();
  loaded.aliases.clear();
  size_t count = 0;
  for (const SheetFrame& f : sheet->frames) {
    for (const std::string& alias : f.aliases) {
      // An alias keeps its first target, but the sheet lists it either way, because holdsWhole
      // asks only whether it is present.
      aliases_.try_emplace(alias, f.name);
      loaded.aliases.push_back(alias);
    }
    const auto [entry, added] = frames_.try_emplace(f.name);
    if (!added) {
      // The frame cached earlier stays. Noting the name lets holdsWhole see when that frame goes,
      // and then this sheet is read again.
      loaded.skipped.push_back(f.name);
      continue;
    }
    SpriteFrame* frame = SpriteFrame::create(texture, toPoints(f.rect, scale), f.rotated,
                                             f.offset * (1 / scale), f.originalSize * (1 / scale));
    frame->setName(f.name);
    entry->second = Entry{frame, fullPath};
    loaded.names.push_back(f.name);
    ++count;
  }
  // Counts names kept from an earlier read too: with "a" still cached and "b" read again, added is
  // 2 although 1 is returned.
  loaded.added = loaded.names.size();
  return count;
}

bool SpriteFrameCache::holdsWhole(const Sheet& sheet) const {
  // forgetName shortens the list but leaves the count, so a difference means that a frame was
  // removed.
  if (sheet.names.size() != sheet.added) return false;
  for (const std::string& name : sheet.skipped) {
    if (!frames_.count(name)) return false;
  }
  for (const std::string& alias : sheet.aliases) {
    if (!aliases_.count(alias)) return false;
  }
  return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame || frames_.count(name)) return;
  // A frame cached under a second name keeps the name it had first.
  if (frame->getName().empty()) frame->setName(name);
  frames_.emplace(name, Entry{frame, ""});
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it == frames_.end()) {
    // Frame names win over aliases, and an alias is followed one step only, not on to another
    // alias.
    auto alias = aliases_.find(name);
    if (alias == aliases_.end()) return nullptr;
    it = frames_.find(alias->second);
    if (it == frames_.end()) return nullptr;
  }
  return it->second.frame.get();
}

// `name` must not refer to a key of frames_ or an element of a sheet's list: both are erased here
// while it is still needed. The callers pass strings from their own copies.
void SpriteFrameCache::forgetName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  auto sheet = sheets_.find(it->second.sheet);
  if (sheet != sheets_.end()) {
    std::erase(sheet->second.names, name);
    if (sheet->second.names.empty()) sheets_.erase(sheet);
  }
  frames_.erase(it);
  std::erase_if(aliases_, [&](const auto& item) { return item.second == name; });
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto sheet = sheets_.find(FileUtils::instance().fullPathForFilename(plist));
  if (sheet == sheets_.end()) return;
  // Forgetting a name shrinks the list, and forgetting the last one drops it.
  const std::vector<std::string> names = sheet->second.names;
  for (const std::string& name : names) forgetName(name);
  // Resolved again because the iterator may be gone by now. This erase matters for a sheet whose
  // names were all skipped: it has nothing to forget, yet its record must go.
  sheets_.erase(FileUtils::instance().fullPathForFilename(plist));
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  // Collected first, since forgetName erases from the table being walked.
  std::vector<std::string> unused;
  for (const auto& [name, entry] : frames_) {
    // A count of 1 is the cache's own reference. A frame the autorelease pool still holds has more
    // and stays for a later call.
    if (entry.frame->getReferenceCount() == 1) unused.push_back(name);
  }
  for (const std::string& name : unused) forgetName(name);
}

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
  aliases_.clear();
  sheets_.clear();
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
  return sheets_.count(FileUtils::instance().fullPathForFilename(plist)) != 0;
}

bool SpriteFrameCache::isSheetInUse(const std::string& plist) const {
  const auto sheet = sheets_.find(FileUtils::instance().fullPathForFilename(plist));
  if (sheet == sheets_.end() || sheet->second.names.empty()) return false;
  const Texture2D* texture = nullptr;
  for (const std::string& name : sheet->second.names) {
    // at() relies on each listed name being cached, which forgetName ensures by erasing from both.
    const SpriteFrame* frame = frames_.at(name).frame.get();
    // A frame made this frame is also held by the autorelease pool, which is no use.
    if (frame->getReferenceCount() > 1 + AutoreleasePool::instance().holds(frame)) return true;
    texture = frame->getTexture();
  }
  if (texture == nullptr) return false;
  // The texture's holders the caches account for: the texture cache and the cached frames.
  size_t accounted = TextureCache::instance().textureForKey(texture->getKey()) == texture ? 1 : 0;
  // Frames of other sheets, or added by hand, count too if they share the texture. With the
  // texture cache and 10 frames, 11 holders are accounted for, and a twelfth means use.
  for (const auto& [name, entry] : frames_) accounted += entry.frame->getTexture() == texture;
  return texture->getReferenceCount() > accounted;
}

}  // namespace engine
