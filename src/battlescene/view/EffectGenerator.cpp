/*
 * Reads the effect catalogue from XML into two maps, nodes and types by id, and turns a type id
 * into an unplayed effect. Initialize seeds the random numbers, reads the file and then caches the
 * sprite sheets, whose names follow from the nodes. CreateEffect lets ChooseNode pick a node, and
 * ChooseNode may have the type's order reshuffled first. The cursor and the time of last use live
 * in the type, so one choice affects the next.
 */
#include "battlescene/view/EffectGenerator.h"

#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "battlescene/view/EffectParticle.h"
#include "battlescene/view/EffectSoundOnly.h"
#include "battlescene/view/EffectSprite.h"
#include "data/Singleton.h"
#include "engine/EngineLog.h"
#include "platform/Macro.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr const char* kCatalogue = "battle/effect/unit/generate.xml";
constexpr int kMaxRedraws = 64;  // an unlucky generator cannot hold the shuffle forever

// The sheets of the sprite nodes, in id order.
std::vector<std::string> SpriteSheets(const std::map<uint16_t, EffectNodeProperty>& nodes) {
  std::vector<std::string> sheets;
  for (const auto& [id, node] : nodes) {
    if (node.kind != EffectNodeProperty::Sprite) continue;
    char sheet[48];
    // Node 7 gives "effect_007.plist"; the largest id, 65535, makes 37 characters, which fit the
    // buffer.
    std::snprintf(sheet, sizeof sheet, "battle/effect/unit/effect_%03u.plist", static_cast<unsigned>(id));
    sheets.emplace_back(sheet);
  }
  return sheets;
}

// False drops the node: no type, an id outside 1..65535, or a sprite without frames. An unknown
// type word is kept with kind None, for which CreateEffect returns null.
bool FillNodeProperty(const tinyxml2::XMLElement* element, EffectNodeProperty& node) {
  const char* type = element->Attribute("type");
  const unsigned id = element->UnsignedAttribute("id", 0);
  if (!type || !*type || id == 0 || id > UINT16_MAX) return false;
  node.id = static_cast<uint16_t>(id);
  const char* sound = element->Attribute("sound");
  if (sound && *sound) node.sound = CMacro::GetAppicationFileFullPath(sound);
  node.frameCount = static_cast<uint16_t>(element->UnsignedAttribute("frame", 0));
  if (std::strcmp(type, "sprite") == 0) {
    node.kind = EffectNodeProperty::Sprite;
    if (node.frameCount == 0) return false;
  } else if (std::strcmp(type, "particle") == 0) {
    node.kind = EffectNodeProperty::Particle;
  } else if (std::strcmp(type, "sound") == 0) {
    node.kind = EffectNodeProperty::Sound;
  }
  node.scaleX = element->FloatAttribute("scalex", 1.0f);
  node.scaleY = element->FloatAttribute("scaley", 1.0f);
  node.frameGap = element->FloatAttribute("framegap", 0.0f);
  return true;
}

// Only the children actually listed count, up to `nodecount`: a short list draws no null ids.
bool FillTypeProperty(const tinyxml2::XMLElement* element, EffectTypeProperty& type) {
  const unsigned id = element->UnsignedAttribute("id", 0);
  if (id == 0 || id > UINT16_MAX) return false;
  type.id = static_cast<uint16_t>(id);
  const unsigned count = element->UnsignedAttribute("nodecount", 0);
  // A count of zero keeps the type with an empty list, and ChooseNode then gives null for it; a
  // positive count without any children drops the type.
  if (count == 0) return true;
  for (const tinyxml2::XMLElement* child = element->FirstChildElement();
       child && type.nodeIds.size() < count && type.nodeIds.size() < UINT16_MAX;
       child = child->NextSiblingElement())
    type.nodeIds.push_back(static_cast<uint16_t>(child->UnsignedAttribute("id", 0)));
  // The order starts as 0, 1, 2 and so on. Later changes only swap entries, so each stays a valid
  // index into the node ids.
  for (size_t i = 0; i < type.nodeIds.size(); ++i) type.order.push_back(static_cast<uint16_t>(i));
  return !type.nodeIds.empty();
}

}  // namespace

EffectClock EffectClock::Wall() {
  const auto now = [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
  };
  return {now, [now] { return static_cast<uint32_t>(now()); }};
}

bool CEffectGenerator::Initialize() {
  if (loaded_) return true;
  random_.SetRandSeed(clock_.seed());
  // A failed load leaves `loaded_` false, so the next call tries again.
  if (!LoadPropertys(CMacro::GetAppicationFileFullPath(kCatalogue))) return false;
  LoadTextureCache();
  loaded_ = true;
  return true;
}

void CEffectGenerator::LoadTextureCache() const {
  CResourceFileManager* sheets = singleton<CResourceFileManager>::InstancePtr();
  for (const std::string& sheet : SpriteSheets(nodes_))
    sheets->LoadSpriteCache(sheet.c_str(), eSheetSource::External, eSheetKeep::Kept);
}

void CEffectGenerator::ReleaseTextureCache() const {
  CResourceFileManager* sheets = singleton<CResourceFileManager>::InstancePtr();
  for (const std::string& sheet : SpriteSheets(nodes_)) sheets->UnLoadSpriteCache(sheet.c_str());
}

