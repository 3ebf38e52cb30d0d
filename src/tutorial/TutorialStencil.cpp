// The highlight shapes of stencil targets, the bouncing indicators, the line sprites and the
// scenes' explanation overlays.
#include <array>
#include <cmath>

#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "platform/SceneHost.h"
#include "system/PlatformLog.h"
#include "tutorial/PanelTutorialView.h"
#include "tutorial/TutorialMgr.h"
#include "ui/ControlLayer.h"
#include "ui/OperationAreaMap.h"
#include "ui/ScrollMenu.h"

namespace {

// FindRow refuses higher ids before it searches, so a row added above 116 needs this raised too.
constexpr uint16_t kLastTarget = 116;
// Marks rows whose control is asked of the scene host instead of a panel, so 0 cannot serve as a
// panel tag in the table.
constexpr int kSceneItself = 0;
constexpr const char* kIndicatorImage = "tutorila_ui_indicator.png";
constexpr const char* kLineImage = "tutorial_ui_line.png";
constexpr float kBounceHeight = 21;  // points
constexpr float kBounceUpSeconds = 0.4f;
constexpr float kBounceRestSeconds = 0.1f;
constexpr float kBounceDownSeconds = 0.5f;
constexpr float kExplainFontSize = 24;
constexpr float kDegreesPerRadian = 57.29578f;

// How FindStencilShape turns the control it found into a sprite. The first five need a
// MenuItemSprite and AreaMap needs a COperationAreaMap; a control of another class gives null.
enum class Shape : uint8_t {
  Normal,        // the menu item's normal image
  Disabled,      // its disabled image
  Selected,      // its selected image
  NormalHold,    // the normal image; the item's scroll menu stops scrolling
  SelectedHold,  // the selected image; likewise
  AreaMap,       // the operation-area map: its tile (11, 12)
  PlainSprite,   // the control is a sprite, with its own anchor
  SceneScaled,   // a sprite of the scene, anchored at its corner and scaled as drawn
  SceneSprite,   // a sprite of the scene, anchored at its corner
};

// Both ends of the range are included. The target id is also the number by which FindChild looks
// up the control in the panel or scene.
struct TargetRow {
  uint16_t first;
  uint16_t last;
  int panel;  // tag on the scene layer, or kSceneItself
  Shape shape;
};

// Rows are grouped by panel, not sorted by id. The search takes the first row that fits, so ranges
// must stay disjoint. Ids in the gaps, such as 5, 7 or 81, have no shape. One panel can need
// several rows: in 400003, target 52 is drawn with its normal image but 55 with its selected one.
constexpr TargetRow kTargets[] = {
    {1, 1, 600003, Shape::Normal},     {6, 6, 600003, Shape::Normal},
    {8, 9, 600003, Shape::Normal},     {2, 2, 400002, Shape::Normal},
    {21, 21, 400002, Shape::Normal},   {4, 4, 600004, Shape::Normal},
    {28, 28, 600004, Shape::Normal},   {3, 3, 600004, Shape::Disabled},
    {83, 83, 600004, Shape::Disabled}, {84, 84, 400071, Shape::Disabled},
    {110, 113, 600002, Shape::Disabled},
    {11, 11, 400003, Shape::Normal},   {16, 16, 400003, Shape::Normal},
    {39, 39, 400003, Shape::Normal},   {44, 44, 400003, Shape::Normal},
    {52, 52, 400003, Shape::Normal},   {61, 62, 400003, Shape::Normal},
    {68, 68, 400003, Shape::Normal},   {74, 74, 400003, Shape::Normal},
    {55, 55, 400003, Shape::Selected}, {53, 53, 400025, Shape::Selected},
    {54, 54, 400026, Shape::SelectedHold}, {58, 58, 400030, Shape::Selected},
    {59, 59, 400030, Shape::Normal},   {12, 12, 400004, Shape::Normal},
    {14, 14, 400047, Shape::Normal},   {60, 60, 400047, Shape::Normal},
    {73, 73, 400047, Shape::Normal},   {80, 80, 400047, Shape::Normal},
    {17, 17, 400057, Shape::NormalHold}, {18, 18, 400057, Shape::Normal},
    {19, 19, 400059, Shape::Normal},   {20, 20, 400001, Shape::Normal},
    {77, 77, 400001, Shape::Normal},   {22, 22, 400013, Shape::Normal},
    {23, 24, 400014, Shape::Normal},   {25, 26, 400015, Shape::NormalHold},
    {114, 116, 400015, Shape::NormalHold}, {27, 27, 400016, Shape::Normal},
    {29, 31, 400058, Shape::Normal},   {32, 32, 400019, Shape::Normal},
    {33, 33, 400020, Shape::Normal},   {34, 34, 400021, Shape::Normal},
    {72, 72, 400021, Shape::Normal},   {35, 35, 400065, Shape::Normal},
    {36, 36, 400066, Shape::Normal},   {38, 38, 400066, Shape::Normal},
    {37, 37, 400065, Shape::AreaMap},  {40, 41, 400005, Shape::NormalHold},
    {42, 42, 400017, Shape::Normal},   {43, 43, 400018, Shape::Normal},
    {45, 45, 400010, Shape::Normal},   {48, 48, 400010, Shape::Normal},
    {51, 51, 400010, Shape::Normal},   {46, 47, 400011, Shape::NormalHold},
    {49, 50, 400012, Shape::Normal},   {56, 57, 400028, Shape::Normal},
    {63, 63, 400037, Shape::Normal},   {64, 64, 400038, Shape::Normal},
    {67, 67, 400038, Shape::Normal},   {65, 66, 400039, Shape::Normal},
    {69, 69, 400041, Shape::Normal},   {70, 70, 400042, Shape::Normal},
    {71, 71, 400043, Shape::Normal},   {75, 75, 400033, Shape::Normal},
    {76, 76, 400034, Shape::Normal},   {78, 78, 400023, Shape::Normal},
    {79, 79, 400036, Shape::PlainSprite}, {82, 82, 600012, Shape::Normal},
    {10, 10, kSceneItself, Shape::SceneScaled},
    {90, 98, kSceneItself, Shape::SceneSprite},
    {100, 108, kSceneItself, Shape::SceneSprite},
};

// Target 112, for example, falls in the row 110 to 113: panel 600002, disabled image.
const TargetRow* FindRow(uint16_t target) {
  if (target > kLastTarget) return nullptr;
  for (const TargetRow& row : kTargets) {
    if (target >= row.first && target <= row.last) return &row;
  }
  return nullptr;
}

// A sprite showing what `source` shows, at the world position of its lower-left corner.
engine::Sprite* CloneAtCorner(const engine::Node* node, const engine::Vec2& anchor, float scale) {
  // The cast also covers a null node. Anything that is not a sprite, or has no frame to show,
  // gives null instead of an empty clone.
  const auto* source = dynamic_cast<const engine::Sprite*>(node);
  if (!source) return nullptr;
  engine::Sprite* clone = nullptr;
  if (engine::SpriteFrame* frame = source->displayFrame()) clone = engine::Sprite::createWithSpriteFrame(frame);
  if (!clone) return nullptr;
  clone->setAnchorPoint(anchor);
  clone->setPosition(source->convertToWorldSpace(engine::Vec2(0, 0)));
  // Only the scale passed in is applied; the source's own scale and those of its parents count
  // only if the caller worked them in, as DrawnScale does.
  clone->setScale(scale);
  return clone;
}

// Multiplies the scales from the node up to its root: a node of scale 0.5 in a parent of 0.8 is
// drawn at 0.4. A clone outside that tree needs this product to match the size on screen.
float DrawnScale(const engine::Node* node) {
  float scale = 1;
  for (; node; node = node->getParent()) scale *= node->getScale();
  return scale;
}

// The clone is placed once, at the item's position of that moment, so later scrolling would move
// the item away from its highlight. Only the direct parent is looked at, and item must not be
// null.
void StopScrolling(const engine::Node* item) {
  if (auto* menu = dynamic_cast<CCScrollMenu*>(item->getParent())) menu->setScrollingEnabled(false);
}

// The node at the end of a tag path below `root`, or null.
engine::Node* FollowTags(engine::Node* root, const std::array<int, 3>& tags) {
  engine::Node* node = root;
  for (int tag : tags) {
    // A 0 ends a shorter path, so {3000, 3300, 0} leads to child 3300 of child 3000. A path that
    // begins with 0 returns the root itself, and a null root or missing child gives null.
    if (!node || tag == 0) break;
    node = node->getChildByTag(tag);
  }
  return node;
}

// Takes the middle of the node's own content box and converts that, so the scales and positions of
// the node and its parents are already accounted for.
engine::Vec2 WorldCentre(const engine::Node* node) {
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace

// One label of an explanation layer and the control its line leads to. Positions are percentages,
// so the same row suits a layer of another size.
struct CTutorialMgr::ExplainLabel {
  uint16_t text;
  uint8_t panel;               // index of the frame panel
  std::array<int, 3> control;  // tag path below the panel
  float x, y;                  // percent of the layer
  float anchorX, anchorY;      // percent of the label
  bool centred;
};

engine::Sprite* CTutorialMgr::ExtractSpriteClon(const engine::MenuItemSprite* item, int image) {
  if (!item) return nullptr;
  // Any number other than 1 and 2 picks the normal image. An item without the chosen image gives
  // null.
  const engine::Node* source = image == 1   ? item->getDisabledImage()
                               : image == 2 ? item->getSelectedImage()
                                            : item->getNormalImage();
  return source ? CloneAtCorner(source, source->getAnchorPoint(), 1) : nullptr;
}

// Works in three steps: the table row of the target, the control with the target's id in that
// row's panel or in the scene, and a sprite made from it as the row's shape says. If any step
// finds nothing the result is null, which callers must expect, for instance while the panel is not
// there.
engine::Sprite* CTutorialMgr::FindStencilShape(uint16_t target) {
  engine::platformLogf(engine::LogPriority::Debug, "TutorialMgr", "FindStencilShape : %d", int{target});
  const TargetRow* row = FindRow(target);
  if (!row) return nullptr;
  engine::Node* control = nullptr;
  if (row->panel == kSceneItself) {
    if (ISceneHost* host = SceneHost()) control = host->FindChild(target);
  } else if (auto* panel = dynamic_cast<CControlLayer*>(FindPanel(row->panel))) {
    control = panel->FindChild(target);
  }
  if (!control) return nullptr;
  const auto* item = dynamic_cast<const engine::MenuItemSprite*>(control);
  switch (row->shape) {
    case Shape::Normal: return ExtractSpriteClon(item, 0);
    case Shape::Disabled: return ExtractSpriteClon(item, 1);
    case Shape::Selected: return ExtractSpriteClon(item, 2);
    case Shape::NormalHold:
    case Shape::SelectedHold:
      // Checked here because StopScrolling dereferences the item; the three cases above leave the
      // null check to ExtractSpriteClon.
      if (!item) return nullptr;
      StopScrolling(item);
      return ExtractSpriteClon(item, row->shape == Shape::NormalHold ? 0 : 2);
    case Shape::AreaMap: {
      auto* map = dynamic_cast<COperationAreaMap*>(control);
      engine::Node* tile = map ? map->FindTile(11, 12) : nullptr;
      // The drawn part of the tile is the child tagged 3 inside the child tagged 2; the closing 0
      // ends the path.
      engine::Node* art = tile ? FollowTags(tile, {2, 3, 0}) : nullptr;
      return art ? CloneAtCorner(art, art->getAnchorPoint(), 1) : nullptr;
    }
    case Shape::PlainSprite: return CloneAtCorner(control, control->getAnchorPoint(), 1);
    case Shape::SceneScaled: return CloneAtCorner(control, engine::Vec2(0, 0), DrawnScale(control));
    case Shape::SceneSprite: return CloneAtCorner(control, engine::Vec2(0, 0), 1);
  }
  return nullptr;
}

void CTutorialMgr::AddIndicator(uint16_t target, float x, float y, float rotationDegrees) {
  engine::Sprite* shape = FindStencilShape(target);
  if (!shape || !view_) return;
  const engine::Rect box = shape->boundingBox();
  // The holder has the size and centre of the shape's box and carries the rotation, so the arrow
  // inside can be placed and moved as if upright. With a rotation of 180 it ends up on the
  // opposite side of the centre and bounces the opposite way.
  engine::Node* holder = engine::Node::create();
  holder->setContentSize(box.size);
  holder->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  holder->setPosition(box.getMidX(), box.getMidY());
  holder->setRotation(rotationDegrees);
  if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName(kIndicatorImage)) {
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0));
    // The offset counts from the centre of the box: for a box of 100 by 60 with x 0 and y 10, the
    // arrow's bottom middle sits at (50, 40) in the holder.
    arrow->setPosition(box.size.width / 2 + x, box.size.height / 2 + y);
    // One round lasts a second: 21 points up in 0.4, a rest of 0.1, 21 points down in 0.5. Both
    // moves are relative, so they must cancel out or the arrow would drift further with each
    // round.
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(kBounceUpSeconds, engine::Vec2(0, kBounceHeight)),
         engine::DelayTime::create(kBounceRestSeconds),
         engine::MoveBy::create(kBounceDownSeconds, engine::Vec2(0, -kBounceHeight))})));
    holder->addChild(arrow);
  }
  // Without the arrow image the shape is still added, with an empty holder.
  view_->AddStencilShape(shape, holder);
}

