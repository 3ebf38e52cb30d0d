#include "engine/PlistReaderPlain.h"

#include <charconv>
#include <cmath>

#include "engine/PlistReader.h"

namespace engine {
namespace {

// White space the XML parser skips between nodes. \v and \f it skips too, but a text holding
// them is left to it.
bool isGap(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '.' || c == '-';
}

class PlainScanner {
 public:
  explicit PlainScanner(std::string_view text)
      : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<PlistValue> document() {
    skipGaps();
    if (startsWith("<?xml") && !skipPast("?>")) return std::nullopt;
    skipGaps();
    if (startsWith("<!DOCTYPE") && !skipDoctype()) return std::nullopt;
    skipGaps();
    const bool wrapped = startsWith("<plist") && plistTag();
    if (wrapped) skipGaps();
    if (!startsWith("<dict")) return std::nullopt;
    auto top = value(0);
    if (!top) return std::nullopt;
    skipGaps();
    if (wrapped && !take("</plist>")) return std::nullopt;
    skipGaps();
    if (at_ != end_) return std::nullopt;
    return top;
  }

 private:
  enum class Open { None, Full, Empty };  // not this element; <name>; <name/>

  std::optional<PlistValue> value(int depth) {
    if (depth > kMaxPlistDepth) return std::nullopt;
    if (Open open = tag("dict"); open != Open::None) return dictionary(open, depth);
    if (Open open = tag("array"); open != Open::None) return array(open, depth);
    for (const char* name : {"string", "date", "data"}) {
      if (Open open = tag(name); open != Open::None) {
        auto text = this->text(open, name);
        if (!text) return std::nullopt;
        return PlistValue::string(std::string(*text));
      }
    }
    for (const char* name : {"integer", "real"}) {
      if (Open open = tag(name); open != Open::None) {
        auto text = this->text(open, name);
        if (!text) return std::nullopt;
        auto number = plistNumber(*text);
        if (!number) return std::nullopt;
        return PlistValue::number(*number);
      }
    }
    if (tag("true") == Open::Empty) return PlistValue::boolean(true);
    if (tag("false") == Open::Empty) return PlistValue::boolean(false);
    return std::nullopt;
  }

  std::optional<PlistValue> dictionary(Open open, int depth) {
    PlistValue dictionary = PlistValue::dictionary();
    if (open == Open::Empty) return dictionary;
    for (;;) {
      skipGaps();
      if (take("</dict>")) return dictionary;
      const Open key = tag("key");
      if (key == Open::None) return std::nullopt;
      auto name = text(key, "key");
      if (!name) return std::nullopt;
      skipGaps();
      auto read = value(depth + 1);
      if (!read) return std::nullopt;
      dictionary.entries().insert_or_assign(std::string(*name), std::move(*read));
    }
  }

  std::optional<PlistValue> array(Open open, int depth) {
    PlistValue array = PlistValue::array();
    if (open == Open::Empty) return array;
    for (;;) {
      skipGaps();
      if (take("</array>")) return array;
      auto read = value(depth + 1);
      if (!read) return std::nullopt;
      array.items().push_back(std::move(*read));
    }
  }

  // An element's text up to its end tag, which must follow it.
  std::optional<std::string_view> text(Open open, std::string_view name) {
    if (open == Open::Empty) return std::string_view();
    const char* start = at_;
    bool gapsOnly = true;
    for (; at_ != end_ && *at_ != '<'; ++at_) {
      const char c = *at_;
      if (c == '&' || c == '\r' || c == '\0' || c == '\v' || c == '\f') return std::nullopt;
      gapsOnly = gapsOnly && isGap(c);
    }
    const std::string_view text(start, static_cast<size_t>(at_ - start));
    if (!take("</") || !take(name) || !take(">")) return std::nullopt;
    return gapsOnly ? std::string_view() : text;
  }

  // <name>, <name/> or <name followed by white space before either; None leaves the place.
  Open tag(std::string_view name) {
    // Most names are told apart by their first letter.
    if (end_ - at_ < 2 || at_[0] != '<' || at_[1] != name[0]) return Open::None;
    const char* start = at_;
    if (!take("<") || !take(name)) return (at_ = start, Open::None);
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n')) ++at_;
    if (take(">")) return Open::Full;
    if (take("/>")) return Open::Empty;
    at_ = start;
    return Open::None;
  }

  // <plist> with attributes name="value" (or single quotes) of plain text.
  bool plistTag() {
    const char* start = at_;
    at_ += 6;
    for (;;) {
      const char* beforeGap = at_;
      skipGaps();
      if (take(">")) return true;
      if (at_ == beforeGap) break;  // an attribute follows white space
      const char* name = at_;
      while (at_ != end_ && isNameChar(*at_)) ++at_;
      if (at_ == name) break;
      skipGaps();
      if (!take("=")) break;
      skipGaps();
      if (at_ == end_ || (*at_ != '"' && *at_ != '\'')) break;
      const char quote = *at_++;
      while (at_ != end_ && *at_ != quote && *at_ != '<' && *at_ != '&' && *at_ != '\0') ++at_;
      if (!take(std::string_view(&quote, 1))) break;
    }
    at_ = start;
    return false;
  }

  // <!DOCTYPE ...> without an internal subset or markup inside.
  bool skipDoctype() {
    for (at_ += 9; at_ != end_; ++at_) {
      if (*at_ == '>') return (++at_, true);
      if (*at_ == '[' || *at_ == '<' || *at_ == '\0') return false;
    }
    return false;
  }

  bool skipPast(std::string_view mark) {
    for (; static_cast<size_t>(end_ - at_) >= mark.size(); ++at_) {
      if (*at_ == '\0') return false;
      if (take(mark)) return true;
    }
    return false;
  }

  void skipGaps() {
    while (at_ != end_ && isGap(*at_)) ++at_;
  }
  bool startsWith(std::string_view s) const {
    return static_cast<size_t>(end_ - at_) >= s.size() && std::string_view(at_, s.size()) == s;
  }
  bool take(std::string_view s) {
    if (!startsWith(s)) return false;
    at_ += s.size();
    return true;
  }

  const char* at_;
  const char* const end_;
};

}  // namespace

std::optional<double> plistNumber(std::string_view text) {
  while (!text.empty() && isGap(text.front())) text.remove_prefix(1);
  while (!text.empty() && isGap(text.back())) text.remove_suffix(1);
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<PlistValue> readPlainPlist(std::string_view text) {
  return PlainScanner(text).document();
}

}  // namespace engine
