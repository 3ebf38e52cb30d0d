#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/core/AddressText.h"

namespace Net {

// Tests on address text; exact comparisons unless said otherwise.
class CNetUtil {
 public:
  // AF_INET when the text holds a '.', else AF_INET6 when it holds a ':', else -1. The dot
  // test comes first, so ::ffff:1.2.3.4 gives AF_INET.
  static int GetIPVersionFromString(std::string_view text);
  // "255.255.255.255", or the all-ones IPv6 text in any case.
  static bool IsAddressAny(std::string_view text) { return Net::IsAddressAny(text); }
  // "0.0.0.0", "::" or empty.
  static bool IsAddressUnspecified(std::string_view text) {
    return Net::IsAddressUnspecified(text);
  }
  // "127.0.0.1", "::1" or "localhost".
  static bool IsAddressLoopback(std::string_view text);
  // None of the three above.
  static bool IsAddressPhysical(std::string_view text);

  // Replaces the list with one dotted IPv4 text per configured interface, in the system's
  // order, loopback included; at most 30. Empty when the system will not tell.
  static void GetLocalIPAddresses(std::vector<std::string>& out);
};

}  // namespace Net
