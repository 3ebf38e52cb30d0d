/*
 * Builds one hidden child node for each hit result, then shows the requested one with a short run
 * of scale, shake and fade actions. init assembles these variants from a table whose row number is
 * the kind. OnDamage hides them all, writes the amount and hands over to SelectPopUpAction, whose
 * actions finish in onActionEnd, where the pop-up leaves its parent. If there is nothing to
 * animate, RemoveAtNextFrame leads to the same exit.
 */
#include "battlescene/view/DamagePopUp.h"

#include <cstdio>

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/Color.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "platform/Macro.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr int kBackTag = 1000;
constexpr int kImageTag = 1001;
constexpr int kNumberTag = 1002;
constexpr const char* kSheet = "ui/image/battle/ui/main.plist";
constexpr const char* kNumberFont = "ui/image/common/font/number/image_common_font_number_dmg_nor.png";
constexpr unsigned kGlyphWidth = 24, kGlyphHeight = 36;  // pixels

// One variant's children: the back plate, the word image and the number's tint.
struct Variant {
  bool back;
  const char* image;  // null: none
  bool number;
  engine::Color3B colour;
};

constexpr engine::Color3B kGreen{0, 255, 0}, kRed{255, 0, 0};
// Indexed by kind, so the order of the rows is part of the contract with the callers of OnDamage.
// A row left out at the end would be zero-filled and show nothing.
const Variant kVariants[CDamagePopUp::kVariantCount] = {
    {false, "image_battle_ui_main_damage_popup_miss.png", false, {}},
    {false, nullptr, true, kGreen},
    {false, nullptr, true, kRed},
    {true, "image_battle_ui_main_damage_popup_critical.png", true, kGreen},
    {true, "image_battle_ui_main_damage_popup_critical.png", true, {255, 181, 51}},
    {true, "image_battle_ui_main_damage_popup_block.png", true, {255, 190, 16}},
    {false, "image_battle_ui_main_damage_popup_defence.png", true, kRed},
    {false, "image_battle_ui_main_damage_popup_ricochet.png", false, {}},
};

// Tries the cache first and loads the sheet only on a miss. The result is still null if the sheet
// lacks the frame, so callers check it.
engine::Sprite* sheetSprite(const char* frame) {
  CResourceFileManager* cache = singleton<CResourceFileManager>::InstancePtr();
  engine::Sprite* sprite = cache->GetSprite(frame);
  if (!sprite) {
    cache->LoadSpriteCache(kSheet, eSheetSource::External, eSheetKeep::Kept);
    sprite = cache->GetSprite(frame);
  }
  return sprite;
}

}  // namespace

CDamagePopUp* CDamagePopUp::create() {
  auto* popUp = new CDamagePopUp;
  return engine::finishCreate(popUp, popUp->init());
}

bool CDamagePopUp::init() {
  if (!engine::Node::init()) return false;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  const std::string font = CMacro::GetAppicationFileFullPath(kNumberFont);
  for (int kind = 0; kind < kVariantCount; ++kind) {
    const Variant& spec = kVariants[kind];
    engine::Node* variant = engine::Node::create();
    variant->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    variant->setCascadeOpacityEnabled(true);
    variant->setVisible(false);
    if (spec.back) {
      if (engine::Sprite* back = sheetSprite("image_battle_ui_main_damage_popup_back.png")) {
        back->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        back->setPosition(variant->getContentSize().width * 0.5f,
                          variant->getContentSize().height * 0.65f);
        variant->addChild(back, 0, kBackTag);
      }
    }
    if (spec.image) {
      if (engine::Sprite* image = sheetSprite(spec.image)) variant->addChild(image, 0, kImageTag);
    }
    if (spec.number) {
      // The glyph strip starts at '.', character 46, so '0' (48) is the third cell and '5' (53)
      // the eighth. A minus sign (45) lies before the start, so amounts should not be negative.
      if (engine::LabelAtlas* number = engine::LabelAtlas::create("0", font, kGlyphWidth, kGlyphHeight, '.')) {
        number->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        number->setColor(spec.colour);
        variant->addChild(number, 0, kNumberTag);
      }
    }
    addChild(variant);
    variants_[kind] = variant;
  }
  return true;
}