// Pins one end of the image at `to`, stretches its height to the distance and turns it towards
// `from`. With `to` (0, 0), `from` (30, 40) and an image 10 high, the distance is 50, the vertical
// scale 5 and the rotation about 36.87 degrees. Equal points give a line of scale 0.
engine::Sprite* CTutorialMgr::CreateLineSprite(const engine::Vec2& from, const engine::Vec2& to) {
  engine::Sprite* line = engine::Sprite::createWithSpriteFrameName(kLineImage);
  if (!line) return nullptr;
  const float height = line->getContentSize().height;
  if (!(height > 0)) return nullptr;  // a line without height cannot be stretched
  const engine::Vec2 span(from.x - to.x, from.y - to.y);
  // When `from` is lower, the image hangs from its top edge instead of standing on its bottom
  // edge, so it never has to be turned upside down.
  const bool below = from.y < to.y;
  line->setAnchorPoint(below ? engine::Vec2(0, 1) : engine::Vec2(0, 0));
  line->setScaleY(std::sqrt(span.x * span.x + span.y * span.y) / height);
  line->setPosition(to);
  // Clockwise from the image's own direction (up from `to`, or down when anchored at its top).
  const float clockwiseFromUp = std::atan2(span.x, span.y) * kDegreesPerRadian;
  // An image hung from its top already points down, which is 180 degrees from up, so that much is
  // taken off. For `to` (0, 0) and `from` (30, -40), atan2 gives about 143.13 and the rotation
  // becomes -36.87.
  line->setRotation(below ? clockwiseFromUp - 180 : clockwiseFromUp);
  return line;
}

