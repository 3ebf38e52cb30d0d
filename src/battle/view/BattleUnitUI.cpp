// The unit's gauges, plates and buff row.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "battle/BattleUnitRevision.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/GaugePercent.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "ui/GaugeBar.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"

namespace {

constexpr int kNamePlateTag = 1000;
constexpr int kInfoPlateTag = 2000;
// DetachBuff compares against this id to give the body its full opacity back.
constexpr int kBuffHidden = 3;  // also makes the body semi-transparent

const char* const kSheets[] = {"ui/image/common/gauge/gauge.plist",
                               "ui/image/common/icon/icon.plist",
                               "ui/image/battle/ui/main.plist",
                               "ui/image/common/flag/normal.plist",
                               "battle/effect/buff/buff.plist"};

// Percent of the overlay (200 × 200) as points.
engine::Vec2 At(const engine::Node& overlay, float xPercent, float yPercent) {
  const engine::Size& size = overlay.getContentSize();
  return engine::Vec2(size.width * xPercent / 100, size.height * yPercent / 100);
}

// Both gauges are made here at the same point, anchored by the middle of their lower edge, so they
// cover each other. Returns null, with nothing added, when create fails; callers must check.
CGaugeBar* MakeGauge(engine::Node& overlay, const char* bar) {
  CGaugeBar* gauge = CGaugeBar::create(nullptr, bar, nullptr, false, nullptr, 0);
  if (gauge == nullptr) return nullptr;
  gauge->setAnchorPoint(engine::Vec2(0.5f, 0));
  gauge->setPosition(At(overlay, 50, 14));
  gauge->setCascadeColorEnabled(true);
  gauge->setCascadeOpacityEnabled(true);
  overlay.addChild(gauge);
  return gauge;
}

engine::Node* MakePlate(engine::Node& overlay, int tag) {
  engine::Node* plate = engine::Node::create();
  plate->setContentSize(overlay.getContentSize());
  // An anchor at the middle, placed at 50 percent, makes the plate cover the overlay exactly, so
  // the same percentages work on either.
  plate->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  plate->setPosition(At(overlay, 50, 50));
  plate->setCascadeOpacityEnabled(true);
  overlay.addChild(plate, 0, tag);
  return plate;
}

}  // namespace

bool CBattleUnit::InitUI(int /*plateMode: the plates are built empty*/, bool targetFlag) {
  if (overlay_ == nullptr) return false;
  CResourceFileManager* sheets = singleton<CResourceFileManager>::InstancePtr();
  // The sheets come first because the sprites below are looked up by frame name.
  for (const char* sheet : kSheets)
    sheets->LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Kept);
  if (targetFlag) {
    if (engine::Sprite* flag =
            engine::Sprite::createWithSpriteFrameName("image_battle_ui_main_unit_target.png")) {
      // Anchoring at 0.43 of the height instead of the middle lifts the flag by 7 percent of its
      // height, 7 points for a flag 100 high.
      flag->setAnchorPoint(engine::Vec2(0.5f, 0.43f));
      flag->setPosition(At(*main_, 50, 50));
      main_->addChild(flag);
    }
  }
  MakePlate(*overlay_, kNamePlateTag);
  MakePlate(*overlay_, kInfoPlateTag);
  dmgGauge_ = MakeGauge(*overlay_, "image_common_gauge_gauge_battle_unit_hp_dmg");
  hpGauge_ = MakeGauge(*overlay_, "image_common_gauge_gauge_battle_unit_hp");
  const float percent = static_cast<float>(GaugePercent(durability_, maxDurability_));
  for (CGaugeBar* gauge : {dmgGauge_, hpGauge_})
    if (gauge != nullptr) gauge->initGauage(percent);
  buffMenu_ = CCScrollMenu::create();
  buffMenu_->setPosition(At(*overlay_, 23, 2.5f));
  buffMenu_->setViewSize(engine::Size(105, 20));
  buffMenu_->setAlign(eItemAllign_Horizontal, 1, 1, 2);
  overlay_->addChild(buffMenu_);
  // State 0 matches neither plate, so a new unit starts with both hidden.
  setUnitUI(0);
  return true;
}