// The range check for kind that OnDamage and SelectPopUpAction both rely on: -1 or 8 gives null.
engine::Node* CDamagePopUp::GetVariant(int kind) const {
  return kind >= 0 && kind < kVariantCount ? variants_[kind] : nullptr;
}

void CDamagePopUp::OnDamage(int amount, int kind) {
  for (engine::Node* variant : variants_) {
    variant->setVisible(false);
    variant->stopAllActions();
  }
  engine::Node* variant = GetVariant(kind);
  if (!variant) {
    RemoveAtNextFrame();
    return;
  }
  // These kinds have both a word and a number, so the word moves up 20 to leave the number room.
  if (kind >= 3 && kind <= 6) {
    if (engine::Node* back = variant->getChildByTag(kBackTag)) back->setScale(0.4f);
    if (engine::Node* image = variant->getChildByTag(kImageTag)) image->setPosition(0, 20);
  }
  if (auto* number = dynamic_cast<engine::LabelAtlas*>(variant->getChildByTag(kNumberTag))) {
    // Enough for any 32-bit int: "-2147483648" takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", amount);
    number->setString(text);
  }
  SelectPopUpAction(kind);
}

void CDamagePopUp::SelectPopUpAction(int kind) {
  engine::Node* variant = GetVariant(kind);
  if (!variant) return;
  variant->setVisible(true);
  variant->setPosition(0, 50);
  // Multiplies with the children's own scale. The number shrinks from 3 to 3 × 0.33, about natural
  // size, while plate and word settle at 3 × 0.5 = 1.5.
  variant->setScale(3.0f);
  const float f = s_SpeedFactor;
  const auto end = [this] { onActionEnd(); };
  using namespace engine;
  bool running = false;
  if (Node* number = variant->getChildByTag(kNumberTag)) {
    running = true;
    const float shake = 0.07f / f;
    // Takes 0.2 + 4 × 0.07 + 0.15 + 0.3 = 0.93 s at factor 1, against 1.0 s for plate and word.
    // The first part to finish removes the whole pop-up, so a number sets the length.
    number->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.2f / f, 0.33f), FadeIn::create(0.2f / f)}),
         MoveTo::create(shake, Vec2(0, 1.5f)), MoveTo::create(shake, Vec2(0, -2.5f)),
         MoveTo::create(shake, Vec2(0, 1.0f)), MoveTo::create(shake, Vec2(0, -0.5f)),
         DelayTime::create(0.15f / f),
         Spawn::create({FadeOut::create(0.3f / f), MoveTo::create(0.3f / f, Vec2(0, 20))}),
         CallFunc::create(end)}));
  }
  for (int tag : {kBackTag, kImageTag}) {
    if (Node* part = variant->getChildByTag(tag)) {
      running = true;
      part->runAction(Sequence::create({ScaleTo::create(0.2f / f, 0.5f), DelayTime::create(0.5f / f),
                                        FadeOut::create(0.3f / f), CallFunc::create(end)}));
    }
  }
  // Only the end of an action removes the pop-up, so without this an empty one would stay in its
  // parent.
  if (!running) RemoveAtNextFrame();
}

void CDamagePopUp::RemoveAtNextFrame() {
  // As an action, so that it also happens when the caller adds the pop-up after OnDamage.
  runAction(engine::CallFunc::create([this] { onActionEnd(); }));
}

void CDamagePopUp::onActionEnd() {
  if (!getParent()) return;
  // The caller may be one of this pop-up's own actions: keep it alive to the end of the frame.
  retain();
  autorelease();
  // The true also stops the actions of the pop-up and its children, so the remaining parts do not
  // call back later.
  removeFromParent(true);
}

void CDamagePopUp::SetSpeedFactor(float factor) {
  // The factor is a divisor and must stay above 0; written this way, the comparison rejects
  // not-a-number too. Runs already started keep their durations.
  if (factor > 0.0f) s_SpeedFactor = factor;
}
