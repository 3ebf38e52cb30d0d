/*
 * Builds a tree of engine nodes from an XML layout and hangs it under a control layer. Both entry
 * points parse the text into a document and hand it to a parser made for that one call. The parser
 * applies the head to the layer, loads the sprite sheets listed there and then walks the body
 * depth first. The walk picks a member function by node type, which reads the attributes, lets
 * CUIGenerator make the node and adds it to its parent. A null result ends the descent below that
 * element.
 */
#include "ui/UIXmlParser.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/EditBox.h"
#include "engine/EngineLog.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "system/FileUtils.h"
#include "ui/AnimationSprite.h"
#include "ui/ControlLayer.h"
#include "ui/GaugeBar.h"
#include "ui/ModalLayer.h"
#include "ui/NumberConversion.h"
#include "ui/NumberdGauge.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/TouchScrollView.h"
#include "ui/UIXmlValues.h"

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

// Returns null when the element lacks the attribute. The text belongs to the XML document, so it
// must not be kept after the document is gone.
const char* attr(const XMLElement* e, eUIAttributeType type) {
  return e->Attribute(GetAttributeName(type));
}
int intAttr(const XMLElement* e, eUIAttributeType type, int fallback) {
  return ReadXmlInt(attr(e, type), fallback);
}
unsigned unsignedAttr(const XMLElement* e, eUIAttributeType type, unsigned fallback) {
  return ReadXmlUnsigned(attr(e, type), fallback);
}
float floatAttr(const XMLElement* e, eUIAttributeType type, float fallback) {
  return ReadXmlFloat(attr(e, type), fallback);
}
bool boolAttr(const XMLElement* e, eUIAttributeType type) {
  return ReadXmlBool(attr(e, type), false);
}
// The fallback replaces a missing attribute, not an empty one: src="" comes back as an empty text.
const char* textAttr(const XMLElement* e, eUIAttributeType type, const char* fallback) {
  const char* text = attr(e, type);
  return text ? text : fallback;
}

// Returns false and leaves `out` untouched when there is no element. Missing anchors become 50,
// which CUIGenerator turns into 50 × 0.01 = 0.5, the middle of the node.
bool FillCommonAttributes(const XMLElement* e, _sXmlDefaultAttribute& out) {
  if (!e) return false;
  out.uid = intAttr(e, eUIAttr_Uid, 0);
  out.x = floatAttr(e, eUIAttr_X, 0);
  out.y = floatAttr(e, eUIAttr_Y, 0);
  out.width = floatAttr(e, eUIAttr_Width, 0);
  out.height = floatAttr(e, eUIAttr_Height, 0);
  out.anchorX = floatAttr(e, eUIAttr_AnchorX, 50);
  out.anchorY = floatAttr(e, eUIAttr_AnchorY, 50);
  out.depth = intAttr(e, eUIAttr_Depth, 0);
  return true;
}

_sXmlDefaultAttribute common(const XMLElement* e) {
  _sXmlDefaultAttribute a;
  FillCommonAttributes(e, a);
  return a;
}

// Each channel keeps the low 8 bits of its number.
_tagRGBA FillColor(const XMLElement* e) {
  // A red of 300 becomes 300 − 256 = 44, without saturation. The casts are required because brace
  // initialisation refuses narrowing. With no colour attributes the result is opaque black, (0, 0,
  // 0, 255).
  return {static_cast<uint8_t>(unsignedAttr(e, eUIAttr_Red, 0)),
          static_cast<uint8_t>(unsignedAttr(e, eUIAttr_Green, 0)),
          static_cast<uint8_t>(unsignedAttr(e, eUIAttr_Blue, 0)),
          static_cast<uint8_t>(unsignedAttr(e, eUIAttr_Alpha, 255))};
}

// The UI string of an id, null when the id is outside the table's range or has no text.
const char* uiString(long long id) {
  // The test has to come before the cast, which would turn 65536 into id 0. The parameter is a
  // long long so that signed and unsigned callers both pass their number unchanged and a negative
  // id is still seen as negative.
  if (id < 0 || id > 0xFFFF) return nullptr;
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUIString(
      static_cast<unsigned short>(id));
}

