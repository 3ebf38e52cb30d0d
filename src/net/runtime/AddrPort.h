#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Net {

// One endpoint: a 16-byte address in network byte order, always in IPv6 form (IPv4 a.b.c.d is
// held mapped as ::ffff:a.b.c.d), and a port in host byte order. Every way of making one starts
// from the unassigned value: all address bytes 0xFF, port 0xFFFF.
struct AddrPort {
  std::array<uint8_t, 16> address;
  uint16_t port;

  AddrPort();

  static const AddrPort Unassigned;

  // ipv4 is in network byte order (as in in_addr.s_addr).
  void SetIPv4MappedIPv6Address(uint32_t ipv4);
  // Zero-fills, then copies the first min(length, 16) bytes.
  void SetIPv6Address(const uint8_t* bytes, size_t length);
  // NAT64 address (RFC 6052 with a 96-bit prefix): the prefix as SetIPv6Address copies it, then
  // ipv4 (network byte order) over bytes 12-15. A shorter prefix leaves the bytes up to 12 zero.
  // The port is kept.
  void Synthesize(const uint8_t* prefix, size_t prefixLength, uint32_t ipv4);

  bool IsIPv4MappedIPv6Addr() const;
  // Writes the IPv4 address (network byte order) of a mapped address; false for any other.
  bool GetIPv4Address(uint32_t& ipv4) const;

  // A port other than 0 and an address that is neither the any-address nor the broadcast one.
  bool IsUnicastEndpoint() const;
  // As IsUnicastEndpoint, but the any-address passes.
  bool IsAnyOrUnicastEndpoint() const;

  // "%s:%d" of IPToString and the port; IPv6 text is not bracketed.
  std::string ToString() const;
  // Dotted text for mapped IPv4 addresses, else the system's IPv6 text.
  std::string IPToString() const;

  friend auto operator<=>(const AddrPort&, const AddrPort&) = default;
  friend bool operator==(const AddrPort&, const AddrPort&) = default;
};

}  // namespace Net

template <>
struct std::hash<Net::AddrPort> {
  size_t operator()(const Net::AddrPort& value) const noexcept;
};
