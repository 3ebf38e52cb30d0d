/*
 * Scans property-list text in one forward pass and reports what it finds as events. PlainScanner
 * recognises the grammar and calls a PlainPlistVisitor; TreeBuilder is the visitor that assembles
 * a PlistValue, with a stack of the containers still open. readPlainPlist joins the two and hands
 * out the tree only if the scan reached the end of the text. Refusing is always allowed, because
 * readPlistText then falls back on the XML reader, but accepting a text which that reader would
 * read differently would break the agreement between them.
 */
#include "engine/PlistReaderPlain.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/PlistReader.h"

namespace engine {
namespace {

// White space the XML parser skips between nodes. \v and \f it skips too, but a text holding
// them is left to it.
bool isGap(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// ASCII letters only; an attribute name that starts with another letter makes the scan refuse the
// text.
bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// at_ is the only state that moves. After a failure it may be left part way, with events already
// sent, since a failure ends the whole scan. tag is different: it puts at_ back, because value
// tries several names at the same place.
class PlainScanner {
 public:
  PlainScanner(std::string_view text, PlainPlistVisitor& visitor)
      : at_(text.data()), end_(text.data() + text.size()), visitor_(visitor) {}

  bool document() {
    skipGaps();
    if (startsWith("<?xml") && !skipPast("?>")) return false;
    skipGaps();
    if (startsWith("<!DOCTYPE") && !skipDoctype()) return false;
    skipGaps();
    const bool wrapped = startsWith("<plist") && plistTag();
    if (wrapped) skipGaps();
    // The prefix is tested first because value alone would accept any kind at the top. A longer
    // name such as "dictionary" passes this test but is then refused by tag.
    if (!startsWith("<dict") || !value(0)) return false;
    skipGaps();
    if (wrapped && !take("</plist>")) return false;
    skipGaps();
    // Anything but white space after the end, even a comment, makes the text not plain.
    return at_ == end_;
  }

 private:
  enum class Open { None, Full, Empty };  // not this element; <name>; <name/>

  bool value(int depth) {
    // The same limit as in readValue, counted the same way from 0, so both readers refuse the same
    // nesting.
    if (depth > kMaxPlistDepth) return false;
    if (Open open = tag("dict"); open != Open::None) return dictionary(open, depth);
    if (Open open = tag("array"); open != Open::None) return array(open, depth);
    for (const char* name : {"string", "date", "data"}) {
      if (Open open = tag(name); open != Open::None) {
        auto text = this->text(open, name);
        if (!text) return false;
        visitor_.string(*text);
        return true;
      }
    }
    for (const char* name : {"integer", "real"}) {
      if (Open open = tag(name); open != Open::None) {
        auto text = this->text(open, name);
        if (!text) return false;
        auto number = plistNumber(*text);
        if (!number) return false;
        visitor_.number(*number);
        return true;
      }
    }
    // Only the self-closing form is taken. A true element with a separate end tag fails the scan
    // and is left to the XML reader, which accepts it.
    if (tag("true") == Open::Empty) return (visitor_.boolean(true), true);
    if (tag("false") == Open::Empty) return (visitor_.boolean(false), true);
    return false;
  }

  bool dictionary(Open open, int depth) {
    visitor_.beginDictionary();
    if (open == Open::Empty) return (visitor_.endContainer(), true);
    for (;;) {
      skipGaps();
      if (take("</dict>")) return (visitor_.endContainer(), true);
      const Open key = tag("key");
      if (key == Open::None) return false;
      auto name = text(key, "key");
      if (!name) return false;
      visitor_.key(*name);
      skipGaps();
      // If an end tag follows the key, no name in value matches and the scan fails. The end of the
      // text fails likewise, so the loop cannot run on without input.
      if (!value(depth + 1)) return false;
    }
  }

  bool array(Open open, int depth) {
    visitor_.beginArray();
    if (open == Open::Empty) return (visitor_.endContainer(), true);
    for (;;) {
      skipGaps();
      if (take("</array>")) return (visitor_.endContainer(), true);
      if (!value(depth + 1)) return false;
    }
  }

  // An element's text up to its end tag, which must follow it.
  std::optional<std::string_view> text(Open open, std::string_view name) {
    if (open == Open::Empty) return std::string_view();
    const char* start = at_;
    bool gapsOnly = true;
    for (; at_ != end_ && *at_ != '<'; ++at_) {
      const char c = *at_;
      // The text is handed out as an unchanged view, so it must need no translation: '&' would
      // begin a reference, and an XML parser turns '\r' into a line feed.
      if (c == '&' || c == '\r' || c == '\0' || c == '\v' || c == '\f') return std::nullopt;
      gapsOnly = gapsOnly && isGap(c);
    }
    const std::string_view text(start, static_cast<size_t>(at_ - start));
    // The end tag must match to the letter; white space before its closing bracket is refused. At
    // the end of the text the first take fails.
    if (!take("</") || !take(name) || !take(">")) return std::nullopt;
    return gapsOnly ? std::string_view() : text;
  }

  // <name>, <name/> or <name followed by white space before either; None leaves the place.
  Open tag(std::string_view name) {
    // Most names are told apart by their first letter.
    if (end_ - at_ < 2 || at_[0] != '<' || at_[1] != name[0]) return Open::None;
    // Matching the name as a prefix is not enough: in an element called "strings" the name
    // "string" is taken, but no closing bracket follows, so at_ goes back and the answer is None.
    const char* start = at_;
    if (!take("<") || !take(name)) return (at_ = start, Open::None);
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n')) ++at_;
    if (take(">")) return Open::Full;
    if (take("/>")) return Open::Empty;
    at_ = start;
    return Open::None;
  }

  // <plist> with attributes name="value" (or single quotes) of plain text, each name once and
  // beginning as an XML name must (a letter, '_' or ':').
  bool plistTag() {
    const char* start = at_;
    at_ += 6;
    std::vector<std::string_view> names;
    for (;;) {
      // For version="1.0" a pass skips the gap, takes the name, the equals sign and the quoted
      // value, and leaves at_ behind the closing quote. The next pass then finds the bracket, or
      // needs a gap before another attribute.
      const char* beforeGap = at_;
      skipGaps();
      if (take(">")) return true;
      if (at_ == beforeGap) break;  // an attribute follows white space
      const char* name = at_;
      if (at_ == end_ || !isNameStart(*at_)) break;
      while (at_ != end_ && isNameChar(*at_)) ++at_;
      const std::string_view named(name, static_cast<size_t>(at_ - name));
      if (std::find(names.begin(), names.end(), named) != names.end()) break;
      names.push_back(named);
      skipGaps();
      if (!take("=")) break;
      skipGaps();
      if (at_ == end_ || (*at_ != '"' && *at_ != '\'')) break;
      const char quote = *at_++;
      while (at_ != end_ && *at_ != quote && *at_ != '<' && *at_ != '&' && *at_ != '\0') ++at_;
      // The scan above also stops at markup, a null character or the end of the text; the closing
      // quote is then missing and the tag is refused.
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
    // The size test comes before each step, so the search stops once fewer characters remain than
    // the mark has.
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
  PlainPlistVisitor& visitor_;
};

// Builds the value tree from the scanner's events.
class TreeBuilder : public PlainPlistVisitor {
 public:
  void beginDictionary() override { open_.push_back({PlistValue::dictionary(), {}}); }
  // The name waits in the innermost dictionary until its value arrives. While a nested container
  // is being built, that container is on top of the stack and the parent's key stays untouched.
  void key(std::string_view name) override { open_.back().key.assign(name); }
  void beginArray() override { open_.push_back({PlistValue::array(), {}}); }
  void endContainer() override {
    // The order matters: the value is moved out before the pop destroys its holder, and added
    // after it, so that add finds the enclosing container on top.
    PlistValue done = std::move(open_.back().value);
    open_.pop_back();
    add(std::move(done));
  }
  void string(std::string_view text) override { add(PlistValue::string(std::string(text))); }
  void number(double value) override { add(PlistValue::number(value)); }
  void boolean(bool value) override { add(PlistValue::boolean(value)); }

  PlistValue& top() { return top_; }

 private:
  void add(PlistValue value) {
    // With no container open, the value is the document's own.
    if (open_.empty()) {
      top_ = std::move(value);
    } else if (Open& parent = open_.back(); parent.value.isDictionary()) {
      parent.value.entries().insert_or_assign(std::move(parent.key), std::move(value));
    } else {
      parent.value.items().push_back(std::move(value));
    }
  }

  struct Open {
    PlistValue value;
    std::string key;  // of the dictionary's next value
  };
  // Containers begun but not ended, outermost first. endContainer needs at least one, which holds
  // because the scanner sends it only after a matching begin.
  std::vector<Open> open_;
  PlistValue top_;
};

}  // namespace

// The whole trimmed text must be one number: " 12 " gives 12, while "12px" stops at the 'p' and
// gives nothing. Empty text, a leading '+' and a value out of range such as "1e999" are errors of
// from_chars; it does accept "inf" and "nan", which the finite test turns away.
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

bool scanPlainPlist(std::string_view text, PlainPlistVisitor& visitor) {
  return PlainScanner(text, visitor).document();
}

std::optional<PlistValue> readPlainPlist(std::string_view text) {
  TreeBuilder tree;
  // The builder may already hold part of the document here; it is dropped with the local tree.
  if (!scanPlainPlist(text, tree)) return std::nullopt;
  return std::move(tree.top());
}

}  // namespace engine
