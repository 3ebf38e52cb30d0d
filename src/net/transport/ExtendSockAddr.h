#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

namespace Net {

// Native socket-address storage large enough for either family; every socket call of the
// engine goes through one. Made zero-filled, so unused bytes (flow information, scope) are 0.
struct ExtendSockAddr {
  union {
    sockaddr generic;
    sockaddr_in v4;
    // The largest member: initialising it zero-fills the whole storage.
    sockaddr_in6 v6 = {};
  };

  sa_family_t Family() const { return generic.sa_family; }
  sockaddr* Get() { return &generic; }
  const sockaddr* Get() const { return &generic; }
};

static_assert(sizeof(ExtendSockAddr) == sizeof(sockaddr_in6));

}  // namespace Net
