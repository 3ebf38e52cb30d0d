/*
 * Fills a unit's view data from its folder: the name, an animation for each action state and the
 * effects that go with the states. LoadUnitViewData reads the properties file and calls
 * LoadAnimation before LoadStateTransform, because the effect delays are worked out from the frame
 * counts stored by the first. The animation nodes are built from the unit's cached sheet and, when
 * a body is given, become its hidden children.
 */
#include "battlescene/view/UnitViewData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "data/Singleton.h"
#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "platform/Macro.h"
#include "state/SettingInfoMgr.h"
#include "ui/AnimationNode.h"
#include "ui/ResourceFileManager.h"

namespace {

// The length of one action with all its repeats, shared out over the frames; standby does not use
// it for its frames.
constexpr float kActionSeconds = 0.75f;
constexpr float kStandbyFrameDelay = 0.22f;  // seconds

std::string unitFolder(uint16_t specId) {
  // The longest result, "unit/unit_65535", has 15 characters and just fits with its terminator.
  char folder[16];
  std::snprintf(folder, sizeof folder, "unit/unit_%05u", static_cast<unsigned>(specId));
  return folder;
}

// Unit "unit_00012", state "fire" and number 1 give "unit_00012_fire_01.png".
std::string frameName(const std::string& unit, const char* state, int number) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "_%02d.png", number);
  return unit + "_" + state + suffix;
}

// A missing or unreadable attribute gives 0. Values above 65535 lose their upper bits, so 65537
// becomes 1.
uint16_t unsignedAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return static_cast<uint16_t>(element->UnsignedAttribute(name, 0));
}

// A state's effect delay per frame of `delayframe`; a state without frames starts its effects
// at once rather than dividing by zero.
float secondsPerDelayFrame(uint16_t frameCount) {
  return frameCount == 0 ? 0.0f : kActionSeconds / frameCount;
}

// Only the first frame is required. Later frames not found in the cache are left out, so the
// animation may hold fewer frames than the count, while the frame delay is still worked out from
// the full count.
CAnimationNode* createAnimation(const _sUnitViewData& data, const char* stateName,
                                uint16_t frameCount) {
  engine::Sprite* first =
      singleton<CResourceFileManager>::InstancePtr()->GetSprite(frameName(data.name, stateName, 1).c_str());
  if (!first) return nullptr;
  std::vector<engine::SpriteFrame*> frames;
  const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
  for (int i = 1; i <= frameCount; ++i) {
    if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(frameName(data.name, stateName, i)))
      frames.push_back(frame);
  }
  return CAnimationNode::createWithSprite(first, frames);
}

}  // namespace

eUnitActionState StringToState(const std::string& name) {
  std::string lower(name);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The position in this table becomes the enum value, so the order must match eUnitActionState.
  static const char* const kNames[kUnitActionStateCount] = {"standby", "move", "fire", "hit",
                                                            "destroy"};
  for (int state = 0; state < kUnitActionStateCount; ++state)
    if (lower == kNames[state]) return static_cast<eUnitActionState>(state);
  return eUnitActionState_None;
}

// Shares the action time over all frames of all repeats: 5 frames played twice give 0.75 / 10 =
// 0.075 s. A repeat below 1 counts as one play, and standby has its own fixed pace whatever its
// frame count.
float UnitFrameDelay(eUnitActionState state, int32_t repeat, uint16_t frameCount) {
  if (frameCount == 0) return 0.0f;
  if (state == eUnitActionState_Standby) return kStandbyFrameDelay;
  const int32_t plays = repeat < 1 ? 1 : repeat;
  return kActionSeconds / (static_cast<float>(plays) * frameCount);
}

