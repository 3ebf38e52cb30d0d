/*
 * Implements the unit rows on a common base. initLook loads the sheets and makes the button images
 * and the content sprite, and the init methods then hang their own children on that content by
 * tag. Binding a card with SetCard resets the row and calls the virtual Update, where the row
 * classes draw their view and values. Later setters find the children again by tag, so they rely
 * on init having succeeded.
 */
#include "ui/rows/UnitMenuItem.h"

#include <cstdio>

#include "battle/BattleUnitRevision.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "state/UnitCard.h"
#include "ui/GaugeBar.h"
#include "ui/UIGenerator.h"
#include "ui/UnitCardView.h"
#include "ui/rows/RowParts.h"

namespace {

// Tag 4 serves twice: as the durability gauge in COOBUnitMenuItem and as the reward sign in
// CMuseumMenuItem. They never meet, since a content sprite belongs to one row.
enum eContentTag {
  eTag_Lock = 1,
  eTag_Status = 2,
  eTag_CardView = 3,
  eTag_HpGauge = 4,
  eTag_Reward = 4,
  eTag_HpLabel = 5,
  eTag_DamageKinds = 6,
  eTag_DamageLabel = 7,
};

constexpr rows::Place kCentre{50, 50};
// Bounds both the icon children 0 to 4 and the Damage entries compared in SetDamageType.
constexpr int kUnitTypes = 5;

}  // namespace

CUnitMenuItem* CUnitMenuItem::create(engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CUnitMenuItem;
  return engine::finishCreate(row, row->init(target, handler));
}

bool CUnitMenuItem::initLook(const Look& look, engine::Ref* target, engine::MenuHandler handler) {
  rows::LoadSheets({"ui/image/common/icon/icon.plist", "ui/image/common/icon/animation.plist",
                    "ui/image/common/gauge/gauge.plist", look.sheet});
  if (!rows::InitImages(this, look.normal, look.selected, look.disabled, target, handler)) {
    return false;
  }
  content_ = rows::AddSprite(this, 0, look.content, kCentre, -1);
  // Other methods use content_ without a null check, so init has to fail here when the sprite is
  // missing.
  return content_ != nullptr;
}

bool CUnitMenuItem::init(engine::Ref* target, engine::MenuHandler handler) {
  const Look look{"ui/image/common/unit/largeslot.plist", "image_common_unit_largeslot_menuitem_n.png",
                  "image_common_unit_largeslot_menuitem_s.png",
                  "image_common_unit_largeslot_menuitem_d.png",
                  "image_common_unit_largeslot_menuitem_d.png"};
  if (!initLook(look, target, handler)) return false;
  rows::AddSprite(content_, eTag_Lock, "image_common_unit_largeslot_menuitem_m.png", kCentre, 3);
  const engine::Size size = content_->getContentSize();
  if (engine::Node* status = rows::AddLayer(content_, eTag_Status, kCentre, size.width, size.height, 2)) {
    rows::AddSprite(status, 1, "image_common_unit_largeslot_noselect.png", {0, 0, 0, 0});
    rows::AddSprite(status, 2, "image_common_unit_largeslot_warning.png", {0, 0, 0, 0});
  }
  UnLock();
  SetEnableStatus(0);
  return true;
}

// Resets what the previous card left behind before drawing the new one. The old view is dropped
// here because Update may return early for a null card and would leave it showing. Update comes
// last so that an override can still change the enabled state.
void CUnitMenuItem::SetCard(CUnitCard* card) {
  card_ = card;
  setEnabled(card != nullptr);
  UnLock();
  dropView();
  Update();
}

void CUnitMenuItem::PurgeCard() { SetCard(nullptr); }

void CUnitMenuItem::dropView() {
  if (engine::Node* view = content_->getChildByTag(eTag_CardView)) content_->removeChild(view);
}

CUnitCardView* CUnitMenuItem::showView(eUnitCardView kind, int z) {
  // Removing the old view first keeps tag 3 unique, which shownView and dropView depend on.
  dropView();
  CUnitCardView* view = MakeUnitCardView(card_, kind);
  if (view) content_->addChild(view, z, eTag_CardView);
  return view;
}

CUnitCardView* CUnitMenuItem::shownView() const {
  return dynamic_cast<CUnitCardView*>(content_->getChildByTag(eTag_CardView));
}

void CUnitMenuItem::Update() {
  if (card_) showView(eUnitCardView::Large, 1);
}

// The plain row has no damage display; the empty body lets a caller use any row through the base
// class.
void CUnitMenuItem::SetDamageType(uint8_t) {}

void CUnitMenuItem::Lock() { rows::ShowChild(content_, eTag_Lock, true); }

void CUnitMenuItem::UnLock() { rows::ShowChild(content_, eTag_Lock, false); }

void CUnitMenuItem::SetEnableStatus(uint8_t status) {
  // The status is used directly as a child tag of the layer: 1 and 2 name a sign, while 0 matches
  // neither and hides both.
  if (engine::Node* layer = content_->getChildByTag(eTag_Status)) rows::ShowOnly(layer, status);
}

COOBUnitMenuItem* COOBUnitMenuItem::create(engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new COOBUnitMenuItem;
  return engine::finishCreate(row, row->init(target, handler));
}

