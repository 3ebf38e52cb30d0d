#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/runtime/AddrPort.h"

// Turning the server name given to Connect into the address of the TCP connect, with the
// IPv6-only network (NAT64 with DNS64) case: a server given as an IPv4 literal is reached
// through the translator's prefix, learnt by resolving two public names whose only addresses
// are IPv4 ones.
namespace Net {

// The built-in public names used when the connection parameter leaves them empty: the name of
// RFC 7050 and a second name that has only IPv4 addresses. Tests never look them up.
inline constexpr char kDefaultPublicDomainName1[] = "ipv4only.arpa";
inline constexpr char kDefaultPublicDomainName2[] = "ipv4.google.com";

// The well-known NAT64 prefix 64:ff9b::/96 of RFC 6052.
inline constexpr uint8_t kNat64WellKnownPrefix[12] = {0x00, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0};

// Forward lookup of a name (or literal) with a port: the primary address, or nothing.
using ServerNameResolver = std::function<std::optional<AddrPort>(const std::string&, uint16_t)>;

// The system resolver (DnsForwardLookupAndGetPrimaryAddress).
std::optional<AddrPort> SystemResolve(const std::string& name, uint16_t port);

struct ServerAddressResolution {
  bool resolved = false;
  AddrPort address = AddrPort::Unassigned;  // meaningful when resolved
  std::string errorText;                    // when not resolved
  bool useIPv4AddressWarning = false;       // the address was synthesized from a NAT64 prefix
  bool translatorProbeDue = false;          // ResolveServerName only: ProbeTranslator is to run
};

// The server name alone. When it is an IPv4 literal outside 127.0.0.0/8 the address is its
// IPv4-mapped form and translatorProbeDue is set: the public names are not looked up here.
ServerAddressResolution ResolveServerName(const ServerNameResolver& resolve,
                                          const std::string& serverName, uint16_t port);

// The second half for the IPv4-mapped address of an answer with translatorProbeDue: looks the
// two public names up and, when they share a translator prefix, synthesizes the server's
// address from it (useIPv4AddressWarning). Failed lookups leave the IPv4-mapped address.
ServerAddressResolution ProbeTranslator(const ServerNameResolver& resolve, const AddrPort& server,
                                        const std::string& publicDomainName1,
                                        const std::string& publicDomainName2);

// Both halves at once: the server's address for the connection. A loopback IPv4 literal (127.0.0.0/8) is used as it
// is: translating it would only make it unreachable, so the public names are not looked up.
ServerAddressResolution ResolveServerAddress(const ServerNameResolver& resolve,
                                             const std::string& serverName, uint16_t port,
                                             const std::string& publicDomainName1,
                                             const std::string& publicDomainName2);

// The comment of the warning queued after a NAT64 synthesis.
std::string UseIPv4AddressWarningText();

}  // namespace Net
