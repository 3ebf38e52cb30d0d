#include "system/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  // parsing the text tables it fed); the length is only a hint, the read decides the end. Plain
  // system calls: a stdio stream would add its own buffer, a second length query and reads of
  // the tail through that buffer.
  constexpr size_t kBlock = 64 * 1024;
  const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  const bool sized = ::fstat(fd, &info) == 0 && info.st_size > 0;
  std::vector<uint8_t> bytes(sized ? static_cast<size_t>(info.st_size) + 1 : kBlock);
  size_t used = 0;
  for (;;) {
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end, or a read error
    used += static_cast<size_t>(n);
    if (used == bytes.size()) bytes.resize(2 * bytes.size());
  }
  ::close(fd);
  bytes.resize(used);
  return bytes;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
  struct stat info {};
  return ::stat(fullPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace engine
