/*
 * Pairs a host text with a port, and builds, overwrites, checks and prints such pairs.
 */
#include "net/NamedAddrPort.h"

#include <utility>

#include "net/core/AddressText.h"

namespace Net {

const NamedAddrPort NamedAddrPort::Unassigned;

NamedAddrPort NamedAddrPort::FromAddrPort(std::string host, uint16_t port) {
  NamedAddrPort named;
  named.host = std::move(host);
  named.port = port;
  return named;
}

NamedAddrPort NamedAddrPort::From(const AddrPort& address) {
  return FromAddrPort(address.IPToString(), address.port);
}

void NamedAddrPort::OverwriteHostNameIfExists(const std::string& text) {
  if (!IsAddressUnspecified(text)) host = text;
}

// Not a pure test: it trims the stored host in place, and later users see the trimmed text.
bool NamedAddrPort::IsUnicastEndpoint() {
  constexpr char kWhiteSpace[] = " \t\r\n\f\v";
  const size_t first = host.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) {
    host.clear();
  } else {
    // The length is last - first + 1: for "  ab " that is 3 - 2 + 1 = 2 characters.
    host = host.substr(first, host.find_last_not_of(kWhiteSpace) - first + 1);
  }
  return port != 0 && !IsAddressUnspecified(host) && !IsAddressAny(host);
}

std::string NamedAddrPort::ToString() const { return host + ":" + std::to_string(port); }

}  // namespace Net
