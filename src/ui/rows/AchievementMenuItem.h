#pragma once

#include <cstdint>

#include "ui/rows/ButtonRow.h"

// One achievement: the shown step's title, a progress gauge with its numbers, the step's reward
// and a receive button (107 in menu 106), enabled when the step is reached; once every step is
// done the button carries a complete stamp.
class CAchievementMenuItem : public CButtonRow {
 public:
  enum eRewardState : uint8_t { eReward_Ready = 0, eReward_NotYet = 1, eReward_AllDone = 2 };

  static CAchievementMenuItem* create(uint8_t id, engine::Ref* target, engine::MenuHandler handler);
  // Fills the children from the record and the player state; 0 without a record, else 1.
  int RefreshInfoData();
  // After a granted reward: the step again from the player state.
  void ChangeNextAchievement();
  uint8_t GetStep() const { return step_; }
  uint8_t GetRewardState() const { return rewardState_; }

 private:
  CAchievementMenuItem() = default;
  bool Init(uint8_t id, engine::Ref* target, engine::MenuHandler handler);
  uint8_t playerStep() const;

  uint8_t id_ = 0;
  uint8_t step_ = 0;
  uint8_t rewardState_ = eReward_NotYet;
};
