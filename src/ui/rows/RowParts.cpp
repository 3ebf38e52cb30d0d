/*
 * Supplies the building steps that list rows share: tables that turn levels and friendship points
 * into icons and grades, makers of frame names, and functions that create a child, place it in
 * percent of its parent and add it under a tag. Rows load their sheets first, make children
 * through the Add functions, and can later change them by tag through the Set and Show functions.
 * A child that cannot be made comes back as null with nothing added.
 */
#include "ui/rows/RowParts.h"

#include <algorithm>
#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"
#include "ui/UnitCardView.h"

// upper_bound counts the first levels not above the given one: level 19 has passed 1 and 11 and
// gets icon 2, level 20 gets 3, level 100 gets 14. The list must stay sorted for this.
const std::array<uint8_t, 101> RANK_ICON_BY_LEVEL = [] {
  // The first level of icons 1 to 14; icon 0 is level 0's.
  constexpr uint8_t kFirstLevel[] = {1, 11, 20, 29, 37, 44, 51, 58, 64, 70, 76, 82, 88, 94};
  std::array<uint8_t, 101> icons{};
  for (unsigned level = 1; level < icons.size(); ++level) {
    icons[level] = uint8_t(std::upper_bound(std::begin(kFirstLevel), std::end(kFirstLevel), level) -
                           std::begin(kFirstLevel));
  }
  return icons;
}();

// Grade n begins at n * (n + 1) / 2, so grade 4 begins at 10. FriendshipGrade needs the leading 0,
// or low points would step below the first entry.
const std::array<uint32_t, 11> FRIENDSHIP_GRADE_THRESHOLDS = {0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55};

namespace rows {

uint8_t RankIconOfLevel(unsigned level) {
  return RANK_ICON_BY_LEVEL[std::min<size_t>(level, RANK_ICON_BY_LEVEL.size() - 1)];
}

std::string RankIconFrame(unsigned level) {
  return Printed("image_common_icon_icon_rank_%d.png", RankIconOfLevel(level));
}

std::string NationFlagFrame(unsigned nation) {
  return Printed("image_common_flag_nation_%02u.png", nation);
}

std::string Bracketed(const std::string& text) {
  std::string bracketed;
  bracketed.reserve(text.size() + 2);
  bracketed.push_back('[');
  bracketed.append(text);
  bracketed.push_back(']');
  return bracketed;
}

// The card is given no position, so the caller has to place it. The spec is looked up before the
// view is made, so an unknown unit leaves nothing behind.
CUnitCardView* AddVipCard(engine::Node* parent, int tag, uint16_t specId, uint8_t level,
                          uint8_t limitRaise, uint8_t vipLevel, int z) {
  const _sUnit_Spec_Data* spec =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(specId);
  if (!spec) return nullptr;
  CUnitCardVipView* view = CUnitCardVipView::create();
  if (!view) return nullptr;
  view->Update(specId, spec->unitType, spec->nation, level, spec->grade, limitRaise, vipLevel);
  view->setAnchorPoint({0.5f, 0.5f});
  view->setScale(0.8f);
  parent->addChild(view, z, tag);
  return view;
}

engine::LabelAtlas* AddRankingDigits(engine::Node* parent, long long number, float x, float y) {
  const std::string font = engine::FileUtils::instance().getWritablePath() +
                           "ui/image/common/font/number/image_common_font_number_ranking.png";
  // Each character picks a cell of 21 by 34 in the font image, counted from '0'. No tag is set
  // here; a caller that needs one sets it afterwards.
  engine::LabelAtlas* digits = engine::LabelAtlas::create(Printed("%lld", number), font, 21, 34, '0');
  if (!digits) return nullptr;
  digits->setAnchorPoint({0.5f, 0.5f});
  digits->setPosition(x, y);
  parent->addChild(digits);
  return digits;
}

// Takes the entry before the first threshold above the points: for 7 that threshold is 10 at index
// 4, hence grade 3. From 55 on there is none, and the end gives 11 - 1 = 10.
uint8_t FriendshipGrade(uint32_t points) {
  const auto next = std::upper_bound(FRIENDSHIP_GRADE_THRESHOLDS.begin(),
                                     FRIENDSHIP_GRADE_THRESHOLDS.end(), points);
  return uint8_t(next - FRIENDSHIP_GRADE_THRESHOLDS.begin() - 1);
}

void LoadSheets(std::initializer_list<const char*> sheets) {
  CResourceFileManager& cache = *singleton<CResourceFileManager>::InstancePtr();
  for (const char* sheet : sheets) {
    cache.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Temporary);
  }
}

