/*
 * Finds the address to connect to from a server name, in two steps that a caller can run together
 * or apart. The name is looked up first; if it was a non-loopback IPv4 literal, two public names
 * are then looked up to learn whether the network translates IPv4 into IPv6, and the address is
 * rebuilt on the learnt prefix. Both steps take the lookup as a function, so another resolver can
 * stand in for the system's.
 */
#include "net/client/ServerAddressResolution.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "net/transport/AddrPortConv.h"
#include "net/transport/NameResolution.h"

namespace Net {
namespace {

constexpr uint16_t kPublicNamePort = 80;

bool HasPrefix(const AddrPort& address, const uint8_t* prefix, size_t length) {
  return std::memcmp(address.address.data(), prefix, length) == 0;
}

bool IsIPv4Loopback(uint32_t ipv4NetworkOrder) { return (ntohl(ipv4NetworkOrder) >> 24) == 127; }

}  // namespace

std::optional<AddrPort> SystemResolve(const std::string& name, uint16_t port) {
  AddrInfo info;
  if (!DnsForwardLookupAndGetPrimaryAddress(name, port, info)) return std::nullopt;
  AddrPort address = FromNative(info.address);
  address.port = port;
  return address;
}

ServerAddressResolution ResolveServerName(const ServerNameResolver& resolve,
                                          const std::string& serverName, uint16_t port) {
  ServerAddressResolution result;
  const std::optional<AddrPort> answer = resolve(serverName, port);
  if (!answer) {
    result.errorText = "DNS lookup failure.";
    return result;
  }
  result.resolved = true;
  result.address = *answer;
  result.address.port = port;
  // A host name, or a literal answered with a real IPv6 address, is finished here and needs no
  // probe.
  if (!result.address.IsIPv4MappedIPv6Addr() || !IsIPv4Literal(serverName)) return result;

  uint32_t ipv4 = 0;
  if (!result.address.GetIPv4Address(ipv4)) {
    result.resolved = false;
    result.errorText = "Unexpected at DNS lookup.";
    return result;
  }
  result.translatorProbeDue = !IsIPv4Loopback(ipv4);
  return result;
}

ServerAddressResolution ProbeTranslator(const ServerNameResolver& resolve, const AddrPort& server,
                                        const std::string& publicDomainName1,
                                        const std::string& publicDomainName2) {
  ServerAddressResolution result;
  result.resolved = true;
  result.address = server;
  uint32_t ipv4 = 0;
  // This and the later early returns yield the server address unchanged and still marked resolved,
  // so a failed probe does not fail the connection.
  if (!server.GetIPv4Address(ipv4)) return result;
  const std::optional<AddrPort> a = resolve(publicDomainName1, kPublicNamePort);
  if (!a) return result;
  const std::optional<AddrPort> b = resolve(publicDomainName2, kPublicNamePort);
  if (!b) return result;
  const uint8_t* prefix = nullptr;
  if (HasPrefix(*a, kNat64WellKnownPrefix, 4) && HasPrefix(*b, kNat64WellKnownPrefix, 4)) {
    prefix = kNat64WellKnownPrefix;
  } else if (a->IsIPv4MappedIPv6Addr() || b->IsIPv4MappedIPv6Addr() ||
             !HasPrefix(*b, a->address.data(), 12)) {
    // Two IPv4-mapped answers also share their first 12 bytes, which would pass for a translator
    // prefix, so mapped answers are ruled out before that comparison.
    return result;
  } else {
    prefix = a->address.data();
  }
  result.address.Synthesize(prefix, 12, ipv4);
  result.useIPv4AddressWarning = true;
  return result;
}

ServerAddressResolution ResolveServerAddress(const ServerNameResolver& resolve,
                                             const std::string& serverName, uint16_t port,
                                             const std::string& publicDomainName1,
                                             const std::string& publicDomainName2) {
  const ServerAddressResolution server = ResolveServerName(resolve, serverName, port);
  // A failed lookup leaves this flag false too, so its error text passes through.
  if (!server.translatorProbeDue) return server;
  return ProbeTranslator(resolve, server.address, publicDomainName1, publicDomainName2);
}

std::string UseIPv4AddressWarningText() {
  return std::string("You are using an IPv4 literal(e.g. 11.22.33.44) as server address.\n") +
         "Though you also give Public Domain name for working around this,\n" +
         "it is recommended to depend on NAT64 and DNS64. \n" +
         "In short, you should provide FQDN host name to your server (e.g. game.example.com) "
         "\n" +
         "or give an IPv6 address to your server.\n";
}

}  // namespace Net
