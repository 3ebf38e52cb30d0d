#include "update/WritableFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "update/FilePathRule.h"

namespace writable_folder {
namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr int kTemporaryNameTries = 100;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int OpenFolder(int parent, const std::string& name) {
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder below parent, made when missing; -1 when it cannot be had without a link.
int OpenOrMakeFolder(int parent, const std::string& name) {
  int fd = OpenFolder(parent, name);
  if (fd >= 0 || errno != ENOENT) return fd;
  if (::mkdirat(parent, name.c_str(), kFolderMode) != 0 && errno != EEXIST) return -1;
  fd = OpenFolder(parent, name);
  // The umask may have taken bits away.
  if (fd >= 0) ::fchmod(fd, kFolderMode);
  return fd;
}

bool WriteAll(int fd, const char* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A new file beside base that no other name refers to; its name into temporary.
int CreateTemporary(int folder, const std::string& base, std::string& temporary) {
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    temporary = base + "." + std::to_string(n) + ".part";
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Whether the name below the folder is already what a write would leave: a regular file of
// the process's own, mode 0644, with no other link, holding exactly these bytes. Rewriting it
// would only cost a file creation and a rename; anything else is written as ever.
bool HoldsExactly(int folder, const std::string& name, const char* bytes, size_t length) {
  struct stat named {};
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const auto same = [&](const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & 07777) == kFileMode && info.st_nlink == 1 &&
           info.st_uid == ::geteuid() && static_cast<size_t>(info.st_size) == length;
  };
  if (!same(named)) return false;
  Fd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || opened.st_ino != named.st_ino ||
      opened.st_dev != named.st_dev || !same(opened)) {
    return false;
  }
  // One byte more than expected shows a file that grew meanwhile.
  constexpr size_t kBlock = 64 * 1024;
  char block[kBlock];
  size_t done = 0;
  for (;;) {
    const ssize_t n = ::read(file.get(), block, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return done == length;
    const size_t got = static_cast<size_t>(n);
    if (got > length - done || std::memcmp(block, bytes + done, got) != 0) return false;
    done += got;
  }
}

}  // namespace

bool WriteFile(const std::string& root, const std::string& name, const char* bytes, size_t length) {
  if (!IsSafeRelativePath(name)) return false;
  Fd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  size_t start = 0;
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
    Fd next(OpenOrMakeFolder(folder.get(), name.substr(start, slash - start)));
    if (next.get() < 0) return false;
    folder = std::move(next);
    start = slash + 1;
  }
  const std::string base = name.substr(start);
  if (HoldsExactly(folder.get(), base, bytes, length)) return true;

  std::string temporary;
  Fd file(CreateTemporary(folder.get(), base, temporary));
  if (file.get() < 0) return false;
  bool ok = ::fchmod(file.get(), kFileMode) == 0 && WriteAll(file.get(), bytes, length);
  ok = ::close(file.release()) == 0 && ok;
  if (!ok || ::renameat(folder.get(), temporary.c_str(), folder.get(), base.c_str()) != 0) {
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace writable_folder