bool LoadAnimation(const tinyxml2::XMLElement* element, _sUnitViewData& data, uint16_t specId,
                   engine::Node* body) {
  if (!element) return false;
  // States the file does not list end up with no node and a frame count of 0, which
  // LoadStateTransform relies on.
  data.animation.fill(_sUnitAnimation{});

  const std::string sheet = unitFolder(specId) + "/unit_animation.plist";
  // The sheet has to be cached before the loop, which looks up its frames by name.
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      sheet.c_str(), eSheetSource::External, eSheetKeep::Kept);
  if (body)
    body->setContentSize(engine::Size(element->FloatAttribute("width", 0.0f),
                                      element->FloatAttribute("height", 0.0f)));
  const bool halfSizeArt =
      singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex == 1;

  for (const tinyxml2::XMLElement* entry = element->FirstChildElement(); entry;
       entry = entry->NextSiblingElement()) {
    const char* stateName = entry->Attribute("name");
    if (!stateName) stateName = "";
    const eUnitActionState state = StringToState(stateName);
    if (state == eUnitActionState_None) continue;
    const uint16_t frameCount = unsignedAttribute(entry, "frame");
    const int32_t repeat = entry->IntAttribute("repeat", 0);

    CAnimationNode* node = nullptr;
    if (frameCount > 0) {
      // The frame name uses the state as spelled in the file, although StringToState ignores case.
      // An entry without its first frame is skipped whole and leaves the state as it was; a failed
      // creation below still stores the counts, with a null node.
      if (!engine::SpriteFrameCache::instance().getSpriteFrameByName(
              frameName(data.name, stateName, 1))) {
        engine::engineLog("[%s] Invalid Action State - %s ", data.name.c_str(), stateName);
        continue;
      }
      node = createAnimation(data, stateName, frameCount);
      if (!node) {
        engine::engineLog("[%s] Cannot create Animation %s", data.name.c_str(), stateName);
      } else {
        node->setVisible(false);
        // The tag is the state's number, so a node can be matched to its state among the body's
        // children.
        node->setTag(state);
        node->setPosition(entry->FloatAttribute("x", 0.0f), entry->FloatAttribute("y", 0.0f));
        node->setAnchorPoint(engine::Vec2(entry->FloatAttribute("anchorx", 0.0f),
                                          entry->FloatAttribute("anchory", 0.0f)));
        node->setZOrder(0);
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
        if (halfSizeArt) node->setScale(2.0f);
      }
    }
    _sUnitAnimation& animation = data.animation[state];
    // A node of an earlier entry of the same state leaves the body with its entry.
    if (animation.node && body) body->removeChild(animation.node, true);
    animation.frameCount = frameCount;
    animation.frameDelay = UnitFrameDelay(state, repeat, frameCount);
    animation.repeat = repeat;
    animation.remaining = 0;
    animation.node = node;
    if (node && body) body->addChild(node);
  }
  return true;
}

bool LoadStateTransform(const tinyxml2::XMLElement* element, _sUnitViewData& data) {
  // Only a missing element fails; one without states or effects succeeds and adds nothing.
  if (!element) return false;
  for (const tinyxml2::XMLElement* stateElement = element->FirstChildElement("state");
       stateElement; stateElement = stateElement->NextSiblingElement("state")) {
    const char* name = stateElement->Attribute("name");
    const eUnitActionState state = StringToState(name ? name : "");
    if (state == eUnitActionState_None) continue;
    const float perFrame = secondsPerDelayFrame(data.animation[state].frameCount);
    for (const tinyxml2::XMLElement* effect = stateElement->FirstChildElement("effect"); effect;
         effect = effect->NextSiblingElement("effect")) {
      TransformArgs args;
      args.position = engine::Vec2(effect->FloatAttribute("x", 0.0f), effect->FloatAttribute("y", 0.0f));
      // A missing scale reads as 0 here, not as 1 like in the effect catalogue, so the file has to
      // give both.
      args.scale = engine::Vec2(effect->FloatAttribute("scalex", 0.0f),
                                effect->FloatAttribute("scaley", 0.0f));
      args.degree = effect->FloatAttribute("degree", 0.0f);
      // The file has to spell the attribute this way for it to be read.
      args.zOrder = effect->FloatAttribute("zoder", 0.0f);
      // In a state of 15 frames one frame lasts 0.75 / 15 = 0.05 s, so a `delayframe` of 4 waits
      // 0.2 s. The state's repeats do not shorten this.
      args.delay = effect->FloatAttribute("delayframe", 0.0f) * perFrame;
      args.used = effect->BoolAttribute("used", false);
      args.index = unsignedAttribute(effect, "index");
      args.effectTypeId = unsignedAttribute(effect, "typeid");
      // Effects keep their file order, and a second element for the same state adds to the first.
      data.transforms[state].push_back(args);
    }
  }
  return true;
}

bool LoadUnitViewData(_sUnitViewData& data, uint16_t specId, engine::Node* body) {
  char name[16];
  std::snprintf(name, sizeof name, "unit_%05u", static_cast<unsigned>(specId));
  // Set first, since LoadAnimation builds the frame names from it.
  data.name = name;

  const std::string path = unitFolder(specId) + "/properties.xml";
  long length = 0;
  const std::unique_ptr<uint8_t[]> bytes = CMacro::ReadFile(path, length);
  if (!bytes) {
    engine::engineLog("Can not find file - %s", path.c_str());
    return false;
  }
  tinyxml2::XMLDocument document;
  // The length is passed on, so the bytes need no terminator. A parse error leaves the document
  // empty and shows up as the missing root below.
  document.Parse(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(length));
  const tinyxml2::XMLElement* root = document.FirstChildElement("xml_root");
  if (!root) {
    engine::engineLog("Can not find xml_root");
    return false;
  }
  const tinyxml2::XMLElement* properties = root->FirstChildElement("properties");
  if (!properties) {
    engine::engineLog("Can not find properties");
    return false;
  }
  if (!LoadAnimation(properties->FirstChildElement("animation"), data, specId, body)) {
    engine::engineLog("Can not find animation");
    return false;
  }
  // A failure here comes after the animations were stored and added to the body, and they stay
  // there.
  if (!LoadStateTransform(properties->FirstChildElement("statetransform"), data)) {
    engine::engineLog("Can not find effectnode");
    return false;
  }
  return true;
}
