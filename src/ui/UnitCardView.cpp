/*
 * Draws a unit as a stack of tagged child sprites and labels whose places and name formats come
 * from a constant Layout, one for each kind of card. create() runs init, which draws an empty card
 * and adds the hidden badges; SetOwner then watches a card, and showCard turns its state into one
 * Update call and three badge switches. Update loads the sheets first, since a sprite is made or
 * changed only if its frame is cached. Children are looked up by tag, so a redraw changes existing
 * ones in place and shows or hides them.
 */
#include "ui/UnitCardView.h"

#include <cstdio>
#include <optional>

#include "battle/BattleUnitRevision.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "state/SettingInfoMgr.h"
#include "state/UnitCard.h"
#include "ui/AnimationSprite.h"
#include "ui/ResourceFileManager.h"
#include "ui/UIGenerator.h"

namespace {

// Badge tags 8 to 11 must stay consecutive and in the order of kBadges and Layout::badges, because
// init computes them as eTag_New + i.
enum eCardTag {
  eTag_Background = 1,
  eTag_Flag = 2,
  eTag_Silhouette = 3,
  eTag_Portrait = 4,
  eTag_LimitRaise = 5,
  eTag_Frame = 6,
  eTag_Cover = 7,
  eTag_New = 8,
  eTag_MainUnit = 9,
  eTag_LevelUp = 10,
  eTag_Notice = 11,
  eTag_Level = 12,
  eTag_Number = 13,
  eTag_SubName = 14,
  eTag_VipBadge = 20,
  eTag_VipLevel = 21,
};

// A place in percent of the view and an anchor in percent of the child.
struct Place {
  float x, y, anchorX = 50, anchorY = 50;
};

struct CardLabel {
  Place place;
  uint8_t fontSize;
  _tagRGBA color;
};

constexpr Place kCentre{50, 50};

CResourceFileManager& sheets() { return *singleton<CResourceFileManager>::InstancePtr(); }

bool isCached(const char* frame) {
  return engine::SpriteFrameCache::instance().getSpriteFrameByName(frame) != nullptr;
}

// Replaces the frame of the sprite child, or makes it; nothing when the frame is not cached.
engine::Sprite* setSprite(engine::Node* view, int tag, const char* frame, int z, const Place& at,
                          float width = 0, float height = 0) {
  // Leaving before the child is touched means an earlier picture stays, so a caller for which that
  // would be wrong hides the child itself.
  if (!isCached(frame)) return nullptr;
  if (auto* sprite = dynamic_cast<engine::Sprite*>(view->getChildByTag(tag))) {
    sprite->setDisplayFrame(engine::SpriteFrameCache::instance().getSpriteFrameByName(frame));
    return sprite;
  }
  // Place, size and z are used only when the sprite is made; later calls pass on just the new
  // frame.
  engine::Sprite* sprite = CUIGenerator::CreateSprite(view, tag, at.x, at.y, width, height,
                                                      at.anchorX, at.anchorY, frame);
  if (sprite) view->addChild(sprite, z);
  return sprite;
}

void setLabel(engine::Node* view, int tag, const char* text, const CardLabel& label, int z) {
  // An existing label gets only the new text, and null empties it.
  if (auto* existing = dynamic_cast<engine::LabelTTF*>(view->getChildByTag(tag))) {
    existing->setString(text ? text : "");
    return;
  }
  engine::LabelTTF* made = CUIGenerator::CreateLabel(
      view, tag, label.place.x, label.place.y, 0, 0, label.place.anchorX, label.place.anchorY,
      text, engine::TextVAlignment::Center, engine::TextHAlignment::Center, label.fontSize, false,
      false, label.color);
  if (made) view->addChild(made, z);
}

void setNumber(engine::Node* view, int tag, int value, const CardLabel& label) {
  // Enough for the longest int, "-2147483648", which takes 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  setLabel(view, tag, text, label, 2);
}

}  // namespace

// Holds what differs between the kinds of card. Each format must take exactly the integers named
// beside it, in that order, since Update passes just those to snprintf; an empty optional leaves
// that label out.
struct CUnitCardView::Layout {
  engine::Size size;
  const char* backFormat;   // grade, back number
  const char* coverFormat;  // grade
  const char* frameFormat;  // grade; null: no grade frame
  Place flag;
  Place portrait;
  Place limitRaise;
  engine::Size limitRaiseSize;
  Place badges[4];  // new, main unit, level-up, notice
  CardLabel level;
  std::optional<CardLabel> number;   // the supply cost
  std::optional<CardLabel> subName;  // large only
  std::optional<CardLabel> vipLevel;  // VIP only, with its badge
};

