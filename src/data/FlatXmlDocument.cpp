#include "data/FlatXmlDocument.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

// Each step follows the TinyXML-2 step of the same name; its own character tests (looked up in
// a table filled from them), reference decoder and integer reader are used, so that both read
// every byte alike.
namespace {

using tinyxml2::XMLUtil;

// The parse fails when this many node lists are open at once.
constexpr int kMaxDepth = TINYXML2_MAX_ELEMENT_DEPTH;

// Room made up front for about one node per 16 bytes, the string files' density, but never
// more than this many nodes: a huge hostile file grows the array only as it holds nodes.
constexpr size_t kMostItemsReserved = 1 << 16;

struct Entity {
  const char* pattern;
  size_t length;
  char value;
};
constexpr Entity kEntities[] = {
    {"quot", 4, '"'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"lt", 2, '<'}, {"gt", 2, '>'}};

// The bytes a decoding may change: line ends always, '&' with entities, white space when
// condensing.
enum DecodingMark : uint8_t { kLineEnd = 1, kAmpersand = 2, kSpace = 4 };

// Whether the first length bytes of a and b are the same; names are short, so four bytes at a
// time cost less than a call.
bool SameBytes(const char* a, const char* b, size_t length) {
  for (; length >= 4; a += 4, b += 4, length -= 4) {
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    if (x != y) return false;
  }
  for (size_t n = 0; n < length; ++n) {
    if (a[n] != b[n]) return false;
  }
  return true;
}

bool StartsWith(const char* p, const char* prefix) {
  return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// ToInt's answer for a plain run of up to nine digits, the usual id, without its sscanf: the
// run starts the text (no white space or sign) and is not a hexadecimal prefix.
bool ToInt(const char* text, int& value) {
  int digits = 0;
  int number = 0;
  while (digits < 10 && text[digits] >= '0' && text[digits] <= '9') {
    number = digits < 9 ? number * 10 + (text[digits] - '0') : number;
    ++digits;
  }
  const bool plain = digits > 0 && digits < 10 && !(text[0] == '0' && (text[1] | 0x20) == 'x');
  if (!plain) return XMLUtil::ToInt(text, &value);
  value = number;
  return true;
}

}  // namespace

const char* CFlatXmlDocument::SkipWhiteSpace(const char* p) const {
  while (IsSpace(*p)) ++p;
  return p;
}

bool CFlatXmlDocument::Parse(const char* text, size_t length, Whitespace whitespace) {
  text_.clear();
  items_.assign(1, Item(Kind::Document));
  attributes_.clear();
  whitespace_ = whitespace;
  for (int c = 0; c < 256; ++c) {
    classes_.space[c] = XMLUtil::IsWhiteSpace(static_cast<char>(c));
    classes_.nameStart[c] = XMLUtil::IsNameStartChar(static_cast<unsigned char>(c));
    classes_.name[c] = XMLUtil::IsNameChar(static_cast<unsigned char>(c));
    classes_.decoding[c] = (c == '\r' || c == '\n' ? kLineEnd : 0) | (c == '&' ? kAmpersand : 0) |
                           (classes_.space[c] ? kSpace : 0);
  }
  bool read = text != nullptr && length != 0 && *text != '\0' && length < UINT32_MAX;
  if (read) {
    text_.assign(text, length);
    items_.reserve(std::min(length / 16, kMostItemsReserved));
    bool bom = false;
    const char* p = XMLUtil::ReadBOM(SkipWhiteSpace(text_.c_str()), &bom);
    read = *p != '\0' && ParseDeep(p);
  }
  if (!read) {
    items_.assign(1, Item(Kind::Document));
    attributes_.clear();
  }
  return read;
}

bool CFlatXmlDocument::ParseDeep(const char* p) {
  struct Open {
    uint32_t node;
    uint32_t last;  // its last child so far
  };
  // The document's node list is open first and stays open: one more is one more depth.
  std::vector<Open> open(1, Open{0, kNone});
  open.reserve(16);
  for (;;) {
    const char* const start = p;
    p = SkipWhiteSpace(p);
    // The end, well formed only where no element is open.
    if (*p == '\0') return open.size() == 1;

    if (*p == '<' && p[1] != '?' && p[1] != '!') {
      Item element(Kind::Element);
      p = SkipWhiteSpace(p + 1);
      if (*p == '/') {
        element.closing = Closing::EndTag;
        ++p;
      }
      p = ParseName(p, element.span);
      if (p == nullptr) return false;
      const size_t attributesBefore = attributes_.size();
      element.firstAttribute = static_cast<uint32_t>(attributesBefore);
      p = ParseAttributes(p, element);
      if (p == nullptr) return false;
      if (element.closing == Closing::EndTag) {
        attributes_.resize(attributesBefore);
        // A top-level end tag ends the document; else it must close the open element.
        if (open.size() == 1) return true;
        const uint32_t closed = open.back().node;
        open.pop_back();
        if (!SameName(element.span, items_[closed].span)) return false;
        continue;
      }
      // An open element with nothing after it is never closed.
      if (element.closing == Closing::Open && *p == '\0') return false;
      const uint32_t node = Append(open.back().node, open.back().last, element);
      if (element.closing == Closing::Open) {
        if (open.size() + 1 == kMaxDepth) return false;
        open.push_back(Open{node, kNone});
      }
      continue;
    }

    Item item(Kind::Text);
    if (*p != '<') {
      // A text keeps the white space before it and must be followed by markup.
      const char* at = std::strchr(start, '<');
      if (at == nullptr || at[1] == '\0') return false;
      item.span = SpanOf(start, at);
      p = at;
    } else {
      p = ParseMarkup(p, item);
      if (p == nullptr) return false;
    }
    Open& parent = open.back();
    if (item.kind == Kind::Declaration) {
      // Declarations only at the top, before anything else.
      if (open.size() != 1) return false;
      const uint32_t first = items_[0].firstChild;
      const bool afterOthers = first != kNone && (items_[first].kind != item.kind ||
                                                  items_[parent.last].kind != item.kind);
      if (afterOthers) return false;
    }
    Append(parent.node, parent.last, item);
  }
}

uint32_t CFlatXmlDocument::Append(uint32_t parent, uint32_t& last, const Item& item) {
  const uint32_t node = static_cast<uint32_t>(items_.size());
  items_.push_back(item);
  (last == kNone ? items_[parent].firstChild : items_[last].nextSibling) = node;
  last = node;
  return node;
}

const char* CFlatXmlDocument::ParseMarkup(const char* p, Item& item) const {
  if (p[1] == '?') {
    item.kind = Kind::Declaration;
    return ParseText(p + 2, "?>", 2, item.span);
  }
  if (StartsWith(p, "<!--")) {
    item.kind = Kind::Comment;
    return ParseText(p + 4, "-->", 3, item.span);
  }
  if (StartsWith(p, "<![CDATA[")) {
    item.kind = Kind::CData;
    return ParseText(p + 9, "]]>", 3, item.span);
  }
  item.kind = Kind::Unknown;
  return ParseText(p + 2, ">", 1, item.span);
}

const char* CFlatXmlDocument::ParseAttributes(const char* p, Item& element) {
  const uint32_t first = element.firstAttribute;
  for (;;) {
    p = SkipWhiteSpace(p);
    if (*p == '\0') return nullptr;
    if (classes_.nameStart[static_cast<unsigned char>(*p)]) {
      Attribute attribute;
      p = ParseAttribute(p, attribute);
      if (p == nullptr) return nullptr;
      for (uint32_t n = first; n < attributes_.size(); ++n) {
        if (SameName(attributes_[n].name, attribute.name)) return nullptr;
      }
      attributes_.push_back(attribute);
      ++element.attributeCount;
    } else if (*p == '>') {
      return p + 1;
    } else if (*p == '/' && p[1] == '>') {
      element.closing = Closing::Closed;
      return p + 2;
    } else {
      return nullptr;
    }
  }
}

const char* CFlatXmlDocument::ParseAttribute(const char* p, Attribute& attribute) const {
  p = ParseName(p, attribute.name);
  if (p == nullptr || *p == '\0') return nullptr;
  p = SkipWhiteSpace(p);
  if (*p != '=') return nullptr;
  p = SkipWhiteSpace(p + 1);
  if (*p != '"' && *p != '\'') return nullptr;
  const char quote = *p++;
  const char* at = p;
  while (*at != quote && *at != '\0') ++at;
  if (*at == '\0') return nullptr;
  attribute.value = SpanOf(p, at);
  return at + 1;
}

const char* CFlatXmlDocument::ParseName(const char* p, Span& name) const {
  // Neither table holds the terminating zero.
  if (!classes_.nameStart[static_cast<unsigned char>(*p)]) return nullptr;
  const char* start = p++;
  while (classes_.name[static_cast<unsigned char>(*p)]) ++p;
  name = SpanOf(start, p);
  return p;
}

const char* CFlatXmlDocument::ParseText(const char* p, const char* end, size_t length,
                                        Span& span) const {
  for (const char* at = p; (at = std::strchr(at, *end)) != nullptr; ++at) {
    if (length == 1 || std::strncmp(at, end, length) == 0) {
      span = SpanOf(p, at);
      return at + length;
    }
  }
  return nullptr;
}

bool CFlatXmlDocument::NameIs(Span span, const char* name, size_t length) const {
  return length == span.length && SameBytes(text_.data() + span.start, name, length);
}

bool CFlatXmlDocument::SameName(Span a, Span b) const {
  return a.length == b.length &&
         SameBytes(text_.data() + a.start, text_.data() + b.start, a.length);
}

uint8_t CFlatXmlDocument::DecodingMask(bool entities, bool collapse) {
  return kLineEnd | (entities ? kAmpersand : 0) | (collapse ? kSpace : 0);
}

bool CFlatXmlDocument::IsPlain(Span span, bool entities, bool collapse) const {
  const char* const start = text_.data() + span.start;
  const char* const end = start + span.length;
  const uint8_t mask = DecodingMask(entities, collapse);
  for (const char* p = start; p < end; ++p) {
    const uint8_t mark = classes_.decoding[static_cast<unsigned char>(*p)] & mask;
    if (mark == 0) continue;
    if (mark != kSpace) return false;
    // Condensing changes nothing only where all white space is single spaces between words.
    if (*p != ' ' || p == start || p + 1 == end || IsSpace(p[1])) return false;
  }
  return true;
}

const char* CFlatXmlDocument::Decoded(Span span, bool entities, bool collapse) const {
  if (IsPlain(span, entities, collapse)) {
    // The byte after a span ends it ('<', a quote, "]]>") and belongs to no other span, so
    // once the document is read it can be the text's terminating zero.
    text_[span.start + span.length] = '\0';
    return text_.data() + span.start;
  }
  scratch_.assign(text_, span.start, span.length);
  char* const start = scratch_.data();
  const char* const end = start + span.length;  // the string's own terminating zero
  // Bytes before the first line end or '&' stay where they are.
  char* q = start;
  while (q < end && *q != '\r' && *q != '\n' && *q != '&') ++q;
  const char* p = q;
  while (p < end) {
    if (*p == '\r' || *p == '\n') {
      // CR LF, LF CR, CR and LF each become one LF.
      p += p[1] == (*p == '\r' ? '\n' : '\r') ? 2 : 1;
      *q++ = '\n';
    } else if (entities && *p == '&' && p[1] == '#') {
      char value[10] = {};
      int length = 0;
      const char* after = XMLUtil::GetCharacterRef(p, value, &length);
      if (after == nullptr) {
        *q++ = *p++;
      } else {
        p = after;
        std::memcpy(q, value, static_cast<size_t>(length));
        q += length;
      }
    } else if (entities && *p == '&') {
      const Entity* found = nullptr;
      for (const Entity& entity : kEntities) {
        if (std::strncmp(p + 1, entity.pattern, entity.length) == 0 &&
            p[entity.length + 1] == ';') {
          found = &entity;
          break;
        }
      }
      if (found) {
        *q++ = found->value;
        p += found->length + 2;
      } else {
        // TinyXML-2 steps over an unknown entity's '&' without writing it: the byte at the
        // write position stays as it was, which differs once a decoded reference shortened
        // the text.
        ++p;
        ++q;
      }
    } else {
      *q++ = *p++;
    }
  }
  *q = '\0';
  if (!collapse) return start;

  char* const from = const_cast<char*>(SkipWhiteSpace(start));
  p = from;
  q = from;
  while (*p != '\0') {
    if (IsSpace(*p)) {
      p = SkipWhiteSpace(p);
      if (*p == '\0') break;
      *q++ = ' ';
    }
    *q++ = *p++;
  }
  *q = '\0';
  return from;
}

IStringTree::Node CFlatXmlDocument::Document() const { return HandleOf(0); }

IStringTree::Node CFlatXmlDocument::FirstChildElement(Node parent, const char* name) const {
  if (parent == 0) return 0;
  const size_t length = std::strlen(name);
  for (uint32_t n = items_[IndexOf(parent)].firstChild; n != kNone; n = items_[n].nextSibling) {
    if (items_[n].kind == Kind::Element && NameIs(items_[n].span, name, length)) {
      return HandleOf(n);
    }
  }
  return 0;
}

IStringTree::Node CFlatXmlDocument::NextSiblingElement(Node node) const {
  if (node == 0) return 0;
  for (uint32_t n = items_[IndexOf(node)].nextSibling; n != kNone; n = items_[n].nextSibling) {
    if (items_[n].kind == Kind::Element) return HandleOf(n);
  }
  return 0;
}

const char* CFlatXmlDocument::Text(Node element) const {
  if (element == 0) return nullptr;
  uint32_t n = items_[IndexOf(element)].firstChild;
  while (n != kNone && items_[n].kind == Kind::Comment) n = items_[n].nextSibling;
  if (n == kNone) return nullptr;
  if (items_[n].kind == Kind::CData) return Decoded(items_[n].span, false, false);
  if (items_[n].kind != Kind::Text) return nullptr;
  return Decoded(items_[n].span, true, whitespace_ == Whitespace::Collapse);
}

bool CFlatXmlDocument::IntAttribute(Node element, const char* name, int& value) const {
  if (element == 0) return false;
  const Item& item = items_[IndexOf(element)];
  const size_t length = std::strlen(name);
  for (uint32_t n = item.firstAttribute; n < item.firstAttribute + item.attributeCount; ++n) {
    if (NameIs(attributes_[n].name, name, length)) {
      return ToInt(Decoded(attributes_[n].value, true, false), value);
    }
  }
  return false;
}
