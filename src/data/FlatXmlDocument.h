#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/StringTree.h"

// An XML document read into one flat array of nodes: no object per node, texts and attribute
// values decoded only when asked for. It accepts and refuses exactly the documents TinyXML-2
// (version 9) accepts and refuses, and gives the same element names, attributes and texts,
// the quirks included: a top-level end tag ends the document, "</a/>" is an empty element a,
// an unknown entity after a decoded one leaves a stale byte, a zero reference ends the text,
// nesting stops at 99 open elements. Documents of 4 GiB or more are refused.
class CFlatXmlDocument final : public IStringTree {
 public:
  enum class Whitespace { Preserve, Collapse };

  // Reads length bytes (a zero byte ends the text, as in TinyXML-2); true when the document
  // is well formed. A refused document leaves an empty tree.
  bool Parse(const char* text, size_t length, Whitespace whitespace);

  Node Document() const override;
  Node FirstChildElement(Node parent, const char* name) const override;
  Node NextSiblingElement(Node node) const override;
  const char* Text(Node element) const override;
  bool IntAttribute(Node element, const char* name, int& value) const override;

 private:
  enum class Kind : uint8_t { Document, Element, Text, CData, Comment, Declaration, Unknown };
  enum class Closing : uint8_t { Open, Closed, EndTag };
  static constexpr uint32_t kNone = UINT32_MAX;

  // An element's name, a text's or an attribute value's raw bytes: offsets into text_.
  struct Span {
    uint32_t start = 0;
    uint32_t length = 0;
  };
  struct Attribute {
    Span name;
    Span value;
  };
  struct Item {
    explicit Item(Kind of) : kind(of) {}
    Kind kind;
    Closing closing = Closing::Open;
    Span span;
    uint32_t firstAttribute = 0;
    uint32_t attributeCount = 0;
    uint32_t firstChild = kNone;
    uint32_t nextSibling = kNone;
  };

  // Each mirrors the TinyXML-2 step of the same name; null or false where it fails.
  // ParseDeep reads the whole document, its recursion kept as a stack of the open elements.
  bool ParseDeep(const char* p);
  // A declaration, comment, CDATA or unknown node from its '<' on.
  const char* ParseMarkup(const char* p, Item& item) const;
  const char* ParseAttributes(const char* p, Item& element);
  const char* ParseAttribute(const char* p, Attribute& attribute) const;
  const char* ParseName(const char* p, Span& name) const;
  // Up to the terminator of length bytes; the span is what comes before it.
  const char* ParseText(const char* p, const char* end, size_t length, Span& span) const;
  // Adds the item as the last child of parent, whose last child so far is last; its index.
  uint32_t Append(uint32_t parent, uint32_t& last, const Item& item);
  Span SpanOf(const char* start, const char* end) const {
    return Span{static_cast<uint32_t>(start - text_.data()), static_cast<uint32_t>(end - start)};
  }

  // TinyXML-2's character tests in the locale of the parse, looked up rather than called.
  // decoding marks the bytes a text's decoding may change (see DecodingMark).
  struct CharacterClasses {
    bool space[256];
    bool nameStart[256];
    bool name[256];
    uint8_t decoding[256];
  };
  bool IsSpace(char c) const { return classes_.space[static_cast<unsigned char>(c)]; }
  const char* SkipWhiteSpace(const char* p) const;

  // The marks of DecodingMark a decoding with or without entities and condensing looks for.
  static uint8_t DecodingMask(bool entities, bool collapse);
  bool NameIs(Span span, const char* name, size_t length) const;
  bool SameName(Span a, Span b) const;
  // The decoded bytes of a span as TinyXML-2's string pair gives them: in place when decoding
  // changes nothing, else in scratch_.
  const char* Decoded(Span span, bool entities, bool collapse) const;
  // Whether decoding the span would leave its bytes as they are.
  bool IsPlain(Span span, bool entities, bool collapse) const;
  uint32_t IndexOf(Node node) const { return static_cast<uint32_t>(node - 1); }
  static Node HandleOf(uint32_t index) { return index == kNone ? 0 : Node(index) + 1; }

  // The document's bytes and a terminating zero; once read, texts handed out end in place.
  mutable std::string text_;
  std::vector<Item> items_;
  std::vector<Attribute> attributes_;
  Whitespace whitespace_ = Whitespace::Preserve;
  CharacterClasses classes_ = {};
  mutable std::string scratch_;
};