// Only a loaded catalogue put sheets in the cache.
void CEffectGenerator::Finalize() {
  // The sheet names are worked out from the nodes, so the release has to come before the maps are
  // cleared.
  if (loaded_) ReleaseTextureCache();
  nodes_.clear();
  types_.clear();
  loaded_ = false;
}

CEffect* CEffectGenerator::CreateEffect(engine::Node* parent, uint16_t typeId, float x, float y,
                                        int z, float sx, float sy) {
  const EffectNodeProperty* node = ChooseNode(typeId);
  if (!node) return nullptr;
  CEffect* effect = nullptr;
  switch (node->kind) {
    case EffectNodeProperty::Sprite: effect = CEffectSprite::create(*node); break;
    case EffectNodeProperty::Particle: effect = CEffectParticle::create(*node); break;
    case EffectNodeProperty::Sound: effect = CEffectSoundOnly::create(*node); break;
    default: return nullptr;
  }
  if (!effect) return nullptr;
  effect->setPosition(x, y);
  effect->setZOrder(z);
  // Replaces the scale that a sprite or particle took from the node when created, so the node's
  // scale counts once: sx 2 with a node scale of 0.5 gives 1.
  effect->setScaleX(sx * node->scaleX);
  effect->setScaleY(sy * node->scaleY);
  if (parent) parent->addChild(effect, z);
  return effect;
}

bool CEffectGenerator::LoadPropertys(const std::string& path) {
  tinyxml2::XMLDocument document;
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
    engine::engineLog("Can not load xmlfile");
    return false;
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement("xml_root");
  if (!root) {
    engine::engineLog("Can not find xml_root");
    return false;
  }
  const tinyxml2::XMLElement* body = root->FirstChildElement("body");
  const tinyxml2::XMLElement* nodeSet = body ? body->FirstChildElement("nodeset") : nullptr;
  if (!nodeSet) return false;
  for (const tinyxml2::XMLElement* e = nodeSet->FirstChildElement(); e; e = e->NextSiblingElement()) {
    EffectNodeProperty node;
    // With a duplicate id the first entry stays, as emplace does not overwrite; the same holds for
    // the types below.
    if (FillNodeProperty(e, node)) nodes_.emplace(node.id, std::move(node));
  }
  // Names are matched with their case: `nodeset` above, but `typeSet` here.
  const tinyxml2::XMLElement* typeSet = body->FirstChildElement("typeSet");
  if (!typeSet) return false;
  for (const tinyxml2::XMLElement* e = typeSet->FirstChildElement(); e; e = e->NextSiblingElement()) {
    EffectTypeProperty type;
    if (FillTypeProperty(e, type)) types_.emplace(type.id, std::move(type));
  }
  return true;
}

float CEffectGenerator::GetEffectPlayTime(uint16_t nodeId) const {
  const auto found = nodes_.find(nodeId);
  // 12 frames with a gap of 0.05 s give 0.6 s.
  return found == nodes_.end() ? 0.0f : found->second.frameCount * found->second.frameGap;
}

void CEffectGenerator::CheckNodeRandomNumber(EffectTypeProperty& type, int64_t now) {
  const size_t count = type.nodeIds.size();
  if (count <= 2) {
    type.cursor = 0;
    return;
  }
  // Each choice renews `lastUse`, so a steady stream keeps walking the same order: uses at 10, 11
  // and 12 s go on, the next at 14 s reshuffles. A clock set back also counts as a short gap, and
  // a type never used is shuffled at once.
  if (type.lastUse != 0 && now - type.lastUse <= 1) return;
  for (size_t i = 0; i < count; ++i) {
    // Each position is swapped with a different one. A draw equal to i is repeated, and if the
    // redraws run out the neighbour is taken, which for the last position wraps to 0.
    size_t j = random_.GetValue(static_cast<uint32_t>(count));
    for (int redraw = 0; j == i && redraw < kMaxRedraws; ++redraw)
      j = random_.GetValue(static_cast<uint32_t>(count));
    if (j == i) j = (i + 1) % count;
    std::swap(type.order[i], type.order[j]);
  }
  type.cursor = 0;
}

const EffectNodeProperty* CEffectGenerator::ChooseNode(uint16_t typeId) {
  const auto type = types_.find(typeId);
  if (type == types_.end()) {
    engine::engineLog("Invalid EffectType ID");
    return nullptr;
  }
  EffectTypeProperty& t = type->second;
  if (t.nodeIds.empty()) return nullptr;
  const int64_t now = clock_.nowSeconds();
  CheckNodeRandomNumber(t, now);
  // With ids 5, 7, 9 and order 2, 0, 1 the choices are 9, 5, 7 and then 9 again.
  const uint16_t nodeId = t.nodeIds[t.order[t.cursor]];
  // Moved on before the node is looked up, so in a type of three or more nodes an unknown id costs
  // its own turn and does not block the others.
  t.cursor = (t.cursor + 1) % t.nodeIds.size();
  t.lastUse = now;
  const auto node = nodes_.find(nodeId);
  if (node == nodes_.end()) {
    engine::engineLog("Invalid EffectNode ID");
    return nullptr;
  }
  return &node->second;
}
