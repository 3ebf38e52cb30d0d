// The unit's gauges, plates and buff row.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleUnitRevision.h"
#include "battlescene/view/BattleUnit.h"
#include "battlescene/view/GaugePercent.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionMove.h"
#include "engine/ActionTransform.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "ui/GaugeBar.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"

namespace {

// Tag under which setUnitUI finds the name plate in the overlay. InitUI has to create the plate
// with this same tag, or the switch finds nothing and leaves the plate as it is.
constexpr int kNamePlateTag = 1000;
constexpr int kInfoPlateTag = 2000;
constexpr int kBuffHidden = 3;  // also makes the body semi-transparent
constexpr int kBuffHide = 4;
constexpr int kBuffHeal = 6;
// A threshold that happens to share the number 7 with kBuffHunt. AttachBuff lets sprites of ids
// from 7 up start high and move down 100 points, while lower ids rise, so a new id has to be
// numbered on the right side of it.
constexpr int kFirstDebuff = 7;  // debuffs fall
constexpr int kBuffHunt = 7;
constexpr int kBuffBurn = 8;
// These tags share the overlay with the large buff icon, which uses the buff id itself as its tag.
// Buff ids therefore have to stay clear of 101, 102, 200 to 205 and the two plate tags, or a
// lookup by tag could hit the wrong child.
constexpr int kLargeSpriteTag = 101;
constexpr int kSmallSpriteTag = 102;
constexpr int kAnimationTag = 200;  // 200 to 205

// A sheet frame by a pattern with one number; null when the frame is missing.
engine::Sprite* BuffSprite(const char* pattern, int number) {
  // Holds 63 characters and the terminator; snprintf cuts a longer name, which then matches no
  // frame, so keep new patterns short.
  char name[64];
  std::snprintf(name, sizeof name, pattern, number);
  return engine::Sprite::createWithSpriteFrameName(name);
}

// The sprites of one buff animation, removed together when the last ends.
using SpriteSet = std::vector<engine::RefPtr<engine::Sprite>>;
// Returns the closing action of a buff animation. The action holds the set, the set holds the
// sprites and one of those sprites holds the action, so moving the set out breaks that ring. The
// local copy also keeps every sprite alive until the loop is through, including the one whose
// action is running. Removal goes by these references and not by tag, because each run reuses the
// tags from 200 on.
engine::CallFunc* RemoveAll(std::shared_ptr<SpriteSet> sprites) {
  return engine::CallFunc::create([sprites] {
    const SpriteSet own = std::move(*sprites);
    for (const auto& sprite : own) sprite->removeFromParent();
  });
}

// InitUI loads these before it makes the first sprite, since frames are looked up by name in the
// cache. They are loaded as kept because AddBuffIcon, AttachBuff and RunBuffAnimation fetch their
// frames much later without loading a sheet themselves.
const char* const kSheets[] = {"ui/image/common/gauge/gauge.plist",
                               "ui/image/common/icon/icon.plist",
                               "ui/image/battle/ui/main.plist",
                               "ui/image/common/flag/normal.plist",
                               "battle/effect/buff/buff.plist"};

// Percent of the overlay (200 × 200) as points.
engine::Vec2 At(const engine::Node& overlay, float xPercent, float yPercent) {
  // Works for any sized node, not just the overlay: the plates and their backgrounds pass
  // themselves. On a 200 × 200 node, 23 and 2.5 percent give the point (46, 5).
  const engine::Size& size = overlay.getContentSize();
  return engine::Vec2(size.width * xPercent / 100, size.height * yPercent / 100);
}

// Both gauges sit at 50 %, 14 %; only the durability gauge animates to a new value.
CGaugeBar* MakeGauge(engine::Node& overlay, const char* base, bool animated) {
  CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(&overlay, 0, 50, 14, 0, 0, 50, 0, base, animated);
  if (gauge == nullptr) return nullptr;
  // Cascading passes the gauge's own colour and opacity on to its children, so a tint or fade
  // covers the whole gauge.
  gauge->setCascadeColorEnabled(true);
  gauge->setCascadeOpacityEnabled(true);
  overlay.addChild(gauge);
  return gauge;
}

// The plate has the overlay's size and is centred on it, so percentages mean the same place on
// both. The two plates lie on top of each other, which is why setUnitUI shows at most one of them.
engine::Node* MakePlate(engine::Node& overlay, int tag) {
  engine::Node* plate = engine::Node::create();
  plate->setContentSize(overlay.getContentSize());
  plate->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  plate->setPosition(At(overlay, 50, 50));
  plate->setCascadeOpacityEnabled(true);
  overlay.addChild(plate, 0, tag);
  return plate;
}

// A sheet frame at percent of `parent`, optionally sized; nothing when the frame is missing.
engine::Node* AddImage(engine::Node& parent, const std::string& name, float x, float y,
                       const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f),
                       const engine::Size& size = engine::Size()) {
  engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(name);
  if (image == nullptr) return nullptr;
  image->setAnchorPoint(anchor);
  image->setPosition(At(parent, x, y));
  // The default size has width 0 and keeps the frame's natural size. Otherwise each axis is scaled
  // on its own, so proportions may change: a frame 172 points wide asked to be 86 wide gets an x
  // scale of 0.5. The check on the image's width avoids a division by zero.
  if (size.width > 0 && image->getContentSize().width > 0) {
    image->setScaleX(size.width / image->getContentSize().width);
    image->setScaleY(size.height / image->getContentSize().height);
  }
  parent.addChild(image);
  return image;
}

