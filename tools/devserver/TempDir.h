#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away; or a kept folder named by its owner.
namespace test_support {

class TempDir {
 public:
  TempDir();
  // The folder at path, created when missing and kept when the object goes away.
  explicit TempDir(std::string keptPath);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  // Writes a file below the folder, creating the folders on its relative path.
  void write(const std::string& relativePath, const std::string& bytes) const;

 private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace test_support
