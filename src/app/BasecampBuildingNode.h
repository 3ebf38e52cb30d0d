#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class Sprite;
}

// One building of the base camp map: its state images (normal, pressed, disabled) and the
// answer whether a touch hits it.
class CBasecampBuildingNode : public engine::Node {
 public:
  enum eStatus : uint8_t { eStatus_Normal = 0, eStatus_Pressed = 1, eStatus_Disabled = 2 };
  static constexpr uint8_t kBuildings = 9;

  // Null for an index above 8 or when the node cannot be built; added to the parent.
  static CBasecampBuildingNode* create(engine::Node* parent, uint8_t index);

  uint8_t GetIndex() const { return index_; }
  eStatus GetBuildingStatus() const { return status_; }
  // Shows only the image of the status; nothing when unchanged.
  void SetBuildingStatus(eStatus status);
  // A touch at the world point on the visible, running and enabled building's normal image:
  // toggles normal and pressed and answers true.
  bool IntersectPoint(const engine::Vec2& world);
  engine::Sprite* NormalImage() const { return images_[eStatus_Normal]; }

 private:
  bool Init(engine::Node* parent, uint8_t index);

  uint8_t index_ = 0;
  eStatus status_ = eStatus_Normal;
  engine::Sprite* images_[3] = {};  // by status; children
};