// Passes a null node through, so a factory's failure reaches RecursiveParse and ends the descent
// there. Without a parent the node is returned unattached, which ParseToggle needs for its states.
engine::Node* attach(engine::Node* node, engine::Node* parent, int depth) {
  if (node && parent) parent->addChild(node, depth);
  return node;
}

eScrollViewDirection stepDirection(const XMLElement* e) {
  return IsAttributeValue(attr(e, eUIAttr_Align), eUIValue_Horizontal)
             ? eScrollViewDirection_Horizontal
             : eScrollViewDirection_Vertical;
}

// The layout gives the direction as a number, so it is checked against the enum's range before the
// cast; a number outside it means left.
eMoveDirection moveDirection(int value) {
  return value >= eMoveDirection_Left && value <= eMoveDirection_Down
             ? static_cast<eMoveDirection>(value)
             : eMoveDirection_Left;
}

// `parsed` is the result of filling `document`. The document is taken by reference, so it is
// filled before this body runs, in whatever order the caller's arguments are evaluated. The parser
// lives for this call, within the document's lifetime.
bool LoadDocument(CControlLayer* layer, tinyxml2::XMLDocument& document,
                  tinyxml2::XMLError parsed) {
  if (parsed != tinyxml2::XML_SUCCESS) return false;
  CUIXmlParser parser(layer);
  return parser.XmlDocumentLoad(document);
}

}  // namespace

// An unrecognised word gives top, but ParseLabel passes the word for centre when the attribute is
// missing, so a label without it is centred vertically.
engine::TextVAlignment StringToAlignV(const char* word) {
  if (IsAttributeValue(word, eUIValue_Bottom)) return engine::TextVAlignment::Bottom;
  if (IsAttributeValue(word, eUIValue_Center)) return engine::TextVAlignment::Center;
  return engine::TextVAlignment::Top;
}

// As with the vertical case, two defaults meet here: ParseLabel passes the word for left when the
// attribute is missing, while an unrecognised word ends up centred.
engine::TextHAlignment StringToAlignH(const char* word) {
  if (IsAttributeValue(word, eUIValue_Left)) return engine::TextHAlignment::Left;
  if (IsAttributeValue(word, eUIValue_Right)) return engine::TextHAlignment::Right;
  return engine::TextHAlignment::Center;
}

// tinyxml2 opens the path itself here, with no search through the engine's file utilities, and the
// text keeps its case. The log line comes before the null test, so a null path is logged as an
// empty one.
bool CUIXmlParser::UIGenerateFromXml(CControlLayer* layer, const char* path) {
  engine::engineLog("UIXmlParser - %s", path ? path : "");
  if (!path) return false;
  tinyxml2::XMLDocument document;
  return LoadDocument(layer, document, document.LoadFile(path));
}

// Resolves the path and reads the bytes through the engine's file utilities, then lowers the ASCII
// letters before parsing. That reaches attribute values and element text as well as tag names, so
// frame and texture names from such a layout arrive in lower case.
bool CUIXmlParser::UIGenerateFromBuffer(CControlLayer* layer, const char* path) {
  engine::engineLog("UIXmlParser - %s", path ? path : "");
  if (!path) return false;
  engine::FileUtils& files = engine::FileUtils::instance();
  const std::vector<uint8_t> bytes = files.getFileData(files.fullPathForFilename(path), "rb");
  // No bytes, whether from a failed read or an empty file, counts as failure before the parser is
  // involved.
  if (bytes.empty()) return false;
  std::string text(bytes.begin(), bytes.end());
  LowerAsciiInPlace(text);
  tinyxml2::XMLDocument document;
  // The length is passed along, so tinyxml2 does not have to look for a terminator. It parses its
  // own copy of the text.
  return LoadDocument(layer, document, document.Parse(text.data(), text.size()));
}

// The table must be filled before a document is loaded, since RecursiveParse finds its functions
// there. The layer is not owned and may be null: ApplyHead and BindHandler both test for it.
CUIXmlParser::CUIXmlParser(CControlLayer* layer) : layer_(layer) { RegisterParsingFunction(); }

