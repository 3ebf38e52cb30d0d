#pragma once

#include <cstdint>
#include <vector>

#include "battle/UnitAbility.h"
#include "data/tables/CampaignRecords.h"

// The experience one of the player's units earned, with its kills by target unit type.
struct _sBattleUnitExp {
  uint64_t UnitDBID = 0;
  uint32_t Experience = 0;
  uint32_t Kills[kUnitTypeCount] = {};
};

// What a finished battle pays, filled by the battle kind's reward rules for the result panels.
struct _sBattleResult {
  static constexpr int kMaxRewardUnits = 5;
  static constexpr int kItemRewards = 7;

  uint16_t CampaignId = 0;
  uint16_t MissionId = 0;
  uint32_t Resources = 0;
  uint32_t Experience = 0;  // the player's
  uint16_t RP = 0;
  uint16_t VP = 0;  // with the experience of fully levelled units / 100 in a campaign
  uint8_t Tickets = 0;
  uint16_t Gold = 0;
  uint8_t BluePrints = 0;  // 0 to 8
  uint8_t RewardUnitCount = 0;
  uint16_t RewardUnitIds[kMaxRewardUnits] = {};
  _sMissionItemReward Items[kItemRewards] = {};
  // Player versus player: the reward row's further value (20 after a loss), and the
  // experience of fully levelled units / 100.
  uint32_t FurtherValues[2] = {};
  std::vector<_sBattleUnitExp> UnitExp;  // ascending unit DB id
};
