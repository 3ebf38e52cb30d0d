/*
 * Starts the battle's cut scenes by pairing the timelines from CutSceneTables with sprites and
 * running them as engine actions. A builder checks its inputs, asks play() for speed, quality and
 * centre, and has CutScenePlayer turn the steps into an action. The themed scenes and the turn
 * banner go through runScene, which creates all sprites before it starts any. The title and the
 * unit card's holder carry a callback in CutScenePlay::onCall, run by the last step of their
 * timeline. Frames are found by name, so their sheet has to be loaded first.
 */
#include "battlescene/cutscene/CutSceneNodeGenerator.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "battlescene/cutscene/CutScenePlayer.h"
#include "battlescene/cutscene/CutSceneTables.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Action.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "state/SettingInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/UIGenerator.h"

namespace {

constexpr float kDefaultPlaySpeed = 1.4f;
constexpr int kTitleTag = 1100;
constexpr int kTitleZ = 2;
// Same number as kTitleTag but another child: GenerateCutScene looks for it on the root and never
// creates it.
constexpr int kFlashTag = 1100;
constexpr int kCardTag = 1102;

const CSettingInfoMgr::SystemSettings& settings() {
  return singleton<CSettingInfoMgr>::InstancePtr()->settings;
}

void loadSheet(const std::string& name) {
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      name.c_str(), eSheetSource::External, eSheetKeep::Temporary);
}

// Type 1 and index 3 in the sheet format give battle/bccutscene/0103.plist. A name beyond 95
// characters would be cut off.
std::string cutSceneName(const char* format, uint8_t type, uint8_t index) {
  char name[96];
  std::snprintf(name, sizeof name, format, type, index);
  return name;
}

void loadCutSceneSheet(uint8_t type, uint8_t index) {
  loadSheet(cutSceneName("battle/bccutscene/%02d%02d.plist", type, index));
}

// A sprite of the frame anchored at its centre, placed at (x, y) percent of the node; null when
// the frame is missing.
engine::Sprite* centredSprite(engine::Node* node, int tag, float x, float y,
                              const std::string& frame) {
  return CUIGenerator::CreateSprite(node, tag, x, y, 0, 0, 50, 50, frame.c_str());
}

// The callback as a `Call` step runs it: on the sender, with the target held until then.
std::function<void(engine::Node*)> callback(engine::Ref* target, engine::MenuHandler selector) {
  // The lambda's copy keeps its own reference, so the target lives as long as an action holds the
  // callback.
  engine::RefPtr<engine::Ref> held(target);
  return [held, selector](engine::Node* sender) {
    engine::callMenuHandler(held.get(), selector, sender);
  };
}

// Creates every sprite of the scene on the node, then starts their timelines; stops at the
// first missing frame, leaving the sprites before it without actions.
bool runScene(engine::Node* node, const CutScene& scene, const std::string& framePrefix,
              const std::string& frameSuffix, const CutScenePlay& play) {
  std::vector<engine::Node*> sprites;
  sprites.reserve(scene.size());
  for (const CutSprite& entry : scene) {
    engine::Sprite* sprite =
        centredSprite(node, entry.tag, 50, 50, framePrefix + entry.image + frameSuffix);
    if (!sprite) return false;
    PlaceCutSprite(sprite, entry.start, play);
    node->addChild(sprite, entry.z, entry.tag);
    sprites.push_back(sprite);
  }
  // One sprite was pushed per entry, so index i means the same sprite in both lists.
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (engine::FiniteTimeAction* action = BuildCutAction(scene[i].steps, play)) {
      sprites[i]->runAction(action);
    }
  }
  return true;
}

}  // namespace

// Infinity falls back too: dividing by it would make the durations 0.
float CutScenePlaySpeed(float setting) {
  return std::isfinite(setting) && setting > 0 ? setting : kDefaultPlaySpeed;
}

CCutSceneNodeGenerator* CCutSceneNodeGenerator::create() {
  auto* generator = new CCutSceneNodeGenerator;
  return engine::finishCreate(generator, generator->init());
}

CCutSceneNodeGenerator::CCutSceneNodeGenerator()
    : quality_(settings().graphicQualityIndex == 1 ? 0.5f : 1.0f) {}

// A 1280 × 720 node gives the centre (640, 360). onCall stays empty here; builders that need a
// callback set it on the result.
CutScenePlay CCutSceneNodeGenerator::play(engine::Node* node, float quality) const {
  CutScenePlay out;
  out.speed = CutScenePlaySpeed(settings().playSpeed);
  out.quality = quality;
  const engine::Size size = node->getContentSize();
  out.centre = engine::Vec2(size.width / 2, size.height / 2);
  return out;
}