bool COOBUnitMenuItem::init(engine::Ref* target, engine::MenuHandler handler) {
  const Look look{"ui/image/common/unit/smallslot.plist",
                  "image_common_unit_smallslot_menuitem_oob_n.png",
                  "image_common_unit_smallslot_menuitem_oob_s.png",
                  "image_common_unit_smallslot_menuitem_oob_d.png",
                  "image_common_unit_smallslot_menuitem_oob_bg.png"};
  if (!initLook(look, target, handler)) return false;
  setEnabled(false);
  if (CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(content_, eTag_HpGauge, 47, 23, 0, 0, 50, 50,
                                                      "image_common_gauge_gauge_oob_unit_hp", false)) {
    content_->addChild(gauge, 1, eTag_HpGauge);
  }
  rows::AddLabel(content_, eTag_HpLabel, "0", {47, 23}, {16, rows::rgb(17, 29, 34)}, 1);
  if (engine::Node* kinds = rows::AddLayer(content_, eTag_DamageKinds, {4, 14, 0, 50}, 58, 22, 1)) {
    for (int kind = 0; kind < kUnitTypes; ++kind) {
      // The longest name here is 40 characters plus the terminator, so 48 bytes hold it while kind
      // stays a single digit.
      char frame[48];
      std::snprintf(frame, sizeof frame, "image_common_icon_icon_attack_type_%d.png", kind);
      // The loop index is both the icon's number and its tag, which lets SetDamageType pass the
      // chosen kind straight to ShowOnly.
      rows::AddSprite(kinds, kind, frame, kCentre);
    }
  }
  rows::AddLabel(content_, eTag_DamageLabel, "", {90, 14, 100, 50},
                 {24, rows::rgb(255, 130, 47), engine::TextHAlignment::Right}, 1);
  setEnabled(true);
  return true;
}

void COOBUnitMenuItem::Update() {
  // Without a card the whole content is hidden, so the old gauge and label values need no reset.
  content_->setVisible(card_ != nullptr);
  if (!card_) return;
  if (CUnitCardView* view = showView(eUnitCardView::Small, 0)) {
    const engine::Size size = content_->getContentSize();
    view->setAnchorPoint({0.5f, 0.5f});
    view->setPosition(size.width * 0.47f, size.height * 0.63f);
    view->SetIsNotify(false);
    view->SetIsNew(false);
    view->SetIsLevelUp(false);
  }
  // 5 selects the largest damage. Every Update with a card does this, so a caller that wants a
  // particular kind must set it again after SetCard or Update.
  SetDamageType(5);
  const _sUnitAbility& current = card_->GetRevision().Current();
  SetHP(float(current.Durability), float(current.MaxDurability));
}

void COOBUnitMenuItem::SetDamageType(uint8_t kind) {
  engine::Node* kinds = content_->getChildByTag(eTag_DamageKinds);
  if (!kinds || !content_->getChildByTag(eTag_DamageLabel) || !card_) return;
  const _sUnitAbility& current = card_->GetRevision().Current();
  int chosen = kind;
  // The strict comparison keeps the first of equal values: maxima of 10, 40, 25, 40 and 5 move
  // chosen from 0 to 1 and leave it there, so the label reads 40 beside icon 1.
  if (kind >= kUnitTypes) {
    chosen = 0;
    for (int type = 1; type < kUnitTypes; ++type) {
      if (current.Damage[type].Max > current.Damage[chosen].Max) chosen = type;
    }
  }
  char text[16];
  std::snprintf(text, sizeof text, "%u", current.Damage[chosen].Max);
  rows::SetText(content_, eTag_DamageLabel, text);
  rows::ShowOnly(kinds, chosen);
}

// With durability 30 of 120 the gauge is set to 25 and the label reads 120.
void COOBUnitMenuItem::SetHP(float durability, float maximum) {
  if (auto* gauge = dynamic_cast<CGaugeBar*>(content_->getChildByTag(eTag_HpGauge))) {
    // A unit without a maximum shows an empty gauge rather than a division by zero.
    gauge->initGauage(maximum > 0 ? durability * 100 / maximum : 0);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(maximum));
  rows::SetText(content_, eTag_HpLabel, text);
}

CMuseumMenuItem* CMuseumMenuItem::create(engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CMuseumMenuItem;
  return engine::finishCreate(row, row->init(target, handler));
}

bool CMuseumMenuItem::init(engine::Ref* target, engine::MenuHandler handler) {
  const Look look{"ui/image/common/unit/smallslot.plist", "image_common_unit_smallslot_menuitem_n.png",
                  "image_common_unit_smallslot_menuitem_s.png",
                  "image_common_unit_smallslot_menuitem_d.png",
                  "image_common_unit_smallslot_menuitem_d.png"};
  if (!initLook(look, target, handler)) return false;
  setEnabled(false);
  rows::AddSprite(content_, eTag_Lock, "image_common_unit_smallslot_menuitem_l.png", kCentre, 3);
  rows::AddSprite(content_, eTag_Reward, "image_common_unit_smallslot_menuitem_g.png", kCentre, 3);
  setRewardCompleted(false);
  setEnabled(true);
  return true;
}

void CMuseumMenuItem::SetCard(CUnitCard* card) {
  // Runs while the previous card is still bound, so the notify mark it clears is on the old view.
  // A completed reward has to be set after SetCard, or this reset hides the sign again.
  setRewardCompleted(false);
  CUnitMenuItem::SetCard(card);
}

void CMuseumMenuItem::Update() {
  // With no card unitName_ is left alone, so GetUnitName still returns the last unit's name after
  // a purge.
  if (!card_) return;
  showView(eUnitCardView::Small, 1);
  const char* name =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitName(card_->GetSpecID());
  // A std::string must not be built from a null pointer, so an absent name becomes empty.
  unitName_ = name ? name : "";
}

void CMuseumMenuItem::setRewardCompleted(bool completed) {
  rows::ShowChild(content_, eTag_Reward, completed);
  if (!card_) return;
  // The notify mark is switched off for either value of completed.
  if (CUnitCardView* view = shownView()) view->SetIsNotify(false);
}

void CMuseumMenuItem::ReloadTexture() {
  if (card_) card_->Update();
}
