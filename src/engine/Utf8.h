#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

// One character of a UTF-8 text and where its bytes lie.
struct CodePoint {
  char32_t value;
  size_t offset;
  size_t length;
};

// A malformed, overlong, surrogate or cut-off sequence reads as U+FFFD, one byte at a time.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
std::vector<CodePoint> decodeUtf8(std::string_view text);

// East Asian wide characters (CJK ideographs, kana, Hangul syllables, full-width forms), which
// take a whole em and may be broken around.
bool isWideCharacter(char32_t c);

}  // namespace engine
