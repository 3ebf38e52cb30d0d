#pragma once

#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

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

  // Every frame: the level, the development timer or its completion, the level-up notice and
  // the looping animation.
  void UpdateBuildingInfo(float dt);
  // The building's experience reached its next level.
  bool HasLevelUpNotice() const { return levelUpNotice_; }
  bool IsNoticeVisible() const;
  bool IsTimerVisible() const;
  bool IsCompleteVisible() const;
  const std::string& TimerText() const;
  int AnimationFrame() const { return frame_; }

  static constexpr uint8_t kMaxLevel = 15;
  // "hh:mm:ss" of the seconds left, the hours whole.
  static std::string DevelopmentTimerText(int64_t seconds);

 private:
  bool Init(engine::Node* parent, uint8_t index);
  void BuildInfoLayer(float imageHeight);
  void AdvanceAnimation(float dt);

  uint8_t index_ = 0;
  eStatus status_ = eStatus_Normal;
  engine::Sprite* images_[3] = {};  // by status; children
  engine::Node* infoLayer_ = nullptr;
  engine::LabelTTF* levelLabel_ = nullptr;
  engine::Node* developing_ = nullptr;
  engine::LabelTTF* timerLabel_ = nullptr;
  engine::Node* complete_ = nullptr;
  engine::Node* notice_ = nullptr;
  engine::Sprite* animation_ = nullptr;
  bool levelUpNotice_ = false;
  float elapsed_ = 0;
  int frame_ = 0;
};