// The pattern must take exactly one int. With "%02d" a nation of 3 becomes "03", so single digits
// need a leading zero in the sheet's frame names.
std::string Numbered(const char* pattern, int number) {
  char name[96];
  std::snprintf(name, sizeof name, pattern, number);
  return name;
}

// Labels are centred vertically in the parent; only x is chosen, in percent. The label is returned
// so that the caller can change its anchor, as the name plate does to align its text to the left.
engine::LabelTTF* AddLabel(engine::Node& parent, const std::string& text, float size, float x,
                           const engine::Color3B& colour) {
  engine::LabelTTF* label = engine::LabelTTF::create(text, "", size);
  label->setColor(colour);
  label->setPosition(At(parent, x, 50));
  parent.addChild(label);
  return label;
}

}  // namespace

// Call it once per unit, after the layers exist. A second call would add another set of plates
// under the same tags and replace the gauge and menu pointers while the earlier nodes stay in the
// overlay. Missing art only leaves out the piece concerned; the result is false solely when there
// is no overlay.
bool CBattleUnit::InitUI(int plateMode, bool targetFlag) {
  if (overlay_ == nullptr) return false;
  CResourceFileManager* sheets = singleton<CResourceFileManager>::InstancePtr();
  for (const char* sheet : kSheets)
    sheets->LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Kept);
  if (targetFlag) {
    if (engine::Sprite* flag =
            engine::Sprite::createWithSpriteFrameName("image_battle_ui_main_unit_target.png")) {
      flag->setAnchorPoint(engine::Vec2(0.5f, 0.43f));
      // The flag goes into the main layer, not onto a plate, so setUnitUI does not hide it.
      flag->setPosition(At(*main_, 50, 50));
      main_->addChild(flag);
    }
  }
  const int grade = spec_ != nullptr ? spec_->grade : 0;
  engine::Node* name = MakePlate(*overlay_, kNamePlateTag);
  // Grade and name are children of the background and placed in percent of its size, so a missing
  // background frame drops them as well.
  if (engine::Node* back = AddImage(*name, "image_battle_ui_main_unit_info_name_bg.png", 50, 20,
                                    engine::Vec2(0.5f, 0))) {
    AddImage(*back, Numbered("image_common_icon_icon_grade_small_%d.png", grade), 0, 50,
             engine::Vec2(0, 0.5f));
    // The lookup may yield null, and a std::string must not be built from a null pointer, hence
    // the fallback to an empty text below.
    const char* subName = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSubName(
        spec_ != nullptr ? spec_->id : 0);
    AddLabel(*back, subName != nullptr ? subName : "", 22, 27, engine::Color3B{255, 255, 255})
        ->setAnchorPoint(engine::Vec2(0, 0.5f));
  }
  engine::Node* info = MakePlate(*overlay_, kInfoPlateTag);
  // A limit raise of 0 has no badge. The badge hangs on the plate itself, so it does not depend on
  // the background frame.
  if (limitRaise_ != 0)
    AddImage(*info, Numbered("image_common_icon_icon_limitraise_%d.png", limitRaise_), 50, 38.6f,
             engine::Vec2(0.5f, 0.5f), engine::Size(86, 18.34f));
  if (engine::Node* back = AddImage(*info, "image_battle_ui_main_unit_info_bg.png", 50, 27)) {
    AddImage(*back, Numbered("image_common_flag_normal_%02d.png", spec_ ? spec_->nation : 0), 0, 50,
             engine::Vec2(0, 0.5f), engine::Size(36, 24));
    AddImage(*back, Numbered("image_common_icon_icon_grade_%d.png", grade), 29.3f, 50,
             engine::Vec2(0.5f, 0.5f), engine::Size(34, 26));
    AddLabel(*back, std::to_string(level_), 20, 59, engine::Color3B{255, 195, 33});
    // The right end of the plate depends on the mode: 0 prints the supply cost, 1 and 2 put a
    // status picture there, and any other mode leaves it empty.
    if (plateMode == 0)
      AddLabel(*back, std::to_string(spec_ ? spec_->supplyCost : 0), 20, 90,
               engine::Color3B{150, 255, 0});
    else if (plateMode == 1 || plateMode == 2)
      AddImage(*back,
               plateMode == 1 ? "image_battle_ui_main_unit_info_status_ai.png"
                              : "image_battle_ui_main_unit_info_status_friend.png",
               99, 50, engine::Vec2(1, 0.5f));
  }
  // Order matters: both gauges share one position and z order, so the durability gauge, added
  // second, is drawn over the damage gauge. When a preview shortens the upper one, the strip of
  // the lower one that comes into view is the expected loss.
  dmgGauge_ = MakeGauge(*overlay_, "image_common_gauge_gauge_battle_unit_hp_dmg", false);
  hpGauge_ = MakeGauge(*overlay_, "image_common_gauge_gauge_battle_unit_hp", true);
  // Fills the new gauges from the current durability, which may have been set before they existed.
  ShowDurability();
  buffMenu_ = CCScrollMenu::create();
  buffMenu_->setPosition(At(*overlay_, 23, 2.5f));
  buffMenu_->setViewSize(engine::Size(105, 20));
  buffMenu_->setAlign(eItemAllign_Horizontal, 1, 1, 2);
  overlay_->addChild(buffMenu_);
  // New plates are visible by default, so both are switched off until a caller asks for one.
  setUnitUI(0);
  return true;
}

