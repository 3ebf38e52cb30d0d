/*
 * Turns host names and literals into socket addresses through getaddrinfo and inet_pton. The
 * lookups share one resolver call, whose list is owned by a smart pointer, so results are copied
 * out before that owner leaves scope. Choosing a primary address works on such a copy, sorted by
 * family. The literal parsers work on the text alone and never reach the resolver.
 */
#include "net/transport/NameResolution.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "net/transport/AddrPortConv.h"

namespace Net {
namespace {

struct AddrInfoListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoListDeleter>;

// The C parsers read a text only up to its first zero byte, which a text from the wire may
// hold: such a text names no address, rather than the one before the zero.
bool HasZeroByte(const std::string& text) { return text.find('\0') != std::string::npos; }

// The resolver's code, or 0 with the list.
int Resolve(const std::string& host, uint16_t port, int family, AddrInfoList& list) {
  if (HasZeroByte(host)) return EAI_NONAME;
  addrinfo hints{};
  hints.ai_family = family;
  // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int code = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  list.reset(code == 0 ? found : nullptr);
  return code;
}

}  // namespace

int DnsForwardLookup(const std::string& host, uint16_t port, std::vector<AddrInfo>& out) {
  out.clear();
  AddrInfoList list;
  if (const int code = Resolve(host, port, AF_UNSPEC, list)) return code;
  for (const addrinfo* entry = list.get(); entry; entry = entry->ai_next) {
    // Bounds the copy below: an address longer than ExtendSockAddr is left out, not cut short.
    if (entry->ai_addrlen > sizeof(ExtendSockAddr)) continue;
    AddrInfo& info = out.emplace_back();
    info.socketType = entry->ai_socktype;
    info.protocol = entry->ai_protocol;
    std::memcpy(info.address.Get(), entry->ai_addr, entry->ai_addrlen);
  }
  return 0;
}

bool SortAddrInfo(const AddrInfo& a, const AddrInfo& b) {
  // On Linux AF_INET is 2 and AF_INET6 is 10, which puts IPv4 first.
  return static_cast<uint16_t>(a.address.Family()) < static_cast<uint16_t>(b.address.Family());
}

bool DnsForwardLookupAndGetPrimaryAddress(const std::string& host, uint16_t port, AddrInfo& out) {
  std::vector<AddrInfo> found;
  if (DnsForwardLookup(host, port, found) != 0 || found.empty()) return false;
  // Entries of one family compare equal, so only a stable sort keeps the resolver's order among
  // them: IPv6 a, IPv4 b, IPv4 c becomes b, c, a.
  std::stable_sort(found.begin(), found.end(), SortAddrInfo);
  const auto unicast = std::find_if(found.begin(), found.end(), [](const AddrInfo& info) {
    const sa_family_t family = info.address.Family();
    return (family == AF_INET || family == AF_INET6) &&
           FromNative(info.address).IsUnicastEndpoint();
  });
  // front() is valid because an empty list has already returned false.
  out = unicast != found.end() ? *unicast : found.front();
  return true;
}

uint32_t DnsForwardLookup_IPv4(const std::string& host) {
  AddrInfoList list;
  if (Resolve(host, 0, AF_INET, list) != 0 || !list) return 0;
  return reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
}

bool IsIPv4Literal(const std::string& text) { return InetAddrV4(text).has_value(); }

std::optional<uint32_t> InetAddrV4(const std::string& text) {
  in_addr parsed;
  // inet_pton returns 1 only for a parsed address, so parsed is not read after any other result.
  if (HasZeroByte(text) || inet_pton(AF_INET, text.c_str(), &parsed) != 1) return std::nullopt;
  return parsed.s_addr;
}

std::optional<std::array<uint8_t, 16>> InetAddrV6(const std::string& text) {
  std::array<uint8_t, 16> bytes;
  if (HasZeroByte(text) || inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace Net
