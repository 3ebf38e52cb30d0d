#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stand-in for the engine's file utilities: a root of packaged assets (read-only on a device)
// and a writable root (the app's own folder, where downloaded files live).
namespace engine {

class FileUtils {
 public:
  static FileUtils& instance();

  // Roots are kept with a trailing '/'.
  void setAssetRoot(const std::string& root);
  void setWritableRoot(const std::string& root);
  const std::string& assetRoot() const { return assetRoot_; }

  // The writable folder's path, ending in '/'.
  const std::string& getWritablePath() const { return writableRoot_; }

  // Full path of a packaged asset: an absolute name as it is, else the asset root followed by
  // the name when that file exists, else the name itself.
  std::string fullPathForFilename(const std::string& name) const;

  // Whole file at a full path; mode is "rb" or "r" (the same on this platform).
  // Empty when the file cannot be read.
  std::vector<uint8_t> getFileData(const std::string& fullPath, const char* mode = "rb") const;

  bool isFileExist(const std::string& fullPath) const;

 private:
  FileUtils();
  std::string assetRoot_;
  std::string writableRoot_;
};

}  // namespace engine
