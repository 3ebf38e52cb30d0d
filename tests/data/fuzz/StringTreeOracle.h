#pragma once

#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "data/FlatXmlDocument.h"
#include "data/StringDeposit.h"

// TinyXML-2 as the oracle of the string tables' own XML reader: the same bytes read by both,
// walked alike, and the tables each gives compared.
namespace fuzz_targets {

// A TinyXML-2 document seen through the string tree interface.
class CTinyXmlTree final : public IStringTree {
 public:
  explicit CTinyXmlTree(bool collapse)
      : document_(true, collapse ? tinyxml2::COLLAPSE_WHITESPACE : tinyxml2::PRESERVE_WHITESPACE) {}
  bool Parse(const char* text, size_t length) {
    return document_.Parse(text, length) == tinyxml2::XML_SUCCESS;
  }
  Node Document() const override { return Of(&document_); }
  Node FirstChildElement(Node parent, const char* name) const override {
    return Of(NodeOf(parent)->FirstChildElement(name));
  }
  Node NextSiblingElement(Node node) const override {
    return Of(NodeOf(node)->NextSiblingElement());
  }
  const char* Text(Node element) const override { return NodeOf(element)->ToElement()->GetText(); }
  bool IntAttribute(Node element, const char* name, int& value) const override {
    return NodeOf(element)->ToElement()->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS;
  }

 private:
  static Node Of(const tinyxml2::XMLNode* node) { return reinterpret_cast<Node>(node); }
  static const tinyxml2::XMLNode* NodeOf(Node node) {
    return reinterpret_cast<const tinyxml2::XMLNode*>(node);
  }
  tinyxml2::XMLDocument document_;
};

// Every element reached from parent through these names and then its siblings, depth first,
// with its integer attributes and its text; at most budget elements.
inline void Walk(const IStringTree& tree, IStringTree::Node parent, std::string& out, int& budget) {
  static constexpr const char* kNames[] = {"XML_ROOT", "HEADER", "DATA", "NODE", "NAME", "a", "b"};
  static constexpr const char* kAttributes[] = {"TYPE", "Index", "INDEX", "a", "b"};
  for (const char* name : kNames) {
    for (IStringTree::Node e = tree.FirstChildElement(parent, name); e && budget > 0;
         e = tree.NextSiblingElement(e)) {
      --budget;
      out += '(';
      out += name;
      for (const char* attribute : kAttributes) {
        int value = 0;
        if (tree.IntAttribute(e, attribute, value)) {
          out += ' ' + std::string(attribute) + '=' + std::to_string(value);
        }
      }
      const char* text = tree.Text(e);
      out += text ? " \"" + std::string(text) + '"' : std::string(" -");
      Walk(tree, e, out, budget);
      out += ')';
    }
  }
}

inline std::string Transcript(const IStringTree& tree) {
  std::string out;
  int budget = 1000;
  Walk(tree, tree.Document(), out, budget);
  return out;
}

// What differs between two deposits' tables, or "".
inline std::string TablesDifference(const CStringDeposit& a, const CStringDeposit& b) {
  for (int n = 0; n < eXmlString_Count; ++n) {
    const auto type = static_cast<eXmlStringType>(n);
    std::vector<uint32_t> ids = a.Ids(type);
    std::vector<uint32_t> others = b.Ids(type);
    std::sort(ids.begin(), ids.end());
    std::sort(others.begin(), others.end());
    if (ids != others) return "table " + std::to_string(n) + " holds other ids";
    for (uint32_t id : ids) {
      if (a.getElement(type, id)->Texts() != b.getElement(type, id)->Texts()) {
        return "table " + std::to_string(n) + " id " + std::to_string(id) + " holds other texts";
      }
    }
  }
  return "";
}

// "" when the reader and TinyXML-2 agree on the bytes: both refuse them, or both read them
// and every walk and every table built from them is the same; else the first difference.
inline std::string DifferenceFromTinyXml(const char* text, size_t length, bool collapse) {
  CFlatXmlDocument flat;
  CTinyXmlTree oracle(collapse);
  const bool read = flat.Parse(
      text, length,
      collapse ? CFlatXmlDocument::Whitespace::Collapse : CFlatXmlDocument::Whitespace::Preserve);
  if (read != oracle.Parse(text, length)) {
    return read ? "read, TinyXML-2 refuses it" : "refused, TinyXML-2 reads it";
  }
  if (!read) return "";
  const std::string walk = Transcript(flat);
  const std::string oracleWalk = Transcript(oracle);
  if (walk != oracleWalk) return "walk " + walk + "\nbeside " + oracleWalk;
  CStringDeposit tables;
  CStringDeposit oracleTables;
  const int loaded = tables.XmlDocumentLoad(flat);
  if (loaded != oracleTables.XmlDocumentLoad(oracle))
    return "load result " + std::to_string(loaded);
  return TablesDifference(tables, oracleTables);
}

}  // namespace fuzz_targets
