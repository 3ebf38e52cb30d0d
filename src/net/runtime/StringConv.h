#pragma once

#include <string>
#include <string_view>

namespace Net {

// Wide (UTF-32) text to UTF-8. Characters that cannot be encoded (surrogates, values above
// U+10FFFF) are dropped; null or empty text gives the empty string.
std::string StringW2A(const wchar_t* text);
std::string StringW2A(std::wstring_view text);

}  // namespace Net
