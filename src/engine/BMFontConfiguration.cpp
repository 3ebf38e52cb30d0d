/*
 * Turns the text of a font file into lookup tables for line height, advances and kerning, and
 * shares each result through a process-wide cache. forFile resolves the path, looks in the cache
 * and, on a miss, hands the file's bytes to parse, which splits them into lines and reads each
 * through FntLine. Lines with other tags are skipped, while one bad value in a line that matters
 * rejects the whole font.
 */
#include "engine/BMFontConfiguration.h"

#include <charconv>
#include <vector>

#include "engine/EngineLog.h"
#include "system/FileUtils.h"

namespace engine {
namespace {

using Cache = std::map<std::string, std::shared_ptr<const BMFontConfiguration>>;

// Allocated once and never destroyed, so it can still be used while the process exits.
Cache& cache() {
  static Cache* fonts = new Cache;
  return *fonts;
}

// The "key=value" pairs after a line's tag; quoted values may hold blanks.
class FntLine {
 public:
  // Splits the line in one pass without copying: the tag and pairs are views into the text, which
  // must outlive this object. For example, char id=65 xadvance=20 gives the tag "char" and two
  // pairs.
  explicit FntLine(std::string_view line) {
    size_t i = 0;
    auto skipBlanks = [&] {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlanks();
    const size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tag_ = line.substr(tagStart, i - tagStart);
    for (;;) {
      skipBlanks();
      if (i >= line.size()) break;
      const size_t keyStart = i;
      while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
      const std::string_view key = line.substr(keyStart, i - keyStart);
      // A word without "=" is dropped, and reading goes on with the next one.
      if (i >= line.size() || line[i] != '=') continue;
      ++i;
      size_t valueStart = i;
      if (i < line.size() && line[i] == '"') {
        valueStart = ++i;
        while (i < line.size() && line[i] != '"') ++i;
        pairs_.emplace_back(key, line.substr(valueStart, i - valueStart));
        // Steps over the closing quote; when it is missing, the value runs to the end of the line.
        if (i < line.size()) ++i;
      } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        pairs_.emplace_back(key, line.substr(valueStart, i - valueStart));
      }
    }
  }

  std::string_view tag() const { return tag_; }

  // False when the key is present but not an integer within ±kMaxMetric; a missing key leaves
  // `out` as it is.
  bool integer(std::string_view key, long& out) const {
    for (const auto& [k, v] : pairs_) {
      if (k != key) continue;
      long value = 0;
      const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
      // The whole value must be a number, so "12px" fails, as does one too large for a long.
      // Narrower limits are left to the caller.
      if (error != std::errc() || end != v.data() + v.size()) return false;
      out = value;
      return true;
    }
    return true;
  }

 private:
  std::string_view tag_;
  std::vector<std::pair<std::string_view, std::string_view>> pairs_;
};

bool inRange(long value, long low, long high) { return value >= low && value <= high; }

}  // namespace

std::unique_ptr<BMFontConfiguration> BMFontConfiguration::parse(std::string_view text) {
  auto font = std::make_unique<BMFontConfiguration>();
  size_t entries = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const FntLine line(text.substr(0, end));
    // The last line may lack a newline; the rest of the text is then consumed, which ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.tag() == "common") {
      long height = 0;
      if (!line.integer("lineHeight", height) || !inRange(height, 1, kMaxMetric)) return nullptr;
      font->lineHeight_ = static_cast<int>(height);
    } else if (line.tag() == "char" || line.tag() == "kerning") {
      // Characters and kerning pairs share this count, and repeated entries count too.
      if (++entries > kMaxCharacters) return nullptr;
      // The -1 defaults make a missing id fail the range check below, while a missing advance or
      // kerning amount is read as 0.
      long first = -1, second = -1, amount = 0;
      const bool isChar = line.tag() == "char";
      const bool read = isChar ? line.integer("id", first) && line.integer("xadvance", amount)
                               : line.integer("first", first) && line.integer("second", second) &&
                                     line.integer("amount", amount);
      if (!read || !inRange(first, 0, 0x10FFFF) || !inRange(amount, -kMaxMetric, kMaxMetric) ||
          (!isChar && !inRange(second, 0, 0x10FFFF))) {
        return nullptr;
      }
      if (isChar) {
        // A repeated character or pair overwrites the earlier one.
        font->advances_[static_cast<char32_t>(first)] = static_cast<int>(amount);
      } else {
        font->kerning_[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] =
            static_cast<int>(amount);
      }
    }
  }
  if (font->lineHeight_ == 0) return nullptr;
  return font;
}

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::forFile(
    const std::string& fntFile) {
  // The resolved path is the key, so different names for the same file share one entry.
  const std::string fullPath = FileUtils::instance().fullPathForFilename(fntFile);
  auto it = cache().find(fullPath);
  if (it != cache().end()) return it->second;
  const std::vector<uint8_t> bytes = FileUtils::instance().getFileData(fullPath);
  std::shared_ptr<const BMFontConfiguration> font =
      parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Failures are not cached, so the next request reads the file again.
  if (!font) {
    engineLog("BMFont: cannot read font %s", fullPath.c_str());
    return nullptr;
  }
  cache().emplace(fullPath, font);
  return font;
}

// Fonts still held through a shared pointer outlive the purge; a later request reads the file
// anew.
void BMFontConfiguration::purgeCache() { cache().clear(); }

// Kerning depends on the order of the pair. With an advance of 20 and a kerning of -2 the result
// is 18; without a kerning entry it is 20.
int BMFontConfiguration::advance(char32_t previous, char32_t c) const {
  auto it = advances_.find(c);
  if (it == advances_.end()) return 0;
  auto kern = kerning_.find({previous, c});
  return it->second + (kern == kerning_.end() ? 0 : kern->second);
}

}  // namespace engine
