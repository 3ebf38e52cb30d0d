#pragma once

#include <string>
#include <string_view>

// Texts between the game (UTF-8) and Java (UTF-16). Malformed input of either side (a bad,
// overlong, surrogate or cut-off UTF-8 sequence; a lone UTF-16 surrogate) becomes U+FFFD, so
// every text crosses and a valid text crosses unchanged.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
