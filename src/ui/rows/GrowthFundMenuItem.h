#pragma once

#include <array>
#include <cstdint>

#include "ui/rows/ButtonRow.h"

// The reward item of each growth fund step 0 to 5.
extern const std::array<uint32_t, 6> GROWTH_FUND_REWARD_ITEMS;

// One reward step of the growth fund: title, condition, the gold reward and its amount, a
// receive button (1110 in menu 1100) and a reward-complete overlay (1000). Not created for a
// step outside 0 to 5 or without its reward item record.
class CGrowthFundMenuItem : public CButtonRow {
 public:
  static CGrowthFundMenuItem* create(uint8_t step, engine::Ref* target, engine::MenuHandler handler);
  // 0 not reachable yet, 1 ready to receive, 2 received; other values change nothing.
  void SetRewardStatus(uint8_t status);
  uint8_t GetStep() const { return step_; }

 private:
  CGrowthFundMenuItem() = default;
  bool Init(uint8_t step, engine::Ref* target, engine::MenuHandler handler);

  uint8_t step_ = 0;
};
