#pragma once

#include <cstdint>
#include <string>

#include "net/NamedAddrPort.h"
#include "net/runtime/AddrPort.h"
#include "net/transport/ExtendSockAddr.h"

// Making AddrPort values from families, literals, host names and native socket addresses, and
// back. Family arguments are AF_INET or AF_INET6.
namespace Net {

// AF_INET: ::ffff:0.0.0.0; AF_INET6: ::. Any other family throws
// "AddrPort supported AF_INET or AF_INET6 only!".
AddrPort FromAnyIPPort(int family, uint16_t port);
// Empty text: FromAnyIPPort; otherwise FromIPPortV4 or FromIPPortV6 by family.
AddrPort FromIPPort(int family, const std::string& text, uint16_t port);
// A text that is not a literal of the family throws Net::Exception: a bad literal must never
// turn into a real address (the broadcast or the any address).
AddrPort FromIPPortV4(const std::string& text, uint16_t port);
AddrPort FromIPPortV6(const std::string& text, uint16_t port);

// The first address the resolver delivers; a failed or empty lookup throws
// "DnsForwardLookup failed. ErrorCode: %d" with the lookup's code.
AddrPort FromHostNamePort(const std::string& host, uint16_t port);
// The primary address of the host (DnsForwardLookupAndGetPrimaryAddress) with the named port.
// A host that resolves to nothing gives Unassigned with that port, which no IsUnicastEndpoint
// test passes.
AddrPort FromNamedAddrPort(const NamedAddrPort& named);

// AF_INET storage is read as IPv4, everything else as IPv6 (flow information and scope dropped).
AddrPort FromNative(const ExtendSockAddr& native);
AddrPort FromNativeV4(const sockaddr_in& native);
AddrPort FromNativeV6(const sockaddr_in6& native);

// Only for IPv4-mapped addresses; otherwise throws "<ToString()> is not an IPv4 address!".
// Both write into storage the caller made (zero-filled).
void ToNativeV4(const AddrPort& addr, ExtendSockAddr& native);
// Mapped addresses stay mapped, the form a dual-stack socket takes.
void ToNativeV6(const AddrPort& addr, ExtendSockAddr& native);

}  // namespace Net
