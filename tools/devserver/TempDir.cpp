/*
 * Creates a folder for generated files, writes files below it and, unless it was given a path to
 * keep, deletes the whole tree on destruction.
 */
#include "devserver/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace test_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "warcore-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path only after this
  // call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::TempDir(std::string keptPath) : path_(std::move(keptPath)), kept_(true) {
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  if (kept_) return;
  // The error_code overload reports failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relativePath, const std::string& bytes) const {
  const std::filesystem::path full = std::filesystem::path(path_) / relativePath;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test_support
