#pragma once

#include <string_view>

// Tests on address text, compared exactly unless said otherwise.
namespace Net {

// "255.255.255.255", or the all-ones IPv6 text in any case.
bool IsAddressAny(std::string_view text);

// "0.0.0.0", "::" or the empty text.
bool IsAddressUnspecified(std::string_view text);

}  // namespace Net
