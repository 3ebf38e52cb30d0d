/*
 * Shows one ground tile as six stacked images, one for each drawable state, of which at most one
 * is visible. Creation makes them all hidden and tags each with its state number; SetState then
 * compares tags to choose the image, and isTouched reads the stored state to decide whether the
 * tile reacts at all.
 */
#include "battlescene/view/BattleTile.h"

#include <cstdio>

#include "engine/Sprite.h"
#include "ui/UIGenerator.h"

namespace {

// The image number of each state's sprite: the selected state reuses the attacker's image.
constexpr int kImageOfState[CBattleTile::kStateImageCount] = {0, 1, 2, 3, 4, 1};

}  // namespace

CBattleTile* CBattleTile::create(engine::Node* parent, uint8_t side, uint8_t slot) {
  auto* tile = new CBattleTile;
  return engine::finishCreate(tile, tile->initWithTileInfo(parent, side, slot));
}

bool CBattleTile::initWithTileInfo(engine::Node* parent, uint8_t side, uint8_t slot) {
  if (!engine::Node::init() || !parent) return false;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  const engine::Size size = parent->getContentSize();
  setContentSize(size);
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  setPosition(size.width / 2, size.height / 2);
  side_ = side;
  slot_ = slot;
  for (int i = 0; i < kStateImageCount; ++i) {
    char image[64];
    // The slot is split into a 1-based column and row: side 0, slot 7 in the selected state gives
    // 7 % 3 + 1 = 2, 7 / 3 + 1 = 3 and image 1, so image_battle_ui_tile_0_2_3_1.png.
    std::snprintf(image, sizeof image, "image_battle_ui_tile_%d_%d_%d_%d.png", side, slot % 3 + 1,
                  slot / 3 + 1, kImageOfState[i]);
    engine::Sprite* sprite = CUIGenerator::CreateSprite(this, i, 50, 50, 0, 0, 50, 50, image);
    if (!sprite) continue;
    sprite->setVisible(false);
    addChild(sprite);
  }
  // A missing image was skipped above, so five children instead of six make the creation fail
  // here.
  return getChildrenCount() == static_cast<size_t>(kStateImageCount);
}

void CBattleTile::SetState(eBattleTileState state) {
  state_ = state;
  for (engine::Node* child : getChildren()) child->setVisible(child->getTag() == state);
}

bool CBattleTile::isTouched(const engine::Vec2& worldPoint) const {
  if (state_ != eBattleTileState_Candidate && state_ != eBattleTileState_Selected) return false;
  const engine::Size size = getContentSize();
  // The point is compared in the tile's own space: at a width of 200, x from 10 to 190 counts.
  const engine::Rect area(kTouchInsetX, 0, size.width - 2 * kTouchInsetX, size.height);
  return area.containsPoint(convertToNodeSpace(worldPoint));
}

engine::Sprite* CBattleTile::GetShapeImg() const {
  return dynamic_cast<engine::Sprite*>(getChildByTag(eBattleTileState_Selected));
}