// Handles each row by itself: finds the control by its tag path, puts the label at its percentage
// position and draws a line from there to the control's centre. A row whose control is not found
// is skipped, label included, and the others still appear.
void CTutorialMgr::FillExplain(engine::Node* layer, const std::vector<engine::Node*>& panels,
                               const ExplainLabel* labels, size_t count) {
  if (!layer) return;
  const engine::Size size = layer->getContentSize();
  for (size_t i = 0; i < count; ++i) {
    const ExplainLabel& row = labels[i];
    // A panel index beyond the list gives null here, and so does a null panel, through FollowTags.
    // The next line also skips a path that never left the panel.
    engine::Node* control = row.panel < panels.size() ? FollowTags(panels[row.panel], row.control) : nullptr;
    if (!control || control == panels[row.panel]) continue;
    engine::LabelTTF* label = engine::LabelTTF::create(scripts_.GetString(row.text), "Droid sans", kExplainFontSize);
    if (!label) continue;
    label->setColor(engine::Color3B{255, 255, 255});
    label->setHorizontalAlignment(row.centred ? engine::TextHAlignment::Center : engine::TextHAlignment::Left);
    // This point serves both as the label's anchor and as the start of the line, so the two meet
    // there. On a layer 1000 wide, x 58.67 lies at 586.7.
    const engine::Vec2 at(size.width * row.x / 100, size.height * row.y / 100);
    // Percent to fraction: 50 and 100 become (0.5, 1), which hangs the label centred below the
    // point.
    label->setAnchorPoint(engine::Vec2(row.anchorX / 100, row.anchorY / 100));
    label->setPosition(at);
    layer->addChild(label);
    // The line becomes a child of the layer, so the control's world centre has to be brought into
    // the layer's space first.
    const engine::Vec2 target = layer->convertToNodeSpace(WorldCentre(control));
    if (engine::Sprite* line = CreateLineSprite(at, target)) layer->addChild(line);
  }
}