namespace {

constexpr _tagRGBA rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

const CUnitCardView::Layout kSmall{
    {144, 144},
    "image_common_unit_smallslot_%d_%d_back.png",
    "image_common_unit_smallslot_%d_cover.png",
    "image_common_unit_smallslot_%d_frame.png",
    kCentre,
    kCentre,
    {50, 26},
    {108, 23},
    {{100, 94, 100, 100}, {74.5f, 84.5f}, {28, 26}, {100, 100, 100, 100}},
    {{32, 9.5f}, 24, rgb(253, 192, 22)},
    CardLabel{{86.5f, 9.5f}, 24, rgb(157, 227, 17)},
    std::nullopt,
    std::nullopt};

const CUnitCardView::Layout kLarge{
    {184, 228},
    "image_common_unit_largeslot_%d_%d_back.png",
    "image_common_unit_largeslot_%d_cover.png",
    nullptr,
    {100, 100, 100, 100},
    {50, 59.64f},
    {50, 30},
    {150, 32},
    {{81, 93.5f}, {81, 92}, {24, 30}, {100, 100, 100, 100}},
    {{27, 7}, 26, rgb(255, 190, 16)},
    CardLabel{{88, 7}, 26, rgb(150, 255, 0)},
    CardLabel{{50, 20}, 24, rgb(235, 235, 235)},
    std::nullopt};

// Takes the shared values from kSmall, which must stay defined above it so that it is initialised
// first. With no number entry but a vipLevel, Update writes its number argument to the VIP label
// instead.
const CUnitCardView::Layout kVip{
    kSmall.size,
    kSmall.backFormat,
    kSmall.coverFormat,
    kSmall.frameFormat,
    kSmall.flag,
    kSmall.portrait,
    kSmall.limitRaise,
    kSmall.limitRaiseSize,
    {{81, 93.5f, 100, 100}, {81, 92}, {24, 30}, {100, 100, 100, 100}},
    {{31, 10}, 24, rgb(253, 192, 22)},
    std::nullopt,
    std::nullopt,
    CardLabel{{85, 10}, 22, rgb(241, 236, 207)}};

constexpr const char* kBadges[4] = {
    "image_common_icon_animation_new", "image_common_icon_animation_mainuinit",
    "image_common_icon_animation_levelup", "image_common_icon_animation_notice"};

}  // namespace

bool CUnitCardView::init() {
  if (!engine::Node::init()) return false;
  setContentSize(layout_.size);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  // Also loads the icon and animation sheets before the badges below are made. Since init is
  // called on a finished object and not from the constructor, an override of Update would be
  // reached.
  Update(0, 0, 0, 0, 0, 0, 0);  // no owner yet
  for (int i = 0; i < 4; ++i) {
    const Place& at = layout_.badges[i];
    CAnimationSprite* badge = CUIGenerator::CreateAniSprite(this, eTag_New + i, at.x, at.y, 0, 0,
                                                            at.anchorX, at.anchorY, kBadges[i]);
    // A badge that cannot be made is left out; showChild later passes over its missing tag.
    if (!badge) continue;
    badge->setVisible(false);
    addChild(badge, 3);
  }
  return true;
}

void CUnitCardView::SetOwner(CUnitCard* card) {
  // A null card in the callback changes nothing, so the view keeps its last picture.
  watch_.Watch(card, [this](CUnitCard* updated) {
    if (updated) showCard(*updated);
  });
  // Draws at once instead of waiting for the first update; with null, the last unit and its badges
  // stay drawn.
  if (card) showCard(*card);
}

void CUnitCardView::showCard(const CUnitCard& card) {
  const CBattleUnitRevision& revision = card.GetRevision();
  const _sUnit_Spec_Data* spec = revision.Spec();
  const uint16_t level = revision.Level();
  // The level is capped because the narrowing cast alone would wrap: 300 shows as 255, not 44. A
  // card without a spec gets nation 0.
  Update(card.GetSpecID(), card.GetType(), spec ? spec->nation : 0,
         static_cast<uint8_t>(level > 255 ? 255 : level), card.GetGrade(),
         revision.LimitRaises(), card.GetSupplyPoint());
  // Update leaves the badges alone, so they are set here. The level-up badge is not among them and
  // keeps what SetIsLevelUp last gave it.
  SetIsMainUnit(card.IsMainUnit());
  SetIsNotify(card.IsUpgradable());
  SetIsNew(card.IsNew());
}

