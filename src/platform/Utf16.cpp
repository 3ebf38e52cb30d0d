/*
 * Converts text between UTF-8 and UTF-16 by way of whole code points. Utf8ToUtf16 leaves the
 * decoding to engine::decodeUtf8 and splits values from 0x10000 up into surrogate pairs;
 * Utf16ToUtf8 joins such pairs again and lets AppendUtf8 write the bytes.
 */
#include "platform/Utf16.h"

#include "engine/Utf8.h"

namespace {

// Puts the top bits in the lead byte and six bits in each byte after it: U+20AC becomes E2 82 AC.
// Surrogates are not checked here, so the caller must sort them out first.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const engine::CodePoint& point : engine::decodeUtf8(text)) {
    const char32_t c = point.value;
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // For U+1F600 the rest is 0xF600: its upper ten bits give D83D, its lower ten DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
      // The ++i consumes the low half, so the loop does not meet it again as a lone surrogate.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[++i]) - 0xDC00));
    } else if (IsHigh(c) || IsLow(c)) {
      AppendUtf8(out, engine::kReplacementCharacter);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}
