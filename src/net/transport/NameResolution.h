#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/transport/ExtendSockAddr.h"

// Blocking name resolution over the system resolver, and address literals.
namespace Net {

struct AddrInfo {
  int32_t socketType = 0;
  int32_t protocol = 0;
  // The resolver's address, zero-filled past its own length.
  ExtendSockAddr address;
};

// Stream-socket addresses of the host (a name or a literal) and port, in the resolver's order.
// 0 on success (the list may still be empty), else the resolver's own error code (an EAI_
// value, never 0) with the list empty.
int DnsForwardLookup(const std::string& host, uint16_t port, std::vector<AddrInfo>& out);

// Every IPv4 entry before every IPv6 one, resolver order kept within a family; out = the
// first unicast endpoint in that order, or the first entry when none is. False (out untouched)
// when the lookup fails or finds nothing.
bool DnsForwardLookupAndGetPrimaryAddress(const std::string& host, uint16_t port, AddrInfo& out);

// The primary-address order: by family, as unsigned 16-bit values.
bool SortAddrInfo(const AddrInfo& a, const AddrInfo& b);

// The first IPv4 address of the host in network byte order, or 0.
uint32_t DnsForwardLookup_IPv4(const std::string& host);

// Exactly four dotted decimal parts of 0-255 (the system's IPv4 literal form).
bool IsIPv4Literal(const std::string& text);
// Network byte order; nothing for a text that is not an IPv4 literal.
std::optional<uint32_t> InetAddrV4(const std::string& text);
// Nothing for a text that is not an IPv6 literal (mapped forms such as ::ffff:1.2.3.4 parse).
std::optional<std::array<uint8_t, 16>> InetAddrV6(const std::string& text);

}  // namespace Net