// Also runs before InitUI: the percentage is updated and the null gauges are skipped. Clearing the
// preview flag here means that a change of durability ends a preview, after which
// SetPreviewDamage(nullptr) has nothing left to undo.
void CBattleUnit::ShowDurability(bool move) {
  gaugePercent_ = GaugePercent(durability_, maxDurability_);
  previewShown_ = false;
  for (CGaugeBar* gauge : {dmgGauge_, hpGauge_}) {
    if (gauge == nullptr) continue;
    if (move) {
      gauge->setCurrent(static_cast<float>(gaugePercent_));
    } else {
      // A move still in progress would go on changing the gauge after the new value is set, so it
      // is stopped first.
      gauge->stopAllActions();
      gauge->initGauage(static_cast<float>(gaugePercent_));
    }
  }
}

void CBattleUnit::setUnitUI(int state) {
  if (state < 0 || state > 2 || overlay_ == nullptr) return;
  if (engine::Node* plate = overlay_->getChildByTag(kNamePlateTag)) plate->setVisible(state == 1);
  if (engine::Node* plate = overlay_->getChildByTag(kInfoPlateTag)) plate->setVisible(state == 2);
}

void CBattleUnit::SetPreviewDamage(const CBattleUnitRevision* attacker) {
  if (hpGauge_ == nullptr) return;
  if (attacker == nullptr) {
    // Returning early protects a running gauge movement: ShowDurability() would stop it and jump
    // to the end value, although no preview had to be taken back.
    if (!previewShown_) return;
    ShowDurability();
    return;
  }
  // The target's unit type selects the entry of the attacker's damage table. A missing spec or a
  // type outside the table falls back to entry 0, which keeps the index in range.
  const uint8_t kind = spec_ != nullptr ? spec_->unitType : 0;
  const _sDamageRange& damage = attacker->Current().Damage[kind < kUnitTypeCount ? kind : 0];
  SetPreviewDamageRange(damage.Min, damage.Max);
}