void CUIXmlParser::RegisterParsingFunction() {
  // A new node type needs its entry here, or RecursiveParse finds no function and skips the
  // element with everything inside it. Types such as the root, head, body and texture have no
  // entry because XmlDocumentLoad and ApplyHead look for them by name.
  parsers_[eUINode_Layer] = &CUIXmlParser::ParseLayer;
  parsers_[eUINode_ModalLayer] = &CUIXmlParser::ParseModalLayer;
  parsers_[eUINode_MovingLayer] = &CUIXmlParser::ParseMovingLayer;
  parsers_[eUINode_Group] = &CUIXmlParser::ParseGroup;
  parsers_[eUINode_Image] = &CUIXmlParser::ParseImage;
  parsers_[eUINode_Button] = &CUIXmlParser::ParseButton;
  parsers_[eUINode_Menu] = &CUIXmlParser::ParseMenu;
  parsers_[eUINode_Label] = &CUIXmlParser::ParseLabel;
  parsers_[eUINode_Edit] = &CUIXmlParser::ParseEdit;
  parsers_[eUINode_Toggle] = &CUIXmlParser::ParseToggle;
  parsers_[eUINode_GaugeBar] = &CUIXmlParser::ParseGaugeBar;
  parsers_[eUINode_ScrollView] = &CUIXmlParser::ParseScrollView;
  parsers_[eUINode_StepScrollView] = &CUIXmlParser::ParseStepScrollView;
  parsers_[eUINode_AniSprite] = &CUIXmlParser::ParseAniSprite;
  parsers_[eUINode_TouchScrollView] = &CUIXmlParser::ParseTouchScrollView;
  parsers_[eUINode_Image9Grid] = &CUIXmlParser::ParseScale9Grid;
}

// Requires the right root, a head and a non-empty body. The head goes first because body nodes
// take their positions from the layer's content size and their frames from the sheets loaded
// there. A body that is missing or empty gives false after the head has already been applied. True
// means the body was walked, not that each element produced a node.
bool CUIXmlParser::XmlDocumentLoad(tinyxml2::XMLDocument& document) {
  XMLElement* root = document.RootElement();
  if (!root || NodeNameToType(root->Name()) != eUINode_XmlRoot) return false;
  XMLElement* head = root->FirstChildElement(GetNodeName(eUINode_Head));
  if (!head) return false;
  ApplyHead(head);
  XMLElement* body = root->FirstChildElement(GetNodeName(eUINode_Body));
  if (!body || body->NoChildren()) return false;
  for (XMLNode* child = body->FirstChild(); child; child = child->NextSibling()) {
    RecursiveParse(child, layer_);
  }
  return true;
}

// Places and sizes the layer, then loads the sheets. Without a layer the first part is skipped and
// the sheets are still loaded.
void CUIXmlParser::ApplyHead(XMLElement* head) {
  const _sXmlDefaultAttribute a = common(head);
  if (layer_) {
    // Unlike body nodes, the layer is positioned relative to its own size, taken before the head's
    // width and height replace it. For a layer 480 wide, x = 50 gives 480 × 50 × 0.01 = 240, even
    // if the head then sets another width.
    const engine::Size area = layer_->getContentSize();
    layer_->setPosition(area.width * a.x * CUIGenerator::UI_SCALE_FACTOR,
                        area.height * a.y * CUIGenerator::UI_SCALE_FACTOR);
    layer_->setAnchorPoint(engine::Vec2(a.anchorX * CUIGenerator::UI_SCALE_FACTOR,
                                        a.anchorY * CUIGenerator::UI_SCALE_FACTOR));
    // Both positive: a product of two negative sizes is positive too, but no size.
    if (a.width > 0 && a.height > 0) layer_->setContentSize(engine::Size(a.width, a.height));
  }
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  for (XMLElement* texture = head->FirstChildElement(GetNodeName(eUINode_Texture)); texture;
       texture = texture->NextSiblingElement()) {
    const char* name = texture->GetText();
    // GetText gives null for an element that does not begin with text, such as an empty one; it
    // names no sheet and is passed over.
    if (!name) continue;
    const bool external = boolAttr(texture, eUIAttr_External);
    sheets.LoadSpriteCache(name, external ? eSheetSource::External : eSheetSource::Packaged,
                           eSheetKeep::Temporary);
  }
}

