/*
 * Builds a tree of elements in memory and turns it into XML text. The element and entry helpers
 * make nodes, the chained members fill them, and xml() walks the tree depth first. stringTableFile
 * wraps the entries in the root and header. Escaping happens only on writing, so the tree holds
 * plain text.
 */
#include "devserver/StringFileWriter.h"

namespace test_support {
namespace {

std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      // A parser turns a bare carriage return into a line feed, so only a character reference
      // keeps it.
      case '\r':
        out += "&#13;";
        break;
      case '\0':  // no XML holds it; a careless writer names it by reference
        out += "&#0;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

XmlElement& XmlElement::attribute(const std::string& key, const std::string& value) {
  attributes.emplace_back(key, value);
  return *this;
}

// Returns this element, not the added one, so chained calls add siblings.
XmlElement& XmlElement::child(XmlElement element) {
  children.push_back(std::move(element));
  return *this;
}

XmlElement& XmlElement::texts(const TextList& list) {
  for (const auto& [name, text] : list) child(element(name, text));
  return *this;
}

std::string XmlElement::xml() const {
  // Names, attribute keys and raw go out unescaped; only values and text are escaped.
  std::string out = "<" + name;
  for (const auto& [key, value] : attributes) out += " " + key + "=\"" + escape(value) + "\"";
  out += ">";
  if (text) out += escape(*text);
  for (const XmlElement& c : children) out += c.xml();
  out += raw + "</" + name + ">";
  return out;
}

XmlElement element(const std::string& name, std::optional<std::string> text) {
  XmlElement e;
  e.name = name;
  e.text = std::move(text);
  return e;
}

XmlElement entry(const std::string& idAttribute, long long id, const TextList& texts,
                 const std::string& name) {
  XmlElement e = element(name);
  e.attribute(idAttribute, std::to_string(id)).texts(texts);
  return e;
}

std::string stringTableFile(int type, const std::vector<XmlElement>& entries) {
  XmlElement data = element("DATA");
  data.children = entries;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XML_ROOT><HEADER TYPE=\"" +
         std::to_string(type) + "\"/>" + data.xml() + "</XML_ROOT>\n";
}

}  // namespace test_support
