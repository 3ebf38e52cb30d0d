#include "net/runtime/IoWakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "net/runtime/Exception.h"

namespace Net {

RefCount<CIoWakeup> CIoWakeup::Create() {
  const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd == -1) {
    const int err = errno;
    ThrowException("I/O wake-up creation failure: errno:" + std::to_string(err));
  }
  return RefCount<CIoWakeup>(new CIoWakeup(fd));
}

CIoWakeup::~CIoWakeup() { close(m_fd); }

void CIoWakeup::Signal() {
  const uint64_t one = 1;
  // Only a full counter refuses the write, and a full counter is readable already.
  while (write(m_fd, &one, sizeof one) == -1 && errno == EINTR) {
  }
}

void CIoWakeup::Clear() {
  uint64_t count = 0;
  while (read(m_fd, &count, sizeof count) == -1 && errno == EINTR) {
  }
}

}  // namespace Net