// Builds one element and then its children beneath it. Null means that nothing was made or that
// the parser has dealt with the children itself; either way this function does not visit them. A
// null node is accepted, which lets ParseToggle pass on missing children.
engine::Node* CUIXmlParser::RecursiveParse(XMLNode* node, engine::Node* parent) {
  XMLElement* element = node ? node->ToElement() : nullptr;
  // Text, comments and other nodes that are not elements end here.
  if (!element) return nullptr;
  const eUINodeType type = NodeNameToType(element->Name());
  // eUINode_Count is ruled out first, so that it is not used as an index into the table.
  if (type == eUINode_Count || !parsers_[type]) return nullptr;
  engine::Node* made = DispathParsingFunction(type, element, parent);
  if (!made) return nullptr;
  for (XMLNode* child = element->FirstChild(); child; child = child->NextSibling()) {
    // The new node becomes the parent, so the children's x and y are percentages of its content
    // size, not of the layer's.
    RecursiveParse(child, made);
  }
  return made;
}

// Calls through a pointer to member, so the entry must not be empty; RecursiveParse checks that
// beforehand.
engine::Node* CUIXmlParser::DispathParsingFunction(eUINodeType type, XMLElement* element,
                                                   engine::Node* parent) {
  return (this->*parsers_[type])(element, parent);
}

// Turns an event id into a target and handler pair for a widget. Both outputs are cleared first,
// so event 0 or a parser without a layer leaves the widget unbound. Event 70000 would set the
// target but leave the handler null.
void CUIXmlParser::BindHandler(unsigned event, engine::Ref*& target,
                               engine::MenuHandler& handler) const {
  target = nullptr;
  handler = nullptr;
  if (event == 0 || !layer_) return;
  target = layer_;
  // An id beyond the handler map's range names no handler rather than a truncated one.
  if (event <= 0xFFFF) handler = layer_->GetControlHandler(static_cast<uint16_t>(event));
}

// Without colour attributes this is an opaque black layer, because FillColor takes a missing alpha
// as 255; a layer meant to be invisible has to state alpha 0.
engine::Node* CUIXmlParser::ParseLayer(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  return attach(CUIGenerator::CreateLayer(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX,
                                          a.anchorY, FillColor(e)),
                parent, a.depth);
}

// Of the common attributes just the uid and the depth count here, since the modal layer places and
// sizes itself. The opening sound is −1 unless the layout names one, and it is set before the
// layer joins its parent.
engine::Node* CUIXmlParser::ParseModalLayer(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  CModalLayer* layer = CUIGenerator::CreateModalLayer(parent, a.uid, FillColor(e));
  if (layer && parent) layer->setSoundID(intAttr(e, eUIAttr_SndOpen, -1));
  return attach(layer, parent, a.depth);
}

// A missing gap becomes 3 and a missing padding 5. The factory returns the layer already moving,
// so the motion is settled before the layer is attached.
engine::Node* CUIXmlParser::ParseMovingLayer(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  return attach(CUIGenerator::CreateMovingLayer(
                    parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX, a.anchorY,
                    FillColor(e), moveDirection(intAttr(e, eUIAttr_MovingDirection, 0)),
                    floatAttr(e, eUIAttr_MovingGap, 3.0f), floatAttr(e, eUIAttr_Padding, 5.0f)),
                parent, a.depth);
}

// A group makes no node, so nothing inside it is built.
engine::Node* CUIXmlParser::ParseGroup(XMLElement*, engine::Node*) { return nullptr; }

// If the frame is not cached, the factory returns null: nothing is attached, and elements nested
// in the image are not built either. The sheet must therefore come from the head or have been
// loaded earlier.
engine::Node* CUIXmlParser::ParseImage(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  return attach(CUIGenerator::CreateSprite(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX,
                                           a.anchorY, textAttr(e, eUIAttr_Src, "")),
                parent, a.depth);
}

