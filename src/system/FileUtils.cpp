#include "system/FileUtils.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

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
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
  struct stat info {};
  return ::stat(fullPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace engine
