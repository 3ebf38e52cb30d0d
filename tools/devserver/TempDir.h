#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
namespace test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  // Writes a file below the folder, creating the folders on its relative path.
  void write(const std::string& relativePath, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace test_support
