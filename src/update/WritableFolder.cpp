/*
 * Writes a file below a root folder so that a reader finds either the old content or the complete
 * new one. WriteFile walks the path folder by folder through open descriptors, following no link
 * below the root, then fills a temporary file beside the target and renames it over the target.
 */
#include "update/WritableFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/FileStore.h"
#include "update/FilePathRule.h"

namespace writable_folder {
namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr int kTemporaryNameTries = 100;

// Owns one descriptor and closes it at the end of its scope; -1 means none.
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
  // Hands the descriptor to the caller, so the destructor will not close it a second time.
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
  // Only a missing folder is made; a link or a plain file of that name stays an error.
  if (fd >= 0 || errno != ENOENT) return fd;
  // EEXIST is accepted because another process may have made the folder meanwhile; the second open
  // still refuses a link.
  if (::mkdirat(parent, name.c_str(), kFolderMode) != 0 && errno != EEXIST) return -1;
  fd = OpenFolder(parent, name);
  // The umask may have taken bits away.
  if (fd >= 0) ::fchmod(fd, kFolderMode);
  return fd;
}

// write may take fewer bytes than asked, so the loop goes on from done. An interrupted call is
// repeated, and a length of 0 succeeds at once.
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
  // For "a.clf" the names are "a.clf.0.part", "a.clf.1.part" and so on. O_EXCL refuses a name in
  // use, and only that error leads to the next number.
  for (int n = 0; n < kTemporaryNameTries; ++n) {
    temporary = base + "." + std::to_string(n) + ".part";
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFile(const std::string& root, const std::string& name, const char* bytes, size_t length) {
  if (!IsSafeRelativePath(name)) return false;
  Fd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  size_t start = 0;
  // For "campaign/maps/a.clf" this opens "campaign", then "maps" inside it, and leaves "a.clf" as
  // the base.
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
    Fd next(OpenOrMakeFolder(folder.get(), name.substr(start, slash - start)));
    if (next.get() < 0) return false;
    folder = std::move(next);
    start = slash + 1;
  }
  const std::string base = name.substr(start);
  if (file_store::HoldsExactly(folder.get(), base, std::string_view(bytes, length), kFileMode)) {
    return true;
  }

  std::string temporary;
  Fd file(CreateTemporary(folder.get(), base, temporary));
  if (file.get() < 0) return false;
  bool ok = ::fchmod(file.get(), kFileMode) == 0 && WriteAll(file.get(), bytes, length);
  // close stands first so that it runs even after a failed write, and its own error counts too.
  ok = ::close(file.release()) == 0 && ok;
  if (!ok || ::renameat(folder.get(), temporary.c_str(), folder.get(), base.c_str()) != 0) {
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace writable_folder
