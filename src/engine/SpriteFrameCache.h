#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/RefPtr.h"

namespace engine {

class SpriteFrame;

// The frames of the loaded sprite sheets, by frame name. A name keeps the first frame cached
// under it: loading a sheet again, or another sheet with the same names, only adds the names
// that are missing. Each sheet file remembers the names it added, so its frames can be removed
// again by file. A sheet already loaded is not read again while every name and alias it gives
// is still cached (reading it would add none): removing another sheet's frames does not make
// it read again unless the two shared a name.
class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();

  // Reads a sheet file (resolved through the file utilities: a full path stays as it is) and
  // its texture, which lies beside it ("metadata" → "textureFileName", or else the sheet's
  // name with ".png"). Returns the number of frames added; 0 (and a log line) when the file
  // cannot be read.
  size_t addSpriteFramesWithFile(const std::string& plist);
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);

  // Null when there is no frame of that name (or alias).
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;

  // Removes the frames that the file (resolved as when loading) added.
  void removeSpriteFramesFromFile(const std::string& plist);
  // Removes the frames nothing else holds.
  void removeUnusedSpriteFrames();
  void removeSpriteFrames();

  size_t size() const { return frames_.size(); }
  bool isSheetLoaded(const std::string& plist) const;
  // Whether something outside the caches still draws from the sheet: a holder of its texture
  // (a sprite) or of one of its frames (an animation). False for a sheet not loaded.
  bool isSheetInUse(const std::string& plist) const;

 private:
  SpriteFrameCache() = default;
  void forgetName(const std::string& name);

  struct Entry {
    RefPtr<SpriteFrame> frame;
    std::string sheet;  // full path of the sheet that added it; empty when added by hand
  };
  struct Sheet {
    std::vector<std::string> names;    // the names it added
    size_t added = 0;                  // how many, when it was read
    std::vector<std::string> skipped;  // the names it gives that were cached already
    std::vector<std::string> aliases;  // the aliases it gives
    std::string texture;               // its texture's full path
    Size textureSize;                  // and the size the sheet gives it
  };
  // Whether reading the sheet again would add nothing.
  bool holdsWhole(const Sheet& sheet) const;

  // Hashed: a base camp's build looks up thousands of names and its sheets add as many.
  std::unordered_map<std::string, Entry> frames_;
  std::unordered_map<std::string, std::string> aliases_;  // alias → frame name
  std::map<std::string, Sheet> sheets_;         // by full path
};

}  // namespace engine
