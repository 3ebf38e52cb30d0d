#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace engine {
class Sprite;
}

// Where a sprite sheet lives, and whether it must stay loaded. Distinct types, so that a call
// with the two flags swapped does not compile.
enum class eSheetSource : bool { Packaged = false, External = true };
enum class eSheetKeep : bool { Temporary = false, Kept = true };

// The image formats `GetSpriteFromBuffer` is asked to decode.
enum class eBufferImageFormat { PNG, JPEG };

// Which sprite sheets stay in memory (reached as singleton<CResourceFileManager>). Sheets are
// recorded by full path: an external sheet under the writable folder, a packaged one as the
// engine's file utilities resolve it. Kept sheets stay until unloaded by name; temporary ones
// go together in `UnLoadUnusedSpriteCache`. A path is in at most one of the two sets, and a
// kept sheet never becomes temporary again.
//
// Sheet names come from downloaded layouts: a name that is empty, absolute or has a ".."
// component is refused by every operation (it loads, finds and unloads nothing).
class CResourceFileManager {
 public:
  CResourceFileManager() = default;
  CResourceFileManager(const CResourceFileManager&) = delete;
  CResourceFileManager& operator=(const CResourceFileManager&) = delete;
  // Drops every unused frame and texture of the engine's caches.
  virtual ~CResourceFileManager();

  // Adds the sheet's frames to the engine's sprite-frame cache (again, when loaded before) and
  // records it: kept moves it out of the temporary set; temporary records it only when it is
  // in neither set.
  void LoadSpriteCache(const char* name, eSheetSource source, eSheetKeep keep);
  // Removes the frames of every temporary sheet nothing draws from any more, drops the
  // textures nothing uses and forgets those sheets. A temporary sheet still in use (a sprite of
  // an open panel shows it) keeps its frames, so that the panel can go on making sprites of
  // them, and stays temporary until a later call finds it unused.
  void UnLoadUnusedSpriteCache();
  // Removes the sheet's frames, drops unused textures and forgets the sheet. The name is the
  // relative one the sheet was loaded with; the sheet is found under either full path.
  void UnLoadSpriteCache(const char* name);

  // A new autoreleased sprite of a cached frame, or null; loads nothing.
  engine::Sprite* GetSprite(const char* frameName) const;
  // Whether a file exists at the full path the sheet name would load from.
  bool IsFileExist(const char* name, eSheetSource source) const;
  // A sprite on a texture decoded from the bytes; null when they do not decode (the engine
  // stand-in decodes PNG only).
  engine::Sprite* GetSpriteFromBuffer(const unsigned char* bytes, size_t count,
                                      eBufferImageFormat format);

  const std::set<std::string>& GetKeptSheets() const { return kept_; }
  const std::set<std::string>& GetTemporarySheets() const { return temporary_; }

 private:
  std::set<std::string> kept_;
  std::set<std::string> temporary_;
  unsigned bufferImages_ = 0;
};