// Makes a text or an image button, depending on the type attribute. The parent matters beyond
// placement: inside a scroll menu the release sound is handed to the menu, which files it under
// the button's uid, so uids within one menu should differ.
engine::Node* CUIXmlParser::ParseButton(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  if (auto* menu = dynamic_cast<CCScrollMenu*>(parent)) {
    menu->SetBtnSound(a.uid, intAttr(e, eUIAttr_SndUp, 0));
  }
  const unsigned textId = unsignedAttr(e, eUIAttr_TextId, 0);
  // Copying the string means the factories get a valid text even when the id is 0 or unknown; it
  // is then empty.
  std::string text;
  // One line, and only for a button that names a text: the pair logged for every button
  // buried the platform log.
  if (textId != 0) {
    if (const char* found = uiString(textId)) text = found;
    engine::engineLog("nTextID = %u strButtonText = %s", textId, text.c_str());
  }
  engine::Ref* target = nullptr;
  engine::MenuHandler handler = nullptr;
  BindHandler(unsignedAttr(e, eUIAttr_Event, 0), target, handler);
  const _tagRGBA color = FillColor(e);
  // A missing type means a text button. Any other word than the two tested below leaves `button`
  // null, so nothing is attached.
  const char* type = textAttr(e, eUIAttr_Type, GetAttributeValueWord(eUIValue_Text));
  engine::Node* button = nullptr;
  if (IsAttributeValue(type, eUIValue_Text)) {
    button = CUIGenerator::CreateButton(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX,
                                        a.anchorY, text.c_str(), color, target, handler);
  } else if (IsAttributeValue(type, eUIValue_Image)) {
    button = CUIGenerator::CreateButton(
        parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX, a.anchorY,
        textAttr(e, eUIAttr_Src, ""), target, handler, text.c_str(),
        SaturateToByte(intAttr(e, eUIAttr_FontSize, 0)), color);
  }
  return attach(button, parent, a.depth);
}

// Configures the menu, builds its children and attaches it last. It runs the child loop itself
// because the scroll offset has to be set after the items are in, and so it returns null to keep
// RecursiveParse from building them a second time.
engine::Node* CUIXmlParser::ParseMenu(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  CCScrollMenu* menu =
      CUIGenerator::CreateMenu(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX, a.anchorY);
  if (!menu) return nullptr;
  menu->setRadio(boolAttr(e, eUIAttr_Radio));
  // Slot 0 is the release sound, 1 the press sound and 2 the scroll sound. When the layout is
  // silent, slot 0 gets sound 0 while the other two get −1.
  menu->SetSoundID(0, intAttr(e, eUIAttr_SndUp, 0));
  menu->SetSoundID(1, intAttr(e, eUIAttr_SndPress, -1));
  menu->SetSoundID(2, intAttr(e, eUIAttr_SndScroll, -1));
  // Lets the anchor from the layout take part in positioning the menu.
  menu->ignoreAnchorPointForPosition(false);
  menu->setDragable(boolAttr(e, eUIAttr_Dragable));
  engine::Ref* target = nullptr;
  engine::MenuHandler handler = nullptr;
  BindHandler(unsignedAttr(e, eUIAttr_Event, 0), target, handler);
  menu->setTarget(target, handler);
  const char* align = attr(e, eUIAttr_Align);
  // Items are arranged only on request: without a recognised word the alignment is none. Columns
  // and rows then still default to 1 and the padding to 5.
  const eItemAllign alignment = IsAttributeValue(align, eUIValue_Vertical)     ? eItemAllign_Vertical
                                : IsAttributeValue(align, eUIValue_Horizontal) ? eItemAllign_Horizontal
                                                                               : eItemAllign_None;
  menu->setAlign(alignment, unsignedAttr(e, eUIAttr_Column, 1), unsignedAttr(e, eUIAttr_Rows, 1),
                 floatAttr(e, eUIAttr_Padding, 5.0f));
  for (XMLNode* child = e->FirstChild(); child; child = child->NextSibling()) {
    // The menu is passed as the parent, which is how ParseButton recognises it and registers the
    // button's sound.
    RecursiveParse(child, menu);
  }
  menu->setScrollOffset(0);
  attach(menu, parent, a.depth);
  return nullptr;  // the children are built already
}

