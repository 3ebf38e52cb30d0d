#pragma once

#include <array>

#include "ui/UIGenerator.h"
#include "ui/UIXmlVocabulary.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

class CControlLayer;

// The common attributes of every widget, in the order they are read.
struct _sXmlDefaultAttribute {
  int uid = 0;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float anchorX = 50;
  float anchorY = 50;
  int depth = 0;
};

// Builds a layout file into a control layer: xml_root holds a head (the layer's placement and
// the sprite sheets to load) and a body (the widget tree), each element made by CUIGenerator and
// added to the node of the enclosing element. Buttons, menus, toggles and step scroll views are
// bound by their "event" id to the layer's registered handlers (an unregistered id leaves them
// inert). Unknown elements and attributes are skipped, and an element whose node cannot be made
// is skipped with its subtree. Nesting is bounded by tinyxml2's element depth limit, beyond
// which the document does not parse. A parser lives for one load only.
class CUIXmlParser {
 public:
  // Reads the file at the full path as written: names and words match only in lower case.
  // True when the layout was built.
  static bool UIGenerateFromXml(CControlLayer* layer, const char* path);
  // Reads a packaged (or, by a full path, any) file through the engine's file utilities and
  // lower-cases its ASCII letters before parsing, for layouts written in any case.
  static bool UIGenerateFromBuffer(CControlLayer* layer, const char* path);
  static const char* GetAttributeName(eUIAttributeType type) { return ::GetAttributeName(type); }

  explicit CUIXmlParser(CControlLayer* layer);
  // False without xml_root, without a head, or (after the head was applied) without a body or
  // with an empty one.
  bool XmlDocumentLoad(tinyxml2::XMLDocument& document);

 private:
  using ParseFunction = engine::Node* (CUIXmlParser::*)(tinyxml2::XMLElement*, engine::Node*);

  void RegisterParsingFunction();
  void ApplyHead(tinyxml2::XMLElement* head);
  // Builds the node of an element and then, when one was made, its children inside it; returns
  // the node (null for comments, text, unknown and structural names).
  engine::Node* RecursiveParse(tinyxml2::XMLNode* node, engine::Node* parent);
  engine::Node* DispathParsingFunction(eUINodeType type, tinyxml2::XMLElement* element,
                                       engine::Node* parent);
  // The layer and its handler for a control id; both null for id 0.
  void BindHandler(unsigned event, engine::Ref*& target, engine::MenuHandler& handler) const;

  engine::Node* ParseLayer(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseModalLayer(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseMovingLayer(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseGroup(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseImage(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseButton(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseMenu(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseLabel(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseEdit(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseToggle(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseGaugeBar(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseScrollView(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseStepScrollView(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseAniSprite(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseTouchScrollView(tinyxml2::XMLElement* element, engine::Node* parent);
  engine::Node* ParseScale9Grid(tinyxml2::XMLElement* element, engine::Node* parent);

  CControlLayer* layer_;  // not owned
  std::array<ParseFunction, eUINode_Count> parsers_{};
};

// Text alignments of the words of "alignv" and "alignh": vertical "bottom" and "center", else
// top; horizontal "left", "center" and "right", else centred.
engine::TextVAlignment StringToAlignV(const char* word);
engine::TextHAlignment StringToAlignH(const char* word);
