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
  }
  depth_ = 0;
  failed_ = text == nullptr || length == 0 || *text == '\0' || length >= UINT32_MAX;
  if (!failed_) {
    text_.assign(text, length);
    items_.reserve(std::min(length / 16, kMostItemsReserved));
    bool bom = false;
    const char* p = XMLUtil::ReadBOM(SkipWhiteSpace(text_.c_str()), &bom);
    failed_ = *p == '\0';
    if (!failed_) ParseDeep(p, 0, nullptr);
  }
  if (failed_) {
    items_.assign(1, Item(Kind::Document));
    attributes_.clear();
  }
  return !failed_;
}

const char* CFlatXmlDocument::ParseDeep(const char* p, uint32_t parent, Span* parentEndTag) {
  struct DepthTracker {
    int& depth;
    ~DepthTracker() { --depth; }
  } tracker{++depth_};
  if (depth_ == kMaxDepth) failed_ = true;
  if (failed_) return nullptr;

  uint32_t last = kNone;
  while (p && *p) {
    Kind kind = Kind::Document;
    if (!Identify(p, kind)) break;
    const uint32_t node = static_cast<uint32_t>(items_.size());
    const size_t attributesBefore = attributes_.size();
    items_.emplace_back(kind);
    Span endTag;
    p = ParseNode(p, node, &endTag);
    if (p == nullptr) {
      failed_ = true;
      break;
    }
    if (kind == Kind::Declaration) {
      // Declarations only at the top, before anything else.
      const uint32_t first = items_[parent].firstChild;
      const bool wellLocated =
          parent == 0 &&
          (first == kNone || (items_[first].kind == kind && items_[last].kind == kind));
      if (!wellLocated) {
        failed_ = true;
        break;
      }
    }
    if (kind == Kind::Element) {
      const Item& element = items_[node];
      if (element.closing == Closing::EndTag) {
        // An end tag has no children, so it is the last node read.
        if (parentEndTag) *parentEndTag = element.span;
        items_.pop_back();
        attributes_.resize(attributesBefore);
        return p;
      }
      const bool mismatch =
          endTag.length == 0 ? element.closing == Closing::Open
                             : element.closing != Closing::Open || !SameName(endTag, element.span);
      if (mismatch) {
        failed_ = true;
        break;
      }
    }
    (last == kNone ? items_[parent].firstChild : items_[last].nextSibling) = node;
    last = node;
  }
  return nullptr;
}

bool CFlatXmlDocument::Identify(const char*& p, Kind& kind) const {
  const char* start = p;
  p = SkipWhiteSpace(p);
  if (*p == '\0') return false;
  if (*p != '<') {
    // A text keeps the white space before it.
    kind = Kind::Text;
    p = start;
  } else if (p[1] == '?') {
    kind = Kind::Declaration;
    p += 2;
  } else if (p[1] != '!') {
    kind = Kind::Element;
    p += 1;
  } else if (StartsWith(p, "<!--")) {
    kind = Kind::Comment;
    p += 4;
  } else if (StartsWith(p, "<![CDATA[")) {
    kind = Kind::CData;
    p += 9;
  } else {
    kind = Kind::Unknown;
    p += 2;
  }
  return true;
}

const char* CFlatXmlDocument::ParseNode(const char* p, uint32_t node, Span* endTag) {
  Span span;
  switch (items_[node].kind) {
    case Kind::Element:
      return ParseElement(p, node, endTag);
    case Kind::Text:
      p = ParseText(p, "<", 1, span);
      if (p == nullptr || *p == '\0') return nullptr;
      items_[node].span = span;
      return p - 1;
    case Kind::CData:
      p = ParseText(p, "]]>", 3, span);
      break;
    case Kind::Comment:
      p = ParseText(p, "-->", 3, span);
      break;
    case Kind::Declaration:
      p = ParseText(p, "?>", 2, span);
      break;
    default:
      p = ParseText(p, ">", 1, span);
      break;
  }
  items_[node].span = span;
  return p;
}

const char* CFlatXmlDocument::ParseElement(const char* p, uint32_t node, Span* endTag) {
  p = SkipWhiteSpace(p);
  if (*p == '/') {
    items_[node].closing = Closing::EndTag;
    ++p;
  }
  p = ParseName(p, items_[node].span);
  if (p == nullptr) return nullptr;
  p = ParseAttributes(p, node);
  if (p == nullptr || *p == '\0' || items_[node].closing != Closing::Open) return p;
  return ParseDeep(p, node, endTag);
}

const char* CFlatXmlDocument::ParseAttributes(const char* p, uint32_t node) {
  const uint32_t first = static_cast<uint32_t>(attributes_.size());
  items_[node].firstAttribute = first;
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
      ++items_[node].attributeCount;
    } else if (*p == '>') {
      return p + 1;
    } else if (*p == '/' && p[1] == '>') {
      items_[node].closing = Closing::Closed;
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
  const char quote[2] = {*p, '\0'};
  return ParseText(p + 1, quote, 1, attribute.value);
}

const char* CFlatXmlDocument::ParseName(const char* p, Span& name) const {
  if (*p == '\0' || !classes_.nameStart[static_cast<unsigned char>(*p)]) return nullptr;
  const char* start = p++;
  while (*p != '\0' && classes_.name[static_cast<unsigned char>(*p)]) ++p;
  name = Span{static_cast<uint32_t>(start - text_.data()), static_cast<uint32_t>(p - start)};
  return p;
}

const char* CFlatXmlDocument::ParseText(const char* p, const char* end, size_t length,
                                        Span& span) const {
  for (const char* at = p; (at = std::strchr(at, *end)) != nullptr; ++at) {
    if (length == 1 || std::strncmp(at, end, length) == 0) {
      span = Span{static_cast<uint32_t>(p - text_.data()), static_cast<uint32_t>(at - p)};
      return at + length;
    }
  }
  return nullptr;
}

bool CFlatXmlDocument::NameIs(Span span, const char* name, size_t length) const {
  return length == span.length && std::memcmp(text_.data() + span.start, name, span.length) == 0;
}

bool CFlatXmlDocument::SameName(Span a, Span b) const {
  return a.length == b.length &&
         std::memcmp(text_.data() + a.start, text_.data() + b.start, a.length) == 0;
}

const char* CFlatXmlDocument::Decoded(Span span, bool entities, bool collapse) const {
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