void CBattleUnit::SetPreviewDamageRange(uint32_t minimum, uint32_t maximum) {
  if (hpGauge_ == nullptr) return;
  hpGauge_->stopAllActions();
  // Only the gauge changes. durability_ and gaugePercent_ keep their real values, and
  // ShowDurability restores the display from them.
  hpGauge_->initGauage(
      static_cast<float>(PreviewPercent(durability_, maxDurability_, minimum, maximum)));
  previewShown_ = true;
}

void CBattleUnit::AddBuffIcon(int buffId) {
  if (buffMenu_ == nullptr) return;
  // The buff id is the item's tag, so each id has at most one icon in the row. The old one goes
  // first; if the small frame is missing, the row then ends up without an icon for that id.
  if (engine::Node* old = buffMenu_->getChildByTag(buffId)) buffMenu_->removeChild(old);
  char name[64];
  std::snprintf(name, sizeof name, "battle_effect_buff_icon_small_%02d.png", buffId);
  engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(name);
  if (icon == nullptr) return;
  engine::MenuItemSprite* item = engine::MenuItemSprite::create(icon, nullptr);
  buffMenu_->addChild(item, 0, buffId);
}

void CBattleUnit::DetachBuff(int buffId) {
  // Undoes the fade of RunBuffAnimation(3). It stands before the menu check because the body fades
  // whether or not the buff row was built.
  if (buffId == kBuffHidden) body_->setOpacity(255);
  if (buffMenu_ == nullptr) return;
  if (engine::Node* item = buffMenu_->getChildByTag(buffId)) buffMenu_->removeChild(item);
}

void CBattleUnit::SetBuffIcon(const CBattleUnitRevision& revision) {
  std::vector<std::pair<uint16_t, uint8_t>> byExpiry;  // (end turn, id)
  for (const auto& [id, node] : revision.Buffs()) byExpiry.emplace_back(node.ExpiryTurn, id);
  // Stable, so buffs ending on the same turn keep the order in which Buffs() lists them. End turns
  // 5, 3, 5 become 3, 5, 5 with the first 5 still ahead of the second. Icons are then added in
  // that order, which sets their order in the row.
  std::stable_sort(byExpiry.begin(), byExpiry.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [expiry, id] : byExpiry) {
    // Of the buff effects only the lasting one, the half-transparent body, is applied again here;
    // the sprites of AttachBuff are not replayed.
    if (id == kBuffHidden) RunBuffAnimation(kBuffHidden);
    AddBuffIcon(id);
  }
}