// State 1 shows the name plate, 2 the info plate and 0 neither. Any other value is ignored and
// leaves the current choice.
void CBattleUnit::setUnitUI(int state) {
  if (state < 0 || state > 2 || overlay_ == nullptr) return;
  if (engine::Node* plate = overlay_->getChildByTag(kNamePlateTag)) plate->setVisible(state == 1);
  if (engine::Node* plate = overlay_->getChildByTag(kInfoPlateTag)) plate->setVisible(state == 2);
}

void CBattleUnit::SetPreviewDamage(const CBattleUnitRevision* attacker) {
  if (hpGauge_ == nullptr) return;
  if (attacker == nullptr) {
    // With no preview shown, clearing must not stop an action that runs on the HP gauge for
    // another reason.
    if (!previewShown_) return;
    previewShown_ = false;
    hpGauge_->stopAllActions();
    hpGauge_->initGauage(static_cast<float>(GaugePercent(durability_, maxDurability_)));
    return;
  }
  // A unit without a spec, or with a type beyond the table, falls back to slot 0, which keeps the
  // index below kUnitTypeCount.
  const uint8_t kind = spec_ != nullptr ? spec_->unitType : 0;
  const _sDamageRange& damage = attacker->Current().Damage[kind < kUnitTypeCount ? kind : 0];
  SetPreviewDamageRange(damage.Min, damage.Max);
}

// Only hpGauge_ changes; dmgGauge_ keeps its level. The flag set at the end tells
// SetPreviewDamage(nullptr) that there is something to undo.
void CBattleUnit::SetPreviewDamageRange(uint32_t minimum, uint32_t maximum) {
  if (hpGauge_ == nullptr) return;
  hpGauge_->stopAllActions();
  hpGauge_->initGauage(
      static_cast<float>(PreviewPercent(durability_, maxDurability_, minimum, maximum)));
  previewShown_ = true;
}

void CBattleUnit::AddBuffIcon(int buffId) {
  if (buffMenu_ == nullptr) return;
  // The id doubles as the child tag, so each buff has at most one icon. The old icon goes before
  // the frame is looked up: if the frame is missing, the id ends without one.
  if (engine::Node* old = buffMenu_->getChildByTag(buffId)) buffMenu_->removeChild(old);
  // 30 characters of prefix, at most 11 for an int and 4 of suffix fit in 64. Id 3 gives
  // battle_effect_buff_icon_small_03.png.
  char name[64];
  std::snprintf(name, sizeof name, "battle_effect_buff_icon_small_%02d.png", buffId);
  engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(name);
  if (icon == nullptr) return;
  engine::MenuItemSprite* item = engine::MenuItemSprite::create(icon, nullptr);
  buffMenu_->addChild(item, 0, buffId);
}

void CBattleUnit::DetachBuff(int buffId) {
  // The body is restored before the menu test, so a unit without a buff row becomes opaque again
  // too.
  if (buffId == kBuffHidden) body_->setOpacity(255);
  if (buffMenu_ == nullptr) return;
  if (engine::Node* item = buffMenu_->getChildByTag(buffId)) buffMenu_->removeChild(item);
}

void CBattleUnit::SetBuffIcon(const CBattleUnitRevision& revision) {
  std::vector<std::pair<uint16_t, uint8_t>> byExpiry;  // (end turn, id)
  for (const auto& [id, node] : revision.Buffs()) byExpiry.emplace_back(node.ExpiryTurn, id);
  // Only the end turn is compared, and a stable sort keeps equal turns in the order read. Entries
  // (7, 4), (5, 9), (7, 2) add ids 9, 4, 2.
  std::stable_sort(byExpiry.begin(), byExpiry.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [expiry, id] : byExpiry) AddBuffIcon(id);
}
