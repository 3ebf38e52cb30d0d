/*
 * Classifies address text by plain string tests, without parsing it, and lists the IPv4 addresses
 * of the local interfaces through an ioctl.
 */
#include "net/transport/NetUtil.h"

#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "net/runtime/AddrPort.h"

namespace Net {
namespace {

// Interfaces listed at most.
constexpr int kMaxLocalInterfaces = 30;

}  // namespace

int CNetUtil::GetIPVersionFromString(std::string_view text) {
  if (text.find('.') != std::string_view::npos) return AF_INET;
  if (text.find(':') != std::string_view::npos) return AF_INET6;
  return -1;
}

bool CNetUtil::IsAddressLoopback(std::string_view text) {
  return text == "127.0.0.1" || text == "::1" || text == "localhost";
}

bool CNetUtil::IsAddressPhysical(std::string_view text) {
  // Whatever the three tests do not recognise counts as physical, a host name included.
  return !IsAddressAny(text) && !IsAddressUnspecified(text) && !IsAddressLoopback(text);
}

void CNetUtil::GetLocalIPAddresses(std::vector<std::string>& out) {
  out.clear();
  // The socket only gives the ioctl a descriptor to work on; nothing is sent through it.
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  if (probe < 0) return;
  std::array<ifreq, kMaxLocalInterfaces> records{};
  ifconf request{};
  request.ifc_len = sizeof records;
  request.ifc_req = records.data();
  const int result = ioctl(probe, SIOCGIFCONF, &request);
  close(probe);
  if (result < 0) return;
  // The kernel has replaced ifc_len with the bytes it filled in: with a 40-byte ifreq, 80 means
  // two records.
  const int count = request.ifc_len / static_cast<int>(sizeof(ifreq));
  for (int i = 0; i < count && i < kMaxLocalInterfaces; ++i) {
    sockaddr_in native;
    std::memcpy(&native, &records[i].ifr_addr, sizeof native);
    AddrPort addr;
    addr.SetIPv4MappedIPv6Address(native.sin_addr.s_addr);
    out.push_back(addr.IPToString());
  }
}

}  // namespace Net