// Every buff gets the icon part. After that ids 3, 4 and 8 hand over to RunBuffAnimation, 6 shows
// nothing more, 7 shows the hunt sign as well as its falling sprites, and the rest get the large
// and small sprites alone. The play speed is read once, so a change during the run does not alter
// durations already built.
void CBattleUnit::AttachBuff(int buffId) {
  using namespace engine;
  const float speed = s_fPlaySpeed;
  if (Sprite* icon = BuffSprite("battle_effect_buff_icon_large_%02d.png", buffId)) {
    icon->setPosition(At(*overlay_, 50, 80));
    overlay_->addChild(icon, 10, buffId);
    // The flip is a change of width alone: x scale goes to 0.5, to 0 and back to 1 while y stays
    // 1. At speed 1 the steps take 0.4 s for the flip, 0.4 s of rest and 0.2 s of fading, so the
    // small icon joins the row after 1 s.
    icon->runAction(Sequence::create(
        {FadeTo::create(0.1f / speed, 0),
         Spawn::create({FadeTo::create(0.1f / speed, 255), ScaleTo::create(0.1f / speed, 0.5f, 1)}),
         Spawn::create({FadeTo::create(0.1f / speed, 200), ScaleTo::create(0.1f / speed, 0, 1)}),
         Spawn::create({FadeTo::create(0.1f / speed, 255), ScaleTo::create(0.1f / speed, 1, 1)}),
         DelayTime::create(0.4f / speed),
         Spawn::create({FadeOut::create(0.2f / speed), ScaleTo::create(0.2f / speed, 1.2f)}),
         CallFunc::create([this, buffId] {
           // Without a large icon the row still gets the small one (below).
           if (buffId == 0) return;
           AddBuffIcon(buffId);
           for (int tag : {buffId, kLargeSpriteTag, kSmallSpriteTag}) overlay_->removeChildByTag(tag);
         })}));
  } else if (buffId != 0) {
    // Without a large icon there is no sequence to wait for, so the small icon goes into the row
    // at once.
    AddBuffIcon(buffId);
  }
  if (buffId == kBuffHidden || buffId == kBuffHide || buffId == kBuffBurn) {
    RunBuffAnimation(buffId);
    return;
  }
  if (buffId == kBuffHeal) return;
  const bool falling = buffId >= kFirstDebuff;
  if (buffId == kBuffHunt) RunBuffAnimation(kBuffHunt);
  // A missing frame skips that sprite.
  if (Sprite* large = BuffSprite("battle_effect_buff_large_%02d.png", buffId)) {
    // On a 200-point overlay a falling sprite goes from 160 down to 60 and a rising one from 100
    // up to 170.
    large->setPosition(At(*overlay_, 50, falling ? 80 : 50));
    overlay_->addChild(large, 9, kLargeSpriteTag);
    const float moveTime = falling ? 0.8f : 0.8f / speed;  // the fall ignores the play speed
    large->runAction(Sequence::create(
        {FadeTo::create(0.1f / speed, 0),
         Spawn::create({MoveBy::create(moveTime, Vec2(0, falling ? -100 : 70)),
                        ScaleTo::create(0.8f / speed, 1, 0.8f), FadeOut::create(0.8f / speed)})}));
  }
  if (Sprite* small = BuffSprite("battle_effect_buff_small_%02d.png", buffId)) {
    small->setPosition(At(*overlay_, 50, falling ? 80 : 40));
    small->setOpacity(0);
    overlay_->addChild(small, 9, kSmallSpriteTag);
    small->runAction(Spawn::create({MoveBy::create(1.1f / speed, Vec2(0, falling ? -100 : 80)),
                                    ScaleTo::create(1.1f / speed, 1, 0.8f),
                                    FadeOut::create(1.1f / speed)}));
  }
}

