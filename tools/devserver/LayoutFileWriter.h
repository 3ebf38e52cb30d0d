#pragma once

#include <string>
#include <utility>
#include <vector>

#include "devserver/StringFileWriter.h"

// Builds UI layout files: xml_root holding a head (the layer's placement and its sprite sheets)
// and a body (the widget tree), for fixtures, panels and the headless program's data set.
namespace test_support {

using LayoutAttributes = std::vector<std::pair<std::string, std::string>>;

// One sprite sheet of the head, by name; external sheets live in the writable folder.
struct LayoutSheet {
  std::string name;
  bool external = true;
};

// An element of the body: its name ("button", "label", …), attributes in order and children.
XmlElement layoutWidget(const std::string& kind, const LayoutAttributes& attributes,
                        std::vector<XmlElement> children = {});

// The head with its attributes and one "texture" element per sheet.
XmlElement layoutHead(const LayoutAttributes& attributes, const std::vector<LayoutSheet>& sheets);

// The whole file, with an XML declaration.
std::string layoutFile(const XmlElement& head, const std::vector<XmlElement>& body);

}  // namespace test_support
