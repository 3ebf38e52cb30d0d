/*
 * Compares characters only and parses nothing, so another spelling of the same address, such as
 * 0:0:0:0:0:0:0:0 for ::, does not match.
 */
#include "net/core/AddressText.h"

#include <strings.h>

#include <string>

namespace Net {

bool IsAddressAny(std::string_view text) {
  constexpr std::string_view kAllOnesV6 = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";
  // The sizes are compared first because strncasecmp knows nothing of where the view ends.
  return text == "255.255.255.255" ||
         (text.size() == kAllOnesV6.size() &&
          strncasecmp(text.data(), kAllOnesV6.data(), kAllOnesV6.size()) == 0);
}

bool IsAddressUnspecified(std::string_view text) {
  return text.empty() || text == "0.0.0.0" || text == "::";
}

}  // namespace Net
