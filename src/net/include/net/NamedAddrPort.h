#pragma once

#include <cstdint>
#include <string>

#include "net/runtime/AddrPort.h"

namespace Net {

// An endpoint as text (a host name or an address literal) plus a port, for addresses that
// still have to be resolved.
class NamedAddrPort {
 public:
  static const NamedAddrPort Unassigned;  // empty host text, port 65535

  NamedAddrPort() = default;

  static NamedAddrPort FromAddrPort(std::string host, uint16_t port);
  static NamedAddrPort From(const AddrPort& address);

  // Replaces the host text unless the given text is an unspecified address.
  void OverwriteHostNameIfExists(const std::string& text);

  // Trims white space around the stored host text first (the stored value changes); then false
  // for port 0 and for an unspecified or "any" host. Does not resolve the name.
  bool IsUnicastEndpoint();

  std::string ToString() const;  // "host:port"

  bool operator==(const NamedAddrPort&) const = default;

  std::string host;
  uint16_t port = 0xFFFF;
};

}  // namespace Net
