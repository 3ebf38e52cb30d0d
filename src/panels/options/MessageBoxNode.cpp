/*
 * Builds a chat row from a bubble sprite and a transparent layer with three labels over it. The
 * order of the steps matters: the bubble's own size gives the width at which the message wraps,
 * the height of the wrapped message places the sender and the note, and the top of those two gives
 * the final height of the bubble and the row. The layout is made once in initRow; the list is read
 * for its view width and not kept.
 */
#include "panels/options/MessageBoxNode.h"

#include <algorithm>

#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr float kFontSize = 18;
constexpr const char* kFont = "Droid sans";
constexpr engine::Color3B kLeftSender{66, 253, 255};
constexpr engine::Color3B kRightSender{255, 244, 66};
constexpr engine::Color3B kNoteColor{153, 151, 123};

engine::LabelTTF* AddLabel(engine::Node* parent, const std::string& text, int tag, engine::Vec2 at,
                           engine::Vec2 anchor, engine::Color3B color, float width = 0,
                           engine::TextHAlignment align = engine::TextHAlignment::Left) {
  // A width of 0 leaves the text unwrapped; the height of 0 lets the label grow with its lines.
  auto* label = engine::LabelTTF::create(text, kFont, kFontSize, engine::Size(width, 0), align,
                                         engine::TextVAlignment::Top);
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  label->setColor(color);
  parent->addChild(label, 0, tag);
  return label;
}

}  // namespace

CMessageBoxNode* CMessageBoxNode::create(const engine::ScrollView* list, const ChatMessage& message) {
  auto* row = new CMessageBoxNode;
  return engine::finishCreate(row, row->initRow(list, message));
}

bool CMessageBoxNode::initRow(const engine::ScrollView* list, const ChatMessage& message) {
  if (!list || !initWithColor(engine::Color4B{0, 0, 0, 0})) return false;
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  // Read only while a bubble is missing: a full list would read the sheet file for every row.
  const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  if (!frames.getSpriteFrameByName(kLeftBubble) || !frames.getSpriteFrameByName(kRightBubble)) {
    sheets.LoadSpriteCache(kSheet, eSheetSource::External, eSheetKeep::Temporary);
  }
  const float width = list->getViewSize().width;
  // The height is provisional; the measured one replaces it at the end.
  setContentSize({width, 100});
  ignoreAnchorPointForPosition(false);

  const bool left = message.type == 1;
  // Serves both as anchor and, times the width, as position: (0, 0) pins a node to the row's left
  // edge, (1, 0) to its right.
  const engine::Vec2 side = left ? engine::Vec2(0, 0) : engine::Vec2(1, 0);
  engine::Sprite* bubble = sheets.GetSprite(left ? kLeftBubble : kRightBubble);
  if (!bubble) bubble = engine::Sprite::create();  // a missing frame leaves the texts bare
  bubble->setAnchorPoint(side);
  bubble->setPosition({side.x * width, 0});
  addChild(bubble, 0, eBubble);
  // Taken before the bubble is stretched. It is zero for the empty sprite, in which case the
  // message does not wrap and the scaling below is skipped to avoid dividing by zero.
  const engine::Size size = bubble->getContentSize();

  auto* texts = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0});
  texts->setContentSize(size);
  texts->ignoreAnchorPointForPosition(false);
  texts->setAnchorPoint(side);
  texts->setPosition({side.x * width, 0});
  addChild(texts, 1, eTexts);

  engine::LabelTTF* text = AddLabel(texts, message.text, eText, {size.width * 0.01f, size.height * 0.1f}, {0, 0},
                                    engine::kWhite, size.width);
  engine::LabelTTF* sender = AddLabel(texts, message.second + " : ", eSender, {size.width * 0.01f, 0}, {0, 0},
                                      left ? kLeftSender : kRightSender);
  engine::LabelTTF* note = AddLabel(texts, message.first, eNote, {size.width * 0.99f, 0}, {1, 0}, kNoteColor, 0,
                                    engine::TextHAlignment::Right);
  const float textHeight = text->getContentSize().height;
  for (engine::LabelTTF* label : {sender, note}) {
    // The labels are anchored at their bottom edge, so this leaves half a label's height free
    // above the message.
    label->setPositionY(textHeight + label->getContentSize().height * 0.5f);
  }
  // Measured on the taller of the two lifted labels: an empty note has no height, and a row
  // measured on it alone would leave its sender over the row above.
  float height = 0;
  for (engine::LabelTTF* label : {sender, note}) {
    // With a message 40 high and a sender 20 high, the sender sits at 40 + 10 = 50 and the row
    // becomes 50 + 30 = 80 high, 10 more than the sender's top edge.
    height = std::max(height, label->getPositionY() + label->getContentSize().height * 1.5f);
  }
  // The texts are siblings of the bubble, not its children, so stretching it does not distort
  // them.
  if (size.height > 0) bubble->setScaleY(height / size.height);
  setContentSize({width, height});
  return true;
}
