#include "system/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

namespace engine {
namespace {

std::string withSlash(const std::string& root) {
  if (root.empty() || root.back() == '/') return root;
  return root + '/';
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

FileUtils::FileUtils() : assetRoot_("assets/"), writableRoot_("writable/") {}

void FileUtils::setAssetRoot(const std::string& root) { assetRoot_ = withSlash(root); }

void FileUtils::setWritableRoot(const std::string& root) { writableRoot_ = withSlash(root); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (!name.empty() && name.front() == '/') return name;
  std::string path = assetRoot_ + name;
  return isFileExist(path) ? path : name;
}

std::vector<uint8_t> FileUtils::getFileData(const std::string& fullPath,
                                            const char* /*mode*/) const {
  // Read in blocks sized from the file's length (a byte-at-a-time stream copy cost more than
  // parsing the text tables it fed); the length is only a hint, the read decides the end.
  constexpr size_t kBlock = 64 * 1024;
  std::FILE* file = std::fopen(fullPath.c_str(), "rb");
  if (!file) return {};
  struct stat info {};
  const bool sized = ::fstat(::fileno(file), &info) == 0 && info.st_size > 0;
  std::vector<uint8_t> bytes(sized ? static_cast<size_t>(info.st_size) + 1 : kBlock);
  size_t used = 0;
  for (;;) {
    used += std::fread(bytes.data() + used, 1, bytes.size() - used, file);
    if (used < bytes.size()) break;  // the end, or a read error
    bytes.resize(2 * bytes.size());
  }
  std::fclose(file);
  bytes.resize(used);
  return bytes;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
  struct stat info {};
  return ::stat(fullPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace engine
