/*
 * Lays out a player's daily quest and achievement progress as fixed-size records, whose asserted
 * sizes make any field change require matching padding.
 */
#pragma once

#include <cstdint>

#include "data/records/RecordLayout.h"

// Daily quests and achievements.

struct _sUserDailyQuestNode {
  uint8_t QuestID = 0;  // from 1; the daily quest table's key is QuestID - 1
  uint8_t Progress = 0;
  bool Rewarded = false;
};
static_assert(records::kIsFixedLayout<_sUserDailyQuestNode>);
static_assert(sizeof(_sUserDailyQuestNode) == 3);

struct _sUserDailyQuestInfo {
  bool AllCompleteRewardTaken = false;
  // Brings Time to offset 8, a multiple of its size.
  uint8_t Padding0[7] = {};
  int64_t Time = 0;
  _sUserDailyQuestNode Quests[9];
  // The quests end at 16 + 9 * 3 = 43; five bytes more reach 48.
  uint8_t Padding1[5] = {};
};
static_assert(records::kIsFixedLayout<_sUserDailyQuestInfo>);
static_assert(sizeof(_sUserDailyQuestInfo) == 48);

struct _sUserAchievementNode {
  uint8_t RewardedSteps = 0;
  uint8_t Padding0[3] = {};
  uint32_t Progress = 0;
};
static_assert(records::kIsFixedLayout<_sUserAchievementNode>);
static_assert(sizeof(_sUserAchievementNode) == 8);

struct _sUserAchievementInfo {
  uint16_t Points = 0;
  uint16_t PendingPoints = 0;
  // Starts at offset 4, which suits Progress without padding: 4 + 105 * 8 = 844.
  _sUserAchievementNode Nodes[105];  // by achievement index, the achievement table's key
};
static_assert(records::kIsFixedLayout<_sUserAchievementInfo>);
static_assert(sizeof(_sUserAchievementInfo) == 844);