engine::Sprite* FrameSprite(const char* frame) {
  return singleton<CResourceFileManager>::InstancePtr()->GetSprite(frame);
}

bool InitImages(engine::MenuItemSprite* item, const char* normal, const char* selected,
                const char* disabled, engine::Ref* target, engine::MenuHandler handler) {
  engine::Sprite* n = FrameSprite(normal);
  engine::Sprite* s = FrameSprite(selected);
  engine::Sprite* d = FrameSprite(disabled);
  return n && s && d && item->initWithNormalSprite(n, s, d, target, handler);
}

std::string UiText(unsigned short id) {
  const char* text = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUIString(id);
  return text ? text : "";
}

// Percent becomes points on `row`, then percent of `on`: 20 percent of a 740 wide row is 148
// points, or 40 percent of a 370 wide child. Both nodes need their content sizes by then; a size
// of 0 in `on` gives 0 instead of a division by zero.
Place OfRow(const engine::Node* row, const engine::Node* on, float x, float y, float anchorX,
            float anchorY) {
  const auto scaled = [](float percent, float from, float to) { return to > 0 ? percent * from / to : 0; };
  return {scaled(x, row->getContentSize().width, on->getContentSize().width),
          scaled(y, row->getContentSize().height, on->getContentSize().height), anchorX, anchorY};
}

engine::Sprite* AddSprite(engine::Node* parent, int tag, const char* frame, const Place& at, int z,
                          float width, float height) {
  engine::Sprite* sprite = CUIGenerator::CreateSprite(parent, tag, at.x, at.y, width, height,
                                                      at.anchorX, at.anchorY, frame);
  if (sprite) parent->addChild(sprite, z, tag);
  return sprite;
}

engine::LabelTTF* AddLabel(engine::Node* parent, int tag, const std::string& text, const Place& at,
                           const LabelStyle& style, int z) {
  engine::LabelTTF* label = CUIGenerator::CreateLabel(
      parent, tag, at.x, at.y, 0, 0, at.anchorX, at.anchorY, text.c_str(), style.alignV,
      style.alignH, style.fontSize, false, false, style.color);
  if (label) parent->addChild(label, z, tag);
  return label;
}

engine::Node* AddLayer(engine::Node* parent, int tag, const Place& at, float width, float height,
                       int z) {
  engine::LayerColor* layer = CUIGenerator::CreateLayer(parent, tag, at.x, at.y, width, height,
                                                        at.anchorX, at.anchorY, _tagRGBA{0, 0, 0, 0});
  if (layer) parent->addChild(layer, z, tag);
  return layer;
}

void SetText(engine::Node* parent, int tag, const std::string& text) {
  // The cast gives null both for a missing child and for one that is no label, so either case
  // leaves the parent's children unchanged.
  if (auto* label = dynamic_cast<engine::LabelTTF*>(parent->getChildByTag(tag))) {
    label->setString(text);
  }
}

void SetText(engine::Node* parent, int tag, const std::string& text, const _tagRGBA& color) {
  if (auto* label = dynamic_cast<engine::LabelTTF*>(parent->getChildByTag(tag))) {
    label->setString(text);
    label->setColor(engine::Color3B{color.r, color.g, color.b});
  }
}

void SetFrame(engine::Node* parent, int tag, const char* frame) {
  auto* sprite = dynamic_cast<engine::Sprite*>(parent->getChildByTag(tag));
  engine::SpriteFrame* cached = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
  if (sprite && cached) sprite->setDisplayFrame(cached);
}

void CenterPair(engine::Node* first, engine::Node* second, float homeX, float gap) {
  // Content size ignores a node's own scale, so the drawn width needs the factor: a 50 wide node
  // at 0.8 takes 40.
  const float firstWidth = first->getContentSize().width * first->getScaleX();
  const float secondWidth = second->getContentSize().width * second->getScaleX();
  const float x = homeX - (firstWidth + secondWidth) * 0.5f - gap;
  first->setPositionX(x);
  second->setPositionX(x + firstWidth + gap);
}

void ShowChild(engine::Node* parent, int tag, bool shown) {
  if (engine::Node* child = parent->getChildByTag(tag)) child->setVisible(shown);
}

void ShowOnly(engine::Node* parent, int tag) {
  // Sets every direct child, backgrounds included, so a tag that no child has hides them all.
  for (engine::Node* child : parent->getChildren()) child->setVisible(child->getTag() == tag);
}

}  // namespace rows