void CTutorialMgr::SetBaseCampExplain(engine::Node* layer, engine::Node* panelA, engine::Node* panelB) {
  static constexpr ExplainLabel kLabels[] = {
      {23, 0, {6000, 0, 0}, 0.78f, 84.72f, 0, 100, false},
      {24, 0, {1000, 0, 0}, 58.67f, 75.55f, 50, 100, false},
      {25, 0, {3000, 3300, 0}, 69.84f, 86.66f, 50, 100, false},
      {26, 0, {3000, 3100, 0}, 80.31f, 86.66f, 50, 100, false},
      {27, 0, {3000, 3200, 0}, 88.75f, 86.66f, 50, 100, false},
      {28, 1, {1000, 0, 0}, 1.71f, 32.36f, 0, 0, false},
      {29, 1, {2000, 2001, 0}, 18.43f, 25.27f, 0, 0, false},
      {30, 1, {2000, 2002, 0}, 36.87f, 19.44f, 0, 0, false},
  };
  // The order of this list gives the rows their panel index: 0 is panelA and 1 is panelB.
  FillExplain(layer, {panelA, panelB}, kLabels, std::size(kLabels));
}

void CTutorialMgr::SetBattleSceneExplain(engine::Node* layer, engine::Node* panelA, engine::Node* panelB,
                                         engine::Node* panelC) {
  // The centred rows are anchored at 100 and 0, their lower right corner, so longer text grows up
  // and to the left of the point, away from the right edge of the layer.
  static constexpr ExplainLabel kLabels[] = {
      {15, 0, {1000, 1003, 0}, 50, 85, 50, 100, false},
      {16, 0, {1000, 1300, 1301}, 89.6f, 80, 50, 100, false},
      {17, 1, {2000, 2001, 0}, 40.62f, 25, 100, 0, true},
      {18, 2, {1000, 1300, 1320}, 82.18f, 25.27f, 100, 0, true},
      {19, 2, {1000, 1300, 1330}, 98.43f, 33.61f, 100, 0, true},
  };
  // The order must match the panel column above, where 2 stands for panelC.
  FillExplain(layer, {panelA, panelB, panelC}, kLabels, std::size(kLabels));
}
