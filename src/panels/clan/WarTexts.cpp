/*
 * Builds the pieces the alliance war panels share: the ranking text, a count with a flag, a
 * stretchable background and a label of a given width. The functions keep no state of their own,
 * and those that draw load the sprite sheet they need before asking for a frame from it.
 */
#include "panels/clan/WarTexts.h"

#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"
#include "panels/kit/KitNumbers.h"
#include "panels/kit/PanelTexts.h"
#include "ui/rows/RowParts.h"

namespace {
constexpr int kRankingFormat = 13103;  // UI
constexpr const char* kFlagIcon = "image_common_icon_icon_flag.png";
}  // namespace

std::string WarRankingText(uint32_t ranking, uint32_t opponents) {
  // The share is the second format value: ranking 1 with 4 opponents passes 1 and 25.
  return FormatUiText(kRankingFormat, {ranking, SharePercent(ranking, opponents, eShareOrder::ScaleFirst)});
}

void ShowFlagCount(engine::Node* holder, const std::string& text, const FlagCountStyle& style) {
  if (holder == nullptr) return;
  // Clearing first lets a panel call this again on each update without stacking counts; if the
  // label then fails, the holder stays empty.
  holder->removeAllChildren();
  engine::LabelTTF* label = rows::AddLabel(holder, 1, text, {50, 50}, {style.fontSize, style.color});
  if (label == nullptr) return;
  rows::LoadSheets({"ui/image/common/icon/icon.plist"});
  // The flag is a child of the label, not of the holder, so it goes away with the label.
  rows::AddSprite(label, 2, kFlagIcon, {0, 50, 100, 50}, 0, style.iconSize, style.iconSize);
}

engine::Node* StretchablePanel(int number, float width, float height) {
  rows::LoadSheets({"ui/image/common/panel/stretchable.plist"});
  // The number is padded to two digits: 3 gives "..._ninegrid_03.png".
  const std::string frame = rows::Printed("image_common_panel_stretchable_ninegrid_%02d.png", number);
  engine::Node* panel = engine::Scale9Sprite::createWithSpriteFrameName(frame);
  if (panel == nullptr) panel = engine::Node::create();
  if (panel) panel->setContentSize({width, height});
  return panel;
}

engine::Node* AddWideLabel(engine::Node* parent, const std::string& text, float x, float y, float anchorX,
                           float anchorY, float width, uint8_t fontSize, const _tagRGBA& color,
                           engine::TextHAlignment alignH, engine::TextVAlignment alignV) {
  engine::LabelTTF* label = CUIGenerator::CreateLabel(parent, 0, x, y, width, 0, anchorX, anchorY, text.c_str(),
                                                      alignV, alignH, fontSize, false, false, color);
  if (label) parent->addChild(label);
  return label;
}
