/*
 * Builds, classifies and prints network endpoints, and hashes them for use as container keys. The
 * setters write the 16 address bytes and leave the port alone. The mapped-prefix test decides how
 * the rest reads them: a mapped address is judged and printed by its last four bytes, any other by
 * all sixteen.
 */
#include "net/runtime/AddrPort.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Net {
namespace {

constexpr std::array<uint8_t, 12> kIPv4MappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

bool AllBytesAre(const std::array<uint8_t, 16>& bytes, size_t from, uint8_t value) {
  return std::all_of(bytes.begin() + from, bytes.end(), [value](uint8_t b) { return b == value; });
}

}  // namespace

const AddrPort AddrPort::Unassigned;

AddrPort::AddrPort() : port(0xFFFF) { address.fill(0xFF); }

void AddrPort::SetIPv4MappedIPv6Address(uint32_t ipv4) {
  std::copy(kIPv4MappedPrefix.begin(), kIPv4MappedPrefix.end(), address.begin());
  std::memcpy(address.data() + 12, &ipv4, 4);
}

void AddrPort::SetIPv6Address(const uint8_t* bytes, size_t length) {
  address.fill(0);
  std::memcpy(address.data(), bytes, std::min(length, address.size()));
}

void AddrPort::Synthesize(const uint8_t* prefix, size_t prefixLength, uint32_t ipv4) {
  SetIPv6Address(prefix, prefixLength);
  std::memcpy(address.data() + 12, &ipv4, 4);
}

bool AddrPort::IsIPv4MappedIPv6Addr() const {
  return std::equal(kIPv4MappedPrefix.begin(), kIPv4MappedPrefix.end(), address.begin());
}

bool AddrPort::GetIPv4Address(uint32_t& ipv4) const {
  if (!IsIPv4MappedIPv6Addr()) return false;
  std::memcpy(&ipv4, address.data() + 12, 4);
  return true;
}

bool AddrPort::IsUnicastEndpoint() const {
  if (port == 0) return false;
  const size_t from = IsIPv4MappedIPv6Addr() ? 12 : 0;
  return !AllBytesAre(address, from, 0x00) && !AllBytesAre(address, from, 0xFF);
}

bool AddrPort::IsAnyOrUnicastEndpoint() const {
  if (port == 0) return false;
  // The unassigned value fails here: it is not mapped, and all its 16 bytes are 0xFF.
  return !AllBytesAre(address, IsIPv4MappedIPv6Addr() ? 12 : 0, 0xFF);
}

std::string AddrPort::IPToString() const {
  // Zeroed, so a failed conversion gives an empty string.
  char text[INET6_ADDRSTRLEN] = {};
  if (IsIPv4MappedIPv6Addr()) {
    inet_ntop(AF_INET, address.data() + 12, text, sizeof text);
  } else {
    inet_ntop(AF_INET6, address.data(), text, sizeof text);
  }
  return text;
}

std::string AddrPort::ToString() const { return IPToString() + ":" + std::to_string(port); }

}  // namespace Net

size_t std::hash<Net::AddrPort>::operator()(const Net::AddrPort& value) const noexcept {
  const std::string_view bytes(reinterpret_cast<const char*>(value.address.data()),
                               value.address.size());
  // Address and port both enter, as in operator==.
  return std::hash<std::string_view>{}(bytes) ^ (size_t{value.port} * 0x9E3779B97F4A7C15ull);
}
