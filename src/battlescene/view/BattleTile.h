#pragma once

#include <cstdint>

#include "engine/Node.h"

namespace engine {
class Sprite;
}

// What a battle tile shows; each state but the last has the sprite of its own tag.
enum eBattleTileState : int32_t {
  eBattleTileState_Candidate = 0,  // a slot that can take a unit, or an attack target
  eBattleTileState_Attacker = 1,
  eBattleTileState_Image2 = 2,     // not set by the battle scene
  eBattleTileState_Target = 3,
  eBattleTileState_Plain = 4,
  eBattleTileState_Selected = 5,   // chosen during deployment
  eBattleTileState_None = 6        // no image
};

// One of the 18 ground tiles (two sides of a 3 × 3 grid): the image of its state, and whether a
// touch falls on it. Main thread only.
class CBattleTile : public engine::Node {
 public:
  static constexpr int kStateImageCount = 6;
  static constexpr float kTouchInsetX = 10;  // points left out on the left and on the right

  // Null when one of the six images of the side and slot is not in the sprite-frame cache.
  static CBattleTile* create(engine::Node* parent, uint8_t side, uint8_t slot);
  // Takes the parent's size, sits at its centre and makes the six images, hidden.
  bool initWithTileInfo(engine::Node* parent, uint8_t side, uint8_t slot);

  // Shows only the image of the state (none for eBattleTileState_None or any other value).
  void SetState(eBattleTileState state);
  eBattleTileState GetState() const { return state_; }
  uint8_t GetSide() const { return side_; }
  uint8_t GetSlot() const { return slot_; }

  // Only a candidate or selected tile is touched, by a world point inside its area less the
  // inset on either side.
  bool isTouched(const engine::Vec2& worldPoint) const;
  // The image of the selected state (tag 5), which the tutorial points at.
  engine::Sprite* GetShapeImg() const;

 private:
  eBattleTileState state_ = eBattleTileState_None;
  uint8_t side_ = 4;
  uint8_t slot_ = 255;
};