bool CCutSceneNodeGenerator::Generate(engine::Node* node, uint8_t type, uint8_t index) {
  // Testing the pair first keeps an unknown scene from loading a sheet.
  if (!node || !FindCutScene(type, index)) return false;
  loadCutSceneSheet(type, index);
  return run(node, type, index);
}

// Unlike Generate, this and the next two load no sheet, so the scene's frames must already be in
// the cache.
bool CCutSceneNodeGenerator::GenerateAttack(engine::Node* node, uint8_t index) {
  return run(node, 0, index);
}
bool CCutSceneNodeGenerator::GenerateDefence(engine::Node* node, uint8_t index) {
  return run(node, 1, index);
}
bool CCutSceneNodeGenerator::GenerateSupport(engine::Node* node, uint8_t index) {
  return run(node, 2, index);
}

bool CCutSceneNodeGenerator::run(engine::Node* node, uint8_t type, uint8_t index) {
  const CutScene* scene = FindCutScene(type, index);
  if (!node || !scene) return false;
  // For type 0 and index 2 the entry "bg" becomes image_battle_bccutscene_0002_bg.png.
  return runScene(node, *scene, cutSceneName("image_battle_bccutscene_%02d%02d_", type, index),
                  ".png", play(node, quality_));
}

bool CCutSceneNodeGenerator::GenerateTitle(engine::Node* node, uint8_t type, uint8_t index,
                                           engine::Ref* target, engine::MenuHandler selector) {
  if (!node || !target || !selector) return false;
  loadCutSceneSheet(type, index);
  engine::Sprite* title =
      centredSprite(node, kTitleTag, 50, 100,
                    cutSceneName("image_battle_bccutscene_%02d%02d_title.png", type, index));
  if (!title) return false;
  node->addChild(title, kTitleZ, kTitleTag);
  // The sprite's centre was put on the node's top edge; moving it down by half its height makes
  // the two edges meet once the scale is back at 1. With a node 720 high and a title of 100, y
  // goes from 720 to 670.
  title->setPositionY(title->getPosition().y - title->getContentSize().height / 2);
  title->setScale(2);
  title->setOpacity(0);
  CutScenePlay timing = play(node, quality_);
  timing.onCall = callback(target, selector);
  title->runAction(BuildCutAction(TitleBannerSteps(), timing));
  return true;
}

bool CCutSceneNodeGenerator::GenerateTurnEffect(engine::Node* node, uint8_t side) {
  if (!node || side > 1) return false;
  loadSheet("ui/image/battle/ui/main.plist");
  // Offsets of the banner are in the full-size layer's pixels at every quality.
  const CutScenePlay timing = play(node, 1.0f);
  const bool enemy = side == 1;
  // The result is dropped because this method returns false either way.
  runScene(node, TurnBannerPieces(enemy), "image_battle_ui_main_turn_",
           enemy ? "_enemy.png" : "_player.png", timing);
  return false;
}

bool CCutSceneNodeGenerator::GenerateCutScene(engine::Node* root, engine::Node* holder,
                                              const _sUnit_Spec_Data& unit, engine::Ref* target,
                                              engine::MenuHandler selector) {
  if (!root || !holder) return false;
  char name[64];
  std::snprintf(name, sizeof name, "unit/unit_%05d/unit_card_l.plist", unit.id);
  loadSheet(name);
  std::snprintf(name, sizeof name, "unit_%05d_l.png", unit.id);
  if (engine::Sprite* card = centredSprite(holder, kCardTag, 40, 55, name)) {
    // quality_ is set to exactly 0.5f or 1.0f, so comparing with == holds.
    if (quality_ == 0.5f) card->setScale(2);
    holder->addChild(card);
  }

  // The holder's slide carries the callback, so it comes whatever the root holds.
  CutScenePlay timing = play(holder, 1.0f);
  // Without both, onCall stays empty and the `Call` step does nothing.
  if (target && selector) timing.onCall = callback(target, selector);
  // The holder moves right by its own width, waits and moves back; quality 1 keeps the distance
  // whole. At speed 1.4 the steps of 0.2, 1 and 0.2 s end after 1 s, when the callback runs.
  const float width = holder->getContentSize().width;
  holder->runAction(BuildCutAction(
      {cut::moveBy(width, 0, 0.2f), cut::wait(1), cut::moveBy(-width, 0, 0.2f), cut::call()},
      timing));

  engine::Node* flash = root->getChildByTag(kFlashTag);
  if (!flash) return false;
  flash->setScale(2);
  flash->setOpacity(0);
  flash->runAction(BuildCutAction(UnitFlashSteps(), play(root, 1.0f)));
  return true;
}
