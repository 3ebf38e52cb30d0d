/*
 * Parses the script XML into two maps, the texts and the tutorials. Load empties both, reads the
 * texts first because a text node is accepted only when its textid is already among them, then
 * builds each tutorial in a local and stores it once complete. ReadNode checks the attributes
 * common to the nodes and hands each one to a NodeReader for the children of its type. A false
 * from any of these travels up to Load, which drops that one tutorial and goes on with the next.
 */
#include "tutorial/TutorialScripts.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "state/Macro.h"
#include "system/MessageBox.h"

namespace {

using tinyxml2::XMLElement;

constexpr const char* kDepositTitle = "<deposit> error";
constexpr const char* kTutorialTitle = "<tutorial> error";
constexpr const char* kNodeTitle = "<node> error";
constexpr const char* kManagerTitle = "TutorialMgr error";

// The attribute makes the compiler check the arguments against the format, which is parameter 2
// with its values starting at parameter 3.
void Report(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Report(const char* title, const char* format, ...) {
  // vsnprintf cuts a longer message to 1023 characters and still terminates it.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  engine::messageBox(text, title);
}

// An integer attribute that fits 16 bits unsigned.
bool IdAttribute(const XMLElement& element, const char* name, uint16_t& id) {
  int value = 0;
  if (element.QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) return false;
  // Tested before the cast, since 65537 would otherwise become id 1 and take another entry's
  // place. On false the caller's id is left as it was.
  if (value < 0 || value > 0xFFFF) return false;
  id = static_cast<uint16_t>(value);
  return true;
}

// Reads the per-type children of one node, reporting the first fault with the ids filled in.
class NodeReader {
 public:
  NodeReader(const XMLElement& node, uint16_t tutorial, const CTutorialScripts& scripts)
      : node_(node), tutorial_(tutorial), scripts_(scripts) {}

  // Expects id and type to be set already: the id goes into the messages and the type picks the
  // children. On false the node may be half filled, so the caller must discard it.
  bool Read(sTutorialNode& data) {
    id_ = data.id;
    switch (data.type) {
      case eNode_Text: return ReadText(data);
      case eNode_Touch: return Float("time", data.time);
      case eNode_Indicator: return ReadIndicator(data);
      case eNode_BgmSound:
      case eNode_EffectSound: return Int("index", data.index, UINT8_MAX);
      case eNode_Screen: return ReadScreen(data);
      // Unlike a track index, an unreadable action number does not cost the tutorial; only a
      // missing child does.
      case eNode_Process: return Lenient("index", data.index, UINT16_MAX);
      case eNode_Battle: return ReadBattle(data);
      default: return true;  // none, savestatus and finish carry nothing
    }
  }

 private:
  // The child's text ("" for an empty element), or null (reported) when the child is missing.
  const char* Child(const char* name) {
    const XMLElement* child = node_.FirstChildElement(name);
    if (!child) {
      Report(kNodeTitle, "Cannot found Child <%s> <tutorial id=%d><node id=%d>", name, tutorial_, id_);
      return nullptr;
    }
    const char* text = child->GetText();
    return text ? text : "";
  }
  // The result is false in every case, so a caller can write "parsed || Invalid(...)" and report
  // and fail in one expression.
  bool Invalid(const char* name, const char* text) {
    Report(kNodeTitle, "Invalid data <%s>%s</%s> <tutorial id=%d><node id=%d>", name, text, name,
           tutorial_, id_);
    return false;
  }
  // An integer from 0 to max: a value that does not fit its field reads as unreadable rather
  // than wrap round to another target, track or action.
  static bool ParseInt(const char* text, int& value, int max) {
    return tinyxml2::XMLUtil::ToInt(text, &value) && value >= 0 && value <= max;
  }
  bool Int(const char* name, int& value, int max) {
    const char* text = Child(name);
    if (!text) return false;
    return ParseInt(text, value, max) || Invalid(name, text);
  }
  bool Float(const char* name, float& value) {
    const char* text = Child(name);
    if (!text) return false;
    // Not-a-number and infinite values would reach delays and transforms: refused.
    return (tinyxml2::XMLUtil::ToFloat(text, &value) && std::isfinite(value)) || Invalid(name, text);
  }
  // Required child whose unreadable value reads 0 without a message.
  bool Lenient(const char* name, int& value, int max) {
    const char* text = Child(name);
    if (!text) return false;
    // ParseInt may have written a number it then refused: 70000 against a maximum of 65535 is
    // still in value here, so it has to be reset.
    if (!ParseInt(text, value, max)) value = 0;
    return true;
  }

  bool ReadText(sTutorialNode& data) {
    const char* adjustant = Child("adjustant");
    if (!adjustant) return false;
    // An empty element arrives as "" and is refused here, as is "True", because the comparison is
    // exact.
    if (std::string_view(adjustant) != "true" && std::string_view(adjustant) != "false") {
      Report(kNodeTitle, "<adjustant> is empty!!! <tutorial id=%d><node id=%d>", tutorial_, id_);
      return false;
    }
    data.adjustant = std::string_view(adjustant) == "true";
    int facial = 0;
    if (!Int("facial", facial, UINT8_MAX)) return false;
    data.facial = static_cast<uint8_t>(facial);
    // Not read through Int, so that an unreadable number and an id without a text end in the same
    // message.
    const char* textid = Child("textid");
    if (!textid) return false;
    int id = 0;
    // The full 16-bit id, and only one the deposit holds.
    if (!ParseInt(textid, id, UINT16_MAX) || !scripts_.HasString(static_cast<uint16_t>(id))) {
      return Invalid("textid", textid);
    }
    data.textid = static_cast<uint16_t>(id);
    const char* combine = Child("combine");
    if (!combine) return false;
    data.combine = StringToCombineMode(combine);
    return data.combine != eCombine_Invalid || Invalid("combine", combine);
  }

  bool ReadIndicator(sTutorialNode& data) {
    int target = 0;
    if (!Int("target", target, UINT16_MAX)) return false;
    data.target = static_cast<uint16_t>(target);
    // The && stops at the first bad child, so one node gives one message.
    return Float("x", data.x) && Float("y", data.y) && Float("rotation", data.rotation);
  }

  bool ReadScreen(sTutorialNode& data) {
    // A colour channel that is missing, empty or out of range reads 0 without a message: 300 gives
    // 0, not the 44 a bare cast would leave. The touch child below is required.
    auto optional = [&](const char* name) {
      const XMLElement* child = node_.FirstChildElement(name);
      int value = 0;
      if (!child || !child->GetText() || !ParseInt(child->GetText(), value, UINT8_MAX)) return uint8_t{0};
      return static_cast<uint8_t>(value);
    };
    data.red = optional("red");
    data.green = optional("green");
    data.blue = optional("blue");
    data.alpha = optional("alpha");
    const char* touch = Child("touch");
    if (!touch) return false;
    data.touch = StringToTouchMode(touch);
    return data.touch != eTouch_Invalid || Invalid("touch", touch);
  }

  bool ReadBattle(sTutorialNode& data) {
    int campaign = 0;
    int mission = 0;
    if (!Lenient("campaign", campaign, UINT16_MAX) || !Lenient("mission", mission, UINT16_MAX)) return false;
    data.campaign = static_cast<uint16_t>(campaign);
    data.mission = static_cast<uint16_t>(mission);
    return true;
  }

  // Only references are held. ReadNode makes and uses the reader within one expression, so the
  // element and the scripts outlive it.
  const XMLElement& node_;
  int tutorial_;
  int id_ = 0;
  const CTutorialScripts& scripts_;
};

// False without a message when there is no "node" child, so an empty tutorial is not stored. Only
// the first element is looked up by that name; the siblings after it are read as nodes whatever
// they are called.
bool ReadNode(const XMLElement& element, _sTutorial& tutorial, const CTutorialScripts& scripts) {
  const XMLElement* node = element.FirstChildElement("node");
  if (!node) return false;
  const int tutorialId = tutorial.id;
  for (; node; node = node->NextSiblingElement()) {
    sTutorialNode data;
    if (!IdAttribute(*node, "id", data.id)) {
      Report(kNodeTitle, "Cannot found attribute id");
      return false;
    }
    const int id = data.id;
    const char* type = node->Attribute("type");
    if (!type) {
      Report(kNodeTitle, "Cannot found attribute type id=%d <tutorial id=%d>", id, tutorialId);
      return false;
    }
    data.type = StringToNodeType(type);
    if (data.type == eNode_Invalid) {
      Report(kNodeTitle, "Invalid attribute - id=%d type=%s <tutorial id=%d>", id, type, tutorialId);
      return false;
    }
    if (node->QueryBoolAttribute("hasnext", &data.hasnext) != tinyxml2::XML_SUCCESS) {
      Report(kNodeTitle, "Cannot found attribute hasnext id=%d <tutorial id=%d>", id, tutorialId);
      return false;
    }
    // This only reports: Read accepts the type through its default case, and the node is stored
    // with the rest.
    if (data.type == eNode_None) {
      Report(kNodeTitle, "Invalid attribute - id=%d type=none <tutorial id=%d>", id, tutorialId);
    }
    if (!NodeReader(*node, tutorial.id, scripts).Read(data)) return false;
    // A repeated id is ignored only at this point, after its children were read, so a fault in the
    // repeat still drops the tutorial.
    tutorial.nodes.emplace(data.id, data);
  }
  return true;
}

// Stops at the first text element without text; the texts read until then stay.
void ReadString(const XMLElement& deposit, std::map<uint16_t, std::string>& texts) {
  for (const XMLElement* text = deposit.FirstChildElement("text"); text;
       text = text->NextSiblingElement()) {
    uint16_t id = 0;
    // A text without a usable id is passed over silently, while one without content ends the
    // reading. Texts after that point are then unknown, and a tutorial whose text nodes name them
    // is dropped in ReadText.
    if (!IdAttribute(*text, "id", id)) continue;
    const char* content = text->GetText();
    if (!content) {
      Report(kDepositTitle, "Text item is empty <text id=%d>", int{id});
      return;
    }
    // Copied because the correction changes the string in place and the document's own text is
    // const.
    std::string value = content;
    CMacro::XmlStringSymbolCorrect(value);
    texts.emplace(id, std::move(value));
  }
}

}  // namespace

bool CTutorialScripts::Load(const char* bytes, size_t size, const std::string& path) {
  // Done before anything can fail, so a failed load leaves nothing of the previous scripts behind.
  Clear();
  tinyxml2::XMLDocument document;
  if (!bytes || document.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
    Report(kManagerTitle, "Text item is empty <text id=%s>", path.c_str());
    return false;
  }
  const XMLElement* root = document.FirstChildElement("xml_root");
  if (!root) return false;
  if (const XMLElement* deposit = root->FirstChildElement("deposit")) ReadString(*deposit, deposit_);
  const XMLElement* scripts = root->FirstChildElement("scripts");
  if (!scripts) {
    Report(kManagerTitle, "Cannot found <scripts>");
    // The texts were read before this check, so they are removed again; the tutorials are still
    // empty from Clear.
    deposit_.clear();
    return false;
  }
  for (const XMLElement* element = scripts->FirstChildElement("tutorial"); element;
       element = element->NextSiblingElement()) {
    _sTutorial tutorial;
    if (!IdAttribute(*element, "id", tutorial.id)) {
      Report(kTutorialTitle, "Invalid attribute - id");
      continue;
    }
    if (!ReadNode(*element, tutorial, *this)) continue;
    tutorials_.emplace(tutorial.id, std::move(tutorial));
  }
  return true;
}

void CTutorialScripts::Clear() {
  deposit_.clear();
  tutorials_.clear();
}

const std::string& CTutorialScripts::GetString(uint16_t id) const {
  // Static, so that the returned reference stays valid after the call. A reference to a found text
  // lasts only until the next Load or Clear.
  static const std::string kEmpty;
  auto found = deposit_.find(id);
  return found == deposit_.end() ? kEmpty : found->second;
}

// The pointer leads into the map and must not be kept across a Load or Clear.
const _sTutorial* CTutorialScripts::Find(uint16_t tutorial) const {
  auto found = tutorials_.find(tutorial);
  return found == tutorials_.end() ? nullptr : &found->second;
}
