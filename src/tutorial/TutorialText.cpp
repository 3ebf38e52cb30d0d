/*
 * Turns a player level into a rank through a table of upper bounds, and fills a pattern with a
 * name and a rank title. The pattern is checked before it is formatted, so that the two arguments
 * match its conversions.
 */
#include "tutorial/TutorialText.h"

#include <array>

#include "data/TextFormat.h"

namespace {

// The highest level of each rank from 0 to 13; above the last, rank 14.
constexpr std::array<uint8_t, 14> kRankTop = {0, 10, 19, 28, 36, 43, 50, 57, 63, 69, 75, 81, 87, 93};
constexpr size_t kMaxTextBytes = 1023;

bool HasExactlyTwoTexts(const std::string& pattern) {
  int texts = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    // A lone % at the end has no conversion letter, so the pattern is refused.
    if (i + 1 >= pattern.size()) return false;
    const char next = pattern[++i];
    if (next == '%') continue;
    if (next != 's') return false;
    ++texts;
  }
  return texts == 2;
}

}  // namespace

uint8_t TutorialRankOfLevel(uint8_t level) {
  // The table ascends, so the first bound not below the level gives the rank: level 11 passes 0
  // and 10 and stops at 19, index 2.
  for (size_t rank = 0; rank < kRankTop.size(); ++rank) {
    if (level <= kRankTop[rank]) return static_cast<uint8_t>(rank);
  }
  return static_cast<uint8_t>(kRankTop.size());
}

std::optional<std::string> FormatIdentifyText(const std::string& pattern, const std::string& name,
                                              const std::string& rankTitle) {
  if (!HasExactlyTwoTexts(pattern)) return std::nullopt;
  std::string text = FormatText(pattern.c_str(), {name, rankTitle});
  if (text.size() > kMaxTextBytes) {
    // text[1023] is the first byte to drop. While it is a UTF-8 continuation byte the cut moves
    // back, so a three-byte character starting at 1022 goes whole and 1022 bytes stay.
    size_t cut = kMaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  if (text.empty()) return std::nullopt;
  return text;
}
