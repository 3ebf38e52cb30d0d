/*
 * Builds one row of the war record list from a log entry. Three plates go to fixed percentages of
 * the row, while names, action and flag count flow from left to right, each starting where the
 * previous one ended. That flow runs on a single x in points, which PlaceAfter consumes and
 * RightOf advances, so the order of the calls in init is the order on screen.
 */
#include "panels/clan/BattleRecordNode.h"

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "panels/clan/WarTexts.h"
#include "panels/kit/PanelTexts.h"
#include "ui/rows/RowParts.h"

namespace {

// The record's kind is added to both bases: kind 2 reads texts 13234 and 13241. The bases are 7
// apart, so the two runs stay separate for kinds 0 to 6.
constexpr int kKindText = 13232, kActionText = 13239;  // UI, plus the kind
constexpr uint8_t kFlagsWon = 2, kFlagsLost = 5;
constexpr _tagRGBA kWhite{255, 255, 255, 255}, kOwnSide{138, 255, 0, 255}, kOtherSide{255, 90, 0, 255};
constexpr float kSpacing = 10, kFlagSpacing = 20, kFlagSize = 40;

// A child placed at x points from the left, centred on the row's height, its left edge there.
template <class T>
T* PlaceAfter(engine::Node* row, T* node, float x) {
  // Null passes through, so a child that could not be made can go straight on to RightOf.
  if (node == nullptr) return nullptr;
  node->setAnchorPoint({0, 0.5f});
  node->setPosition({x, row->getContentSize().height * 0.5f});
  return node;
}

// The scaled width counts: a node 80 wide at scale 0.5 placed at 100 ends at 140. A null node
// takes no room and leaves x as it was.
float RightOf(const engine::Node* node, float x) { return node ? x + node->getContentSize().width * node->getScaleX() : x; }

// A plate at x percent of the row with its text centred on it.
void AddPlate(engine::Node* row, int tag, int number, float width, float x, const std::string& text) {
  engine::Node* plate = StretchablePanel(number, width, CBattleRecordNode::kRowHeight);
  if (plate == nullptr) return;
  plate->setAnchorPoint({0.5f, 0.5f});
  plate->setPosition({row->getContentSize().width * x / 100, row->getContentSize().height * 0.5f});
  row->addChild(plate, 0, tag);
  // The label is a child of the plate, so its 50/50 position is relative to the plate and not to
  // the row. The line plate passes an empty text and gets no label.
  if (!text.empty()) rows::AddLabel(plate, 1, text, {50, 50}, {22, kWhite});
}

}  // namespace

std::string RecordTimeText(int64_t time) {
  // Negative times are caught before the remainder, which in C++ would be negative too. 90061
  // leaves 3661 and prints as 01:01:01.
  const int64_t second = time < 0 ? 0 : time % 86400;
  return rows::Printed("%02d:%02d:%02d", static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                       static_cast<int>(second % 60));
}

CBattleRecordNode* CBattleRecordNode::create(engine::Node* list, const _sATW_BattleLog_Node& record,
                                             uint16_t sequence) {
  auto* row = new CBattleRecordNode;
  return engine::finishCreate(row, row->init(list, record, sequence));
}

bool CBattleRecordNode::init(engine::Node* list, const _sATW_BattleLog_Node& record, uint16_t sequence) {
  if (list == nullptr) return false;
  const float width = list->getContentSize().width;
  // The base must be initialised with its size first, because the plates and PlaceAfter read the
  // row's content size to place their children.
  if (!engine::LayerColor::initWithColor({0, 0, 0, 0}, width, kRowHeight)) return false;
  rows::LoadSheets({"ui/image/common/icon/icon.plist"});
  AddPlate(this, eNumberPlate, 2, 68, 4.5f, std::to_string(sequence));
  AddPlate(this, eKindPlate, 1, 276, 18.1f, UiText(kKindText + record.Kind));
  AddPlate(this, eLinePlate, 1, 892, 63.8f, "");
  // AddLabel's own position is provisional; PlaceAfter then moves the label to x in points.
  const auto add = [this](int tag, const std::string& text, uint8_t size, const _tagRGBA& color, float x) {
    return PlaceAfter(this, rows::AddLabel(this, tag, text, {0, 50}, {size, color}), x);
  };
  // On a list 1000 wide the flow starts at 305; a first name 100 wide ends at 405, and the action
  // starts at 415.
  float x = width * 0.305f;
  x = RightOf(add(eFirstName, rows::FieldText(record.FirstName), 22, kOwnSide, x), x) + kSpacing;
  x = RightOf(add(eAction, UiText(kActionText + record.Kind), 22, kWhite, x), x) + kSpacing;
  x = RightOf(add(eSecondName, rows::FieldText(record.SecondName), 22, kOtherSide, x), x);
  // Other kinds end after the second name, without flag or count. The sign and the colour come
  // from the kind, as the count itself is printed as stored.
  if (record.Kind == kFlagsWon || record.Kind == kFlagsLost) {
    x += kFlagSpacing;
    engine::Node* flag = rows::AddSprite(this, eFlag, "image_common_icon_icon_flag.png", {0, 50}, 0, kFlagSize, kFlagSize);
    x = RightOf(PlaceAfter(this, flag, x), x);
    const bool won = record.Kind == kFlagsWon;
    add(eCount, (won ? "+" : "-") + std::to_string(record.Count), 22, won ? kOwnSide : kOtherSide, x);
  }
  rows::AddLabel(this, eTime, RecordTimeText(record.Time), {97.6f, 50, 100, 50},
                 {20, kWhite, engine::TextHAlignment::Right});
  return true;
}