// Chooses between two kinds of label by the type attribute, read here as a number and not as a
// word as in ParseButton. Type 0 or none gives a TTF label; type 3 gives the bitmap font
// "fonts/font_bm_003.fnt".
engine::Node* CUIXmlParser::ParseLabel(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  const engine::TextVAlignment alignV =
      StringToAlignV(textAttr(e, eUIAttr_AlignV, GetAttributeValueWord(eUIValue_Center)));
  const engine::TextHAlignment alignH =
      StringToAlignH(textAttr(e, eUIAttr_AlignH, GetAttributeValueWord(eUIValue_Left)));
  const _tagRGBA color = FillColor(e);
  const uint8_t fontSize = SaturateToByte(intAttr(e, eUIAttr_FontSize, 10));
  const int textId = intAttr(e, eUIAttr_TextId, 0);
  // "bold" draws nothing, and so is not read.
  const bool shadow = boolAttr(e, eUIAttr_Shadow);
  const bool underline = boolAttr(e, eUIAttr_Underline);
  const int font = intAttr(e, eUIAttr_Type, 0);
  // Stays a single space when the id is 0 or has no string, so the label is created with a
  // non-empty text.
  std::string text = " ";
  if (textId != 0) {
    if (const char* found = uiString(textId)) text = found;
  }
  engine::Node* label = nullptr;
  if (font != 0) {
    // This variant takes no width, height, vertical alignment, shadow or underline, so those
    // attributes have no effect here. The last 0 turns wrapping off. The font size acts as a
    // scale: the default 10 gives 10 × 0.1 = 1, the font's own size.
    label = CUIGenerator::CreateLabel(parent, a.uid, a.x, a.y, a.anchorX, a.anchorY, text.c_str(),
                                      alignH, fontSize, color, SaturateToByte(font), 0);
  } else {
    label = CUIGenerator::CreateLabel(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX,
                                      a.anchorY, text.c_str(), alignV, alignH, fontSize, shadow,
                                      underline, color);
  }
  return attach(label, parent, a.depth);
}

// The text id names the placeholder, not the initial content. Unlike ParseLabel, this looks up id
// 0 as well; if no string is found, the placeholder is a single space. Maximum length and font
// size both default to 10.
engine::Node* CUIXmlParser::ParseEdit(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  const bool password = boolAttr(e, eUIAttr_Password);
  std::string placeholder = " ";
  if (const char* found = uiString(intAttr(e, eUIAttr_TextId, 0))) placeholder = found;
  engine::EditBox* box = CUIGenerator::CreateEditBox(
      parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX, a.anchorY,
      textAttr(e, eUIAttr_Src, ""), intAttr(e, eUIAttr_MaxCharecters, 10),
      intAttr(e, eUIAttr_FontSize, 10), FillColor(e));
  // The setters below need a box, so a failed creation leaves early instead of relying on attach
  // to pass the null on.
  if (!box) return nullptr;
  const char* mode = textAttr(e, eUIAttr_InputMode, GetAttributeValueWord(eUIValue_SingleLine));
  // Multi-line input corresponds to the engine's Any mode; an unrecognised word falls back to a
  // single line.
  box->setInputMode(IsAttributeValue(mode, eUIValue_Numeric)     ? engine::EditBoxInputMode::Numeric
                    : IsAttributeValue(mode, eUIValue_MultiLine) ? engine::EditBoxInputMode::Any
                                                                 : engine::EditBoxInputMode::SingleLine);
  box->setInputFlag(password ? engine::EditBoxInputFlag::Password
                             : engine::EditBoxInputFlag::InitialCapsWord);
  box->setPlaceHolder(placeholder);
  return attach(box, parent, a.depth);
}

// Takes the first two child nodes as the toggle's states and ignores further ones. The toggle
// receives the states directly, so this returns null to keep RecursiveParse from building them
// again and adding them as ordinary children.
engine::Node* CUIXmlParser::ParseToggle(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  XMLNode* firstNode = e->FirstChild();
  XMLNode* secondNode = firstNode ? firstNode->NextSibling() : nullptr;
  // A null parent keeps attach from adding the state anywhere. It also means a parent size of (0,
  // 0), so the state's x and y come to 0 whatever the layout says. A child that is missing or no
  // menu item becomes null, and the factory leaves it out.
  auto* first = dynamic_cast<engine::MenuItem*>(RecursiveParse(firstNode, nullptr));
  auto* second = dynamic_cast<engine::MenuItem*>(RecursiveParse(secondNode, nullptr));
  engine::Ref* target = nullptr;
  engine::MenuHandler handler = nullptr;
  BindHandler(unsignedAttr(e, eUIAttr_Event, 0), target, handler);
  attach(CUIGenerator::CreateToggleButton(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX,
                                          a.anchorY, first, second, target, handler),
         parent, a.depth);
  return nullptr;  // the states are built already
}

