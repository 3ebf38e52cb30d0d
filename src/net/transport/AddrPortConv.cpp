/*
 * Converts text, host names and native socket addresses to AddrPort, and AddrPort back to native
 * form. An IPv4 address is kept in its IPv6-mapped form, so one address field serves both
 * families. Ports are in host order in AddrPort and in network order in the native structures, so
 * each crossing converts them, while address bytes are copied as they are. Bad literals and failed
 * lookups throw, except in FromNamedAddrPort.
 */
#include "net/transport/AddrPortConv.h"

#include <arpa/inet.h>

#include <cstring>
#include <vector>

#include "net/runtime/Exception.h"
#include "net/transport/NameResolution.h"

namespace Net {
namespace {

[[noreturn]] void ThrowUnsupportedFamily() {
  ThrowException("AddrPort supported AF_INET or AF_INET6 only!");
}

}  // namespace

AddrPort FromAnyIPPort(int family, uint16_t port) {
  AddrPort addr;
  if (family == AF_INET) {
    // INADDR_ANY is zero, so its byte order makes no difference.
    addr.SetIPv4MappedIPv6Address(INADDR_ANY);
  } else if (family == AF_INET6) {
    addr.SetIPv6Address(in6addr_any.s6_addr, sizeof in6addr_any.s6_addr);
  } else {
    ThrowUnsupportedFamily();
  }
  addr.port = port;
  return addr;
}

AddrPort FromIPPort(int family, const std::string& text, uint16_t port) {
  // Checked first, so that below anything but AF_INET is AF_INET6, also when the text is empty and
  // means the any address.
  if (family != AF_INET && family != AF_INET6) ThrowUnsupportedFamily();
  if (text.empty()) return FromAnyIPPort(family, port);
  return family == AF_INET ? FromIPPortV4(text, port) : FromIPPortV6(text, port);
}

AddrPort FromIPPortV4(const std::string& text, uint16_t port) {
  const std::optional<uint32_t> ipv4 = InetAddrV4(text);
  if (!ipv4) ThrowException("'" + text + "' is not an IPv4 address literal!");
  AddrPort addr;
  addr.SetIPv4MappedIPv6Address(*ipv4);
  addr.port = port;
  return addr;
}

AddrPort FromIPPortV6(const std::string& text, uint16_t port) {
  const std::optional<std::array<uint8_t, 16>> bytes = InetAddrV6(text);
  if (!bytes) ThrowException("'" + text + "' is not an IPv6 address literal!");
  AddrPort addr;
  addr.SetIPv6Address(bytes->data(), bytes->size());
  addr.port = port;
  return addr;
}

AddrPort FromHostNamePort(const std::string& host, uint16_t port) {
  std::vector<AddrInfo> found;
  const int code = DnsForwardLookup(host, port, found);
  // The second test guards front() against a lookup that succeeds with no result.
  if (code != 0 || found.empty()) {
    ThrowException("DnsForwardLookup failed. ErrorCode: " + std::to_string(code));
  }
  return FromNative(found.front().address);
}

AddrPort FromNamedAddrPort(const NamedAddrPort& named) {
  AddrInfo primary;
  AddrPort addr;
  // A failed lookup is not an error here: the result keeps AddrPort's default address and still
  // gets the port.
  if (DnsForwardLookupAndGetPrimaryAddress(named.host, named.port, primary)) {
    addr = FromNative(primary.address);
  }
  addr.port = named.port;
  return addr;
}

AddrPort FromNative(const ExtendSockAddr& native) {
  // A family other than AF_INET is read as IPv6.
  return native.Family() == AF_INET ? FromNativeV4(native.v4) : FromNativeV6(native.v6);
}

AddrPort FromNativeV4(const sockaddr_in& native) {
  AddrPort addr;
  addr.SetIPv4MappedIPv6Address(native.sin_addr.s_addr);
  addr.port = ntohs(native.sin_port);
  return addr;
}

AddrPort FromNativeV6(const sockaddr_in6& native) {
  AddrPort addr;
  addr.SetIPv6Address(native.sin6_addr.s6_addr, sizeof native.sin6_addr.s6_addr);
  addr.port = ntohs(native.sin6_port);
  return addr;
}

void ToNativeV4(const AddrPort& addr, ExtendSockAddr& native) {
  uint32_t ipv4;
  if (!addr.GetIPv4Address(ipv4)) ThrowException(addr.ToString() + " is not an IPv4 address!");
  native.v4.sin_family = AF_INET;
  native.v4.sin_port = htons(addr.port);
  native.v4.sin_addr.s_addr = ipv4;
}

// An IPv4 address is accepted too and goes out in mapped form. Flow info and scope id keep the
// caller's values.
void ToNativeV6(const AddrPort& addr, ExtendSockAddr& native) {
  native.v6.sin6_family = AF_INET6;
  native.v6.sin6_port = htons(addr.port);
  std::memcpy(native.v6.sin6_addr.s6_addr, addr.address.data(), addr.address.size());
}

}  // namespace Net
