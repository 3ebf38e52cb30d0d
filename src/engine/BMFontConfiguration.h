#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The metrics of a bitmap font from its text ".fnt" file, in pixels: the line height, each
// character's advance and the kerning of character pairs. Glyph pictures are not needed.
class BMFontConfiguration {
 public:
  // Caps on what a font file may declare.
  static constexpr size_t kMaxCharacters = 65536;
  static constexpr int kMaxMetric = 1 << 16;

  // The configuration of a font file (resolved through the file utilities), read once and
  // cached; null, and logged, when the file is missing or malformed.
  static std::shared_ptr<const BMFontConfiguration> forFile(const std::string& fntFile);
  static void purgeCache();

  // Null when the text is malformed: no "common" line with a line height above 0, a number
  // that does not parse or is out of range, a character id past U+10FFFF, too many entries.
  static std::unique_ptr<BMFontConfiguration> parse(std::string_view text);

  int getLineHeight() const { return lineHeight_; }
  // The advance of `c` after `previous`, with their kerning; a character the font lacks
  // takes no room.
  int advance(char32_t previous, char32_t c) const;

 private:
  int lineHeight_ = 0;
  std::map<char32_t, int> advances_;
  std::map<std::pair<char32_t, char32_t>, int> kerning_;
};

}  // namespace engine