// The numeric type selects the numbered gauge, which does not use width and height; otherwise a
// bar is made, and only the bar reads the animate attribute. Both are handled as CGauge from here
// on.
engine::Node* CUIXmlParser::ParseGaugeBar(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  const char* src = textAttr(e, eUIAttr_Src, "");
  CGauge* gauge = nullptr;
  if (IsAttributeValue(attr(e, eUIAttr_Type), eUIValue_Numeric)) {
    gauge = CUIGenerator::CreateGauge(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX,
                                      a.anchorY, src);
  } else {
    gauge = CUIGenerator::CreateGaugeBar(parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX,
                                         a.anchorY, src, boolAttr(e, eUIAttr_Animate));
  }
  if (gauge && parent) {
    // The edge range defaults to 0 to 100 and is set before the gauge is attached. Without a
    // parent it is left as the gauge was created.
    gauge->SetEdgeMinMax(floatAttr(e, eUIAttr_Min, 0), floatAttr(e, eUIAttr_Max, 100));
  }
  return attach(gauge, parent, a.depth);
}

// Scrolls vertically unless the layout asks for horizontal. The choice is repeated here because
// stepDirection returns the step view's own enum, not the engine's.
engine::Node* CUIXmlParser::ParseScrollView(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  const engine::ScrollViewDirection direction =
      IsAttributeValue(attr(e, eUIAttr_Align), eUIValue_Horizontal)
          ? engine::ScrollViewDirection::Horizontal
          : engine::ScrollViewDirection::Vertical;
  return attach(CUIGenerator::CreateScrollView(parent, a.uid, a.x, a.y, a.width, a.height,
                                               a.anchorX, a.anchorY, direction),
                parent, a.depth);
}

// The page sound defaults to −1 and is set with or without a parent, whereas the event handler is
// bound only when there is a parent to attach to.
engine::Node* CUIXmlParser::ParseStepScrollView(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  CStepScrollView* view = CUIGenerator::CreateStepScrollView(
      parent, a.uid, a.x, a.y, a.width, a.height, a.anchorX, a.anchorY, stepDirection(e));
  if (!view) return nullptr;
  view->setPageSoundID(intAttr(e, eUIAttr_SndScroll, -1));
  if (parent) {
    engine::Ref* target = nullptr;
    engine::MenuHandler handler = nullptr;
    BindHandler(unsignedAttr(e, eUIAttr_Event, 0), target, handler);
    view->setTarget(target, handler);
  }
  return attach(view, parent, a.depth);
}

// The image is sized as in ParseImage: width and height take effect only when both are non-zero,
// so giving just one of them leaves the sprite unscaled.
engine::Node* CUIXmlParser::ParseAniSprite(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  return attach(CUIGenerator::CreateAniSprite(parent, a.uid, a.x, a.y, a.width, a.height,
                                              a.anchorX, a.anchorY, textAttr(e, eUIAttr_Src, "")),
                parent, a.depth);
}

// The view starts without a canvas and none is set here; nested elements are added to the view
// itself by RecursiveParse.
engine::Node* CUIXmlParser::ParseTouchScrollView(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  return attach(CUIGenerator::CreateTouchScrollView(parent, a.uid, a.x, a.y, a.width, a.height,
                                                    a.anchorX, a.anchorY),
                parent, a.depth);
}

// Width and height should be present in the layout: a missing one is read as 0 and applied as 0,
// where ParseImage would leave the sprite at its natural size.
engine::Node* CUIXmlParser::ParseScale9Grid(XMLElement* e, engine::Node* parent) {
  const _sXmlDefaultAttribute a = common(e);
  return attach(CUIGenerator::CreateScale9Sprite(parent, a.uid, a.x, a.y, a.width, a.height,
                                                 a.anchorX, a.anchorY,
                                                 textAttr(e, eUIAttr_Src, "")),
                parent, a.depth);
}
