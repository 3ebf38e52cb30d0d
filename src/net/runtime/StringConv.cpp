/*
 * Turns wide text into UTF-8 one code point at a time: IsScalarValue filters out what UTF-8 cannot
 * carry, and AppendUtf8 writes one to four bytes for the rest, relying on that filter in its last
 * branch.
 */
#include "net/runtime/StringConv.h"

namespace Net {
namespace {

// Hand-written rather than iconv: glibc's iconv encodes values above U+10FFFF as (invalid) UTF-8
// instead of refusing them.
void AppendUtf8(std::string& out, char32_t c) {
  // U+20AC, for example, takes the three-byte branch and gives 0xE2, 0x82, 0xAC.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

std::string StringW2A(const wchar_t* text) {
  return text ? StringW2A(std::wstring_view(text)) : std::string();
}

std::string StringW2A(std::wstring_view text) {
  static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 on this platform");
  std::string out;
  // Exact for ASCII only; other characters need more bytes and the string grows.
  out.reserve(text.size());
  for (wchar_t w : text) {
    // A negative wchar_t becomes a value above 0x10FFFF here and is dropped.
    const auto c = static_cast<char32_t>(w);
    if (IsScalarValue(c)) AppendUtf8(out, c);
  }
  return out;
}

}  // namespace Net