// Each branch only collects sprites and their action lists; nothing runs until the end, where the
// clean-up is appended to the last list. Kind 3 is the exception: it fades the body to 178 of 255,
// has no sprites to remove, and lasts until DetachBuff restores the opacity.
void CBattleUnit::RunBuffAnimation(int kind) {
  using namespace engine;
  const float speed = s_fPlaySpeed;
  if (kind == kBuffHidden) {
    body_->runAction(Sequence::create(
        {DelayTime::create(0.2f / speed), FadeTo::create(0.8f / speed, 178)}));
    return;
  }
  auto sprites = std::make_shared<SpriteSet>();
  std::vector<std::vector<FiniteTimeAction*>> plays;  // by sprite
  // Registers a sprite and returns its still empty action list. The pointer holds only until the
  // next call, because growing `plays` may move the lists, so each caller fills the list in the
  // same statement. Sprites start transparent; one without a fade-in must raise its own opacity.
  const auto add = [&](Sprite* sprite, const Vec2& at, int zOrder) {
    sprite->setPosition(at);
    sprite->setOpacity(0);
    overlay_->addChild(sprite, zOrder, kAnimationTag + static_cast<int>(sprites->size()));
    sprites->push_back(sprite);
    plays.emplace_back();
    return &plays.back();
  };
  if (kind == kBuffHide) {
    struct Step { float start, wait; };  // seconds
    // Start and wait are matched so that all three end together: 0 + 0.4 + 0.5 + 0.15, 0.15 + 0.4
    // + 0.35 + 0.15 and 0.25 + 0.4 + 0.25 + 0.15 are each 1.05 s. The clean-up may therefore hang
    // on whichever sprite comes last, even if a frame is missing.
    const Step steps[] = {{0, 0.5f}, {0.15f, 0.35f}, {0.25f, 0.25f}};
    for (int i = 0; i < 3; ++i) {
      Sprite* sprite = BuffSprite("battle_effect_buff_hide_%02d.png", i + 1);
      if (sprite == nullptr) continue;
      *add(sprite, At(*overlay_, 50, 95), 0) = {
          DelayTime::create(steps[i].start / speed),
          Spawn::create({FadeIn::create(0.4f / speed), MoveBy::create(0.4f / speed, Vec2(0, -88))}),
          DelayTime::create(steps[i].wait / speed), FadeOut::create(0.15f / speed)};
    }
  } else if (kind == kBuffHunt) {
    if (Sprite* sprite = Sprite::createWithSpriteFrameName("battle_effect_buff_hunt.png")) {
      // Starting and end point of the slide: the sign moves in within 0.35 s, rests 0.5 s and
      // returns the same way, 1.2 s in all at speed 1.
      const Vec2 out = At(*overlay_, 8, 50);
      const Vec2 in = overlay_->getPosition();
      sprite->setScaleX(0.5f);
      sprite->setScaleY(0.8f);
      *add(sprite, out, 10) = {
          Spawn::create({FadeIn::create(0.35f / speed), ScaleTo::create(0.35f / speed, 1, 1),
                         MoveTo::create(0.35f / speed, in)}),
          DelayTime::create(0.5f / speed),
          Spawn::create({FadeOut::create(0.35f / speed),
                         ScaleTo::create(0.35f / speed, 0.5f, 0.8f),
                         MoveTo::create(0.35f / speed, out)})};
    }
  } else if (kind == kBuffHeal) {
    struct Heal { float x, y, scale, delay, rise, fadeOut, endScale; };  // %, s, points
    // The last row has to finish last, since its end removes all six sprites. It does at 0.78 +
    // 0.3 + 0.4 = 1.48 s, while the second row, the next latest, ends at 1.32 s. The rise is
    // applied twice, so 46 means 92 points in total.
    const Heal heals[] = {{23, 37, 0.4f, 0.3f, 46, 0.3f, 0.5f}, {34, 45, 0.6f, 0.62f, 46, 0.4f, 0.7f},
                          {41, 44, 0.7f, 0.1f, 39, 0.4f, 0.8f}, {55, 45, 0.5f, 0.25f, 33, 0.4f, 0.6f},
                          {66, 42, 0.8f, 0.45f, 44, 0.4f, 0.9f}, {74, 50, 0.4f, 0.78f, 41, 0.4f, 0.5f}};
    for (const Heal& heal : heals) {
      Sprite* sprite = Sprite::createWithSpriteFrameName("battle_effect_buff_heal.png");
      // All six use the same frame, so if it is missing once there is no point in trying the
      // others.
      if (sprite == nullptr) break;
      sprite->setScale(heal.scale);
      *add(sprite, At(*overlay_, heal.x, heal.y), 0) = {
          DelayTime::create(heal.delay / speed),
          Spawn::create({FadeTo::create(0.3f / speed, 255),
                         MoveBy::create(0.3f / speed, Vec2(0, heal.rise))}),
          Spawn::create({FadeOut::create(heal.fadeOut / speed),
                         MoveBy::create(0.3f / speed, Vec2(0, heal.rise)),
                         ScaleTo::create(0.3f / speed, heal.endScale)})};
    }
  } else if (kind == kBuffBurn) {
    std::vector<SpriteFrame*> frames;
    for (int frame = 1; frame <= 18; ++frame) {
      char name[64];
      std::snprintf(name, sizeof name, "battle_effect_buff_fire_%02d.png", frame);
      // Missing frames are left out and the animation gets shorter. With all 18 it lasts 18 × 0.06
      // = 1.08 s at speed 1.
      if (SpriteFrame* found = SpriteFrameCache::instance().getSpriteFrameByName(name))
        frames.push_back(found);
    }
    if (!frames.empty()) {
      Sprite* sprite = Sprite::createWithSpriteFrame(frames.front());
      *add(sprite, At(*overlay_, 50, 75), 0) = {
          Animate::create(Animation::create(frames, 0.06f / speed))};
      // `add` made the sprite transparent and this animation has no fade-in, so without this line
      // the fire would stay invisible.
      sprite->setOpacity(255);
    }
  }
  // With no sprite there is no list to append to, and calling back() on the empty vector would be
  // undefined.
  if (sprites->empty()) return;
  plays.back().push_back(RemoveAll(sprites));  // the last sprite ends the animation
  for (size_t i = 0; i < plays.size(); ++i) (*sprites)[i]->runAction(Sequence::create(plays[i]));
}
