#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds XML string files: XML_ROOT holding HEADER [TYPE] and DATA with the entries.
namespace test_support {

using TextList = std::vector<std::pair<std::string, std::string>>;  // element name → text

// An element with attributes, an optional text (escaped when written), children, and raw XML
// written as it is after the children (comments, odd markup).
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::optional<std::string> text;
  std::vector<XmlElement> children;
  std::string raw;

  XmlElement& attribute(const std::string& key, const std::string& value);
  XmlElement& child(XmlElement element);
  // One child element per text, in order.
  XmlElement& texts(const TextList& list);
  std::string xml() const;
};

XmlElement element(const std::string& name, std::optional<std::string> text = std::nullopt);

// <name idAttribute="id"> with one child element per text.
XmlElement entry(const std::string& idAttribute, long long id, const TextList& texts,
                 const std::string& name = "NODE");

// A whole string file of the given TYPE with the entries inside DATA.
std::string stringTableFile(int type, const std::vector<XmlElement>& entries);

}  // namespace test_support
