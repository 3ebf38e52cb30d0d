/*
 * Computes checksums through zlib. File reads share the member buffer, so one object must not
 * checksum two files concurrently.
 */
#include "update/CRC32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

bool CRC32::getCRCFromBuffer(const uint8_t* data, uint32_t length, uint32_t& crc) const {
  if (data == nullptr || length == 0) return true;
  crc = static_cast<uint32_t>(crc32_z(0L, data, length));
  return false;
}

int CRC32::getCRCFromFile(const char* path, uint32_t& crc) {
  if (path == nullptr || *path == '\0') return eNoPath;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return eCannotOpen;
  // zlib's starting value, which is 0; an empty file thus succeeds with CRC 0, unlike an empty
  // buffer.
  uLong running = crc32_z(0L, nullptr, 0);
  for (;;) {
    const ssize_t n = ::read(fd, buffer_, kBlockBytes);
    // A read interrupted by a signal has failed without losing data, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return eCannotOpen;
    }
    if (n == 0) break;
    running = crc32_z(running, buffer_, static_cast<size_t>(n));
  }
  ::close(fd);
  crc = static_cast<uint32_t>(running);
  return eSuccess;
}

int CRC32::getFileSize(const char* path, long& size) const {
  if (path == nullptr || *path == '\0') return eNoPath;
  struct stat info {};
  if (::stat(path, &info) != 0) return eCannotOpen;
  size = static_cast<long>(info.st_size);
  return eSuccess;
}
