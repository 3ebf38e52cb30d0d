#pragma once

#include <cstdint>

// Read access to a parsed string document, as the string tables' entry layouts walk it. A node
// is a handle; 0 is no node.
class IStringTree {
 public:
  using Node = std::uintptr_t;

  virtual ~IStringTree() = default;

  // The document itself, parent of the top-level nodes.
  virtual Node Document() const = 0;
  // The first child element of parent named name, or 0.
  virtual Node FirstChildElement(Node parent, const char* name) const = 0;
  // The next sibling element whatever its name, or 0.
  virtual Node NextSiblingElement(Node node) const = 0;
  // The text of the element's first child past any comments, when that child is text or CDATA;
  // else null. Valid until the next call on this tree.
  virtual const char* Text(Node element) const = 0;
  // The attribute read as an integer (decimal, or hexadecimal after "0x"); false when the
  // element has no such attribute or it does not read as one.
  virtual bool IntAttribute(Node element, const char* name, int& value) const = 0;
};