void CUnitCardView::Update(uint16_t specId, uint8_t unitType, uint8_t nation, uint8_t level,
                           uint8_t grade, uint8_t limitRaise, uint8_t number) {
  CResourceFileManager& cache = sheets();
  cache.LoadSpriteCache("ui/image/common/icon/icon.plist", eSheetSource::External,
                        eSheetKeep::Kept);
  cache.LoadSpriteCache("ui/image/common/icon/animation.plist", eSheetSource::External,
                        eSheetKeep::Kept);
  char name[96];
  std::snprintf(name, sizeof name, "unit/unit_%05d/unit_card_s.plist", specId);
  // Spec 42 looks for unit/unit_00042/unit_card_s.plist. If the portrait frame is not cached after
  // this step, the silhouette stands in for it.
  if (cache.IsFileExist(name, eSheetSource::External)) {
    cache.LoadSpriteCache(name, eSheetSource::External, eSheetKeep::Temporary);
  }

  // Grade 3 with limit raise 4 gives image_common_unit_smallslot_3_1_back.png on a small card.
  std::snprintf(name, sizeof name, layout_.backFormat, grade, GetBackNumberByLimitRaise(limitRaise));
  setSprite(this, eTag_Background, name, 0, kCentre);
  std::snprintf(name, sizeof name, "image_common_flag_slot_%02d.png", nation);
  setSprite(this, eTag_Flag, name, 0, layout_.flag);

  // Must come before the silhouette, whose visibility is the opposite of what this leaves on the
  // portrait.
  updatePortrait(specId);
  const engine::Node* portrait = getChildByTag(eTag_Portrait);
  const bool portraitShown = portrait && portrait->isVisible();
  std::snprintf(name, sizeof name, "image_common_icon_icon_unit_type_silhouette_%d.png", unitType);
  setSprite(this, eTag_Silhouette, name, 1, layout_.portrait);
  showChild(eTag_Silhouette, !portraitShown);

  if (limitRaise != 0) {
    std::snprintf(name, sizeof name, "image_common_icon_icon_limitraise_%d.png", limitRaise);
    setSprite(this, eTag_LimitRaise, name, 2, layout_.limitRaise, layout_.limitRaiseSize.width,
              layout_.limitRaiseSize.height);
  }
  // An icon of an earlier unit must not stay on a card without limit raises.
  showChild(eTag_LimitRaise, limitRaise != 0);

  if (layout_.frameFormat) {
    std::snprintf(name, sizeof name, layout_.frameFormat, grade);
    setSprite(this, eTag_Frame, name, 2, kCentre);
  }
  std::snprintf(name, sizeof name, layout_.coverFormat, grade);
  setSprite(this, eTag_Cover, name, 2, kCentre);

  if (layout_.subName) {
    // Spec 0 skips the table lookup; the null text then empties an existing label.
    const char* subName =
        specId != 0
            ? singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSubName(specId)
            : nullptr;
    setLabel(this, eTag_SubName, subName, *layout_.subName, 2);
  }
  setNumber(this, eTag_Level, level, layout_.level);
  if (layout_.number) setNumber(this, eTag_Number, number, *layout_.number);
  if (layout_.vipLevel) {
    setSprite(this, eTag_VipBadge, "image_common_unit_smallslot_menuitem_vip_bg.png", 2,
              {99, 1, 100, 0});
    showChild(eTag_Number, false);
    // Formatted here and not through setNumber, which fixes z at 2: the level takes z 3 to lie
    // over the badge sprite.
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    setLabel(this, eTag_VipLevel, text, *layout_.vipLevel, 3);
  }
}

void CUnitCardView::updatePortrait(uint16_t specId) {
  char frame[32];
  std::snprintf(frame, sizeof frame, "unit_%05d_s.png", specId);
  engine::Sprite* portrait = setSprite(this, eTag_Portrait, frame, 1, layout_.portrait);
  // A portrait of an earlier unit must not stay under the silhouette.
  showChild(eTag_Portrait, portrait != nullptr);
  if (portrait && singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex == 1) {
    portrait->setScale(2.0f);
  }
}

void CUnitCardView::showChild(int tag, bool on) {
  if (engine::Node* child = getChildByTag(tag)) child->setVisible(on);
}

void CUnitCardView::SetIsNew(bool on) { showChild(eTag_New, on); }
void CUnitCardView::SetIsMainUnit(bool on) { showChild(eTag_MainUnit, on); }
void CUnitCardView::SetIsLevelUp(bool on) { showChild(eTag_LevelUp, on); }
void CUnitCardView::SetIsNotify(bool on) { showChild(eTag_Notice, on); }
// Acts on a flag already made: a later Update swaps its frame without touching its visibility, but
// a flag first made after this call does not follow the setting.
void CUnitCardView::SetIsVisibleNation(bool on) { showChild(eTag_Flag, on); }

uint8_t CUnitCardView::GetBackNumberByLimitRaise(uint8_t limitRaise) {
  return limitRaise <= 1 ? 0 : limitRaise <= 4 ? 1 : 2;
}

CUnitCardSmallView::CUnitCardSmallView() : CUnitCardView(kSmall) {}
CUnitCardSmallView* CUnitCardSmallView::create() {
  auto* view = new CUnitCardSmallView();
  return engine::finishCreate(view, view->init());
}
CUnitCardLargeView::CUnitCardLargeView() : CUnitCardView(kLarge) {}
CUnitCardLargeView* CUnitCardLargeView::create() {
  auto* view = new CUnitCardLargeView();
  return engine::finishCreate(view, view->init());
}
CUnitCardVipView::CUnitCardVipView() : CUnitCardView(kVip) {}
CUnitCardVipView* CUnitCardVipView::create() {
  auto* view = new CUnitCardVipView();
  return engine::finishCreate(view, view->init());
}

CUnitCardView* MakeUnitCardView(CUnitCard* card, eUnitCardView kind) {
  // The cast gives both branches of the conditional one type, as the two view classes are related
  // only through their base.
  CUnitCardView* view = kind == eUnitCardView::Small
                            ? static_cast<CUnitCardView*>(CUnitCardSmallView::create())
                            : CUnitCardLargeView::create();
  // init has already drawn the view as an empty card, and a null card leaves it so.
  if (view) view->SetOwner(card);
  return view;
}
