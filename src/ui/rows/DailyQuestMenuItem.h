#pragma once

#include <cstdint>

#include "data/records/QuestRecords.h"
#include "ui/rows/ButtonRow.h"

// One daily quest: name, description, progress against the goal, the reward item with its
// amount, a receive button (menu tag 1000) enabled while the goal is reached and the reward not
// taken, and a complete stamp (tag 1100) once it was. Without its quest record the button
// stays disabled.
class CDailyQuestMenuItem : public CButtonRow {
 public:
  static CDailyQuestMenuItem* create(const _sUserDailyQuestNode& quest, engine::Ref* target,
                                     engine::MenuHandler handler);
  void SetIsReceiveReward(bool received);
  void SetRewardEnable(bool enabled);
  bool IsReceived() const { return received_; }

 private:
  CDailyQuestMenuItem() = default;
  bool InitWithDailyQuestNode(const _sUserDailyQuestNode& quest, engine::Ref* target,
                              engine::MenuHandler handler);
  void onButtonMenuShown(bool shown) override;

  uint8_t questId_ = 0;
  uint8_t progress_ = 0;
  bool received_ = false;
  bool hasRecord_ = false;
  uint8_t goal_ = 0;
};
