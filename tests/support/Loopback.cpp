/*
 * Socket helpers that ask the kernel directly: a trial bind for IPv6, poll for readiness, and a
 * briefly bound socket for a free port.
 */
#include "support/Loopback.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

bool HasIPv6Loopback() {
  const int probe = socket(AF_INET6, SOCK_DGRAM, 0);
  if (probe < 0) return false;
  sockaddr_in6 loopback{};
  loopback.sin6_family = AF_INET6;
  loopback.sin6_addr = in6addr_loopback;
  const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0;
  close(probe);
  return bound;
}

bool WaitFor(int descriptor, short events, int timeoutMs) {
  pollfd entry{descriptor, events, 0};
  // poll reports POLLERR and POLLHUP even when not asked for, so a failed or closed connection
  // also ends the wait with true.
  return poll(&entry, 1, timeoutMs) == 1 && (entry.revents & (events | POLLERR | POLLHUP)) != 0;
}

uint16_t RefusingTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the kernel picks a free one; getsockname reads it back.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace test_support
