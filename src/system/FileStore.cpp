/*
 * Reads, replaces and compares whole files through plain system calls, repeating reads and writes
 * that a signal interrupts. A write goes to a temporary file that is renamed over the target only
 * once it is complete, so a reader of the path finds either the old bytes or the new. HoldsExactly
 * lets a caller find out beforehand that a write would change nothing.
 */
#include "system/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace file_store {
namespace {

// write may take fewer bytes than asked, so the loop goes on from what is done: 100 bytes of which
// 60 were taken leave 40 for the next call.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Keeps the slash, so "/a" gives "/" and "d/a" gives "d/"; a bare name gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace

eRead ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? eRead::Missing : eRead::IoError;
  char buffer[16384];
  eRead result = eRead::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = eRead::IoError;
      bytes.clear();
      break;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return result;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, eDurability durability) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool synced = durability == eDurability::Synced;
  // An older temporary file may have been created with other permissions.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && (!synced || ::fsync(fd) == 0);
  // close stands first so that it runs even after a failed write; its own error also fails the
  // whole call.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (!synced) return true;
  // The rename is an entry in the folder, which needs its own flush. The new file is already in
  // place, so a failure here does not change the result.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool HoldsExactly(int folder, const std::string& name, std::string_view bytes, unsigned mode) {
  struct stat named {};
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const auto same = [&](const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & 07777) == mode && info.st_nlink == 1 &&
           info.st_uid == ::geteuid() && static_cast<size_t>(info.st_size) == bytes.size();
  };
  if (!same(named)) return false;
  // O_NONBLOCK keeps the open from hanging if a pipe has taken the name since the first check.
  // Device and inode are then compared to show that the opened file is the one examined.
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  bool holds = ::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino &&
               opened.st_dev == named.st_dev && same(opened);
  // One byte more than expected shows a file that grew meanwhile.
  constexpr size_t kBlock = 64 * 1024;
  char block[kBlock];
  for (size_t done = 0; holds;) {
    const ssize_t n = ::read(fd, block, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      holds = n == 0 && done == bytes.size();
      break;
    }
    const size_t got = static_cast<size_t>(n);
    // The length test comes first, as it keeps memcmp inside bytes and the next subtraction from
    // wrapping.
    holds = got <= bytes.size() - done && std::memcmp(block, bytes.data() + done, got) == 0;
    done += got;
  }
  ::close(fd);
  return holds;
}

bool HoldsExactly(const std::string& path, std::string_view bytes) {
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  const bool holds = HoldsExactly(folder, path.substr(path.rfind('/') + 1), bytes, 0600);
  ::close(folder);
  return holds;
}

}  // namespace file_store
