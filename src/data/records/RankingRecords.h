#pragma once

#include <cstddef>
#include <cstdint>

#include "data/records/RecordLayout.h"

// Player-versus-player and joint operation rankings. Texts are zero-terminated UTF-8.

namespace records {

// The player as both kinds of ranking show it.
struct RankingHead {
  char Name[64] = {};
  char ClanName[64] = {};  // empty = no clan
  uint16_t Nation = 0;
  uint16_t MainUnitSpecID = 0;
  uint8_t MainUnitLevel = 0;
  uint8_t MainUnitLimitRaise = 0;
  uint8_t Level = 0;
  uint8_t VipLevel = 0;      // drawn on the main unit's card
  bool RewardTaken = false;  // the previous season's reward
  uint8_t Padding0 = 0;
};
static_assert(kIsFixedLayout<RankingHead>);
static_assert(sizeof(RankingHead) == 138);

}  // namespace records

struct _sUserRankingInfo {
  // 0 the previous period, 1 the current one.
  struct Entry {
    uint32_t Rank = 0;
    uint8_t Grade = 0;  // 0 to 15
    uint8_t Padding0 = 0;
    uint16_t Score = 0;
    uint16_t Values[4] = {};
  };

  records::RankingHead Head;
  uint8_t Padding0[2] = {};
  Entry Entries[2];
};
static_assert(records::kIsFixedLayout<_sUserRankingInfo::Entry>);
static_assert(sizeof(_sUserRankingInfo::Entry) == 16);
static_assert(records::kIsFixedLayout<_sUserRankingInfo>);
static_assert(sizeof(_sUserRankingInfo) == 172);
static_assert(offsetof(_sUserRankingInfo, Entries[1].Rank) == 156);

// One player-versus-player battle of the player's record.
struct _sUserRankingBattleRecordInfo {
  int64_t Time = 0;
  uint8_t Result = 0;
  uint8_t Padding0[3] = {};
  _sUserRankingInfo Opponent;
};
static_assert(records::kIsFixedLayout<_sUserRankingBattleRecordInfo>);
static_assert(sizeof(_sUserRankingBattleRecordInfo) == 184);
static_assert(offsetof(_sUserRankingBattleRecordInfo, Result) == 8);
static_assert(offsetof(_sUserRankingBattleRecordInfo, Opponent) == 12);

struct _sUserJointOperationRankingInfo {
  // 0 the previous season, 1 the running one.
  struct Season {
    uint32_t Rank = 0;  // 0 = not ranked
    uint8_t Field2 = 0;
    uint8_t Padding0[3] = {};
    uint32_t Score = 0;
    uint16_t EntryCount = 0;  // joint operation battles entered
    uint8_t Padding1[2] = {};
  };

  records::RankingHead Head;
  uint8_t Padding0[2] = {};
  Season Seasons[2];
};
static_assert(records::kIsFixedLayout<_sUserJointOperationRankingInfo::Season>);
static_assert(sizeof(_sUserJointOperationRankingInfo::Season) == 16);
static_assert(records::kIsFixedLayout<_sUserJointOperationRankingInfo>);
static_assert(sizeof(_sUserJointOperationRankingInfo) == 172);
static_assert(offsetof(_sUserJointOperationRankingInfo, Head.Level) == 134);
static_assert(offsetof(_sUserJointOperationRankingInfo, Head.RewardTaken) == 136);

// The server's joint operation seasons: 0 the previous, 1 the running one.
struct _sSeasonJointOperationServerInfo {
  struct Season {
    uint32_t GreatSuccessGoal = 0;
    uint32_t SuccessGoal = 0;
    uint32_t RankedCount = 0;
    uint8_t Padding0[4] = {};
    uint64_t TotalScore = 0;  // of all players together
  };
  Season Seasons[2];
};
static_assert(records::kIsFixedLayout<_sSeasonJointOperationServerInfo::Season>);
static_assert(sizeof(_sSeasonJointOperationServerInfo::Season) == 24);
static_assert(offsetof(_sSeasonJointOperationServerInfo::Season, TotalScore) == 16);
static_assert(records::kIsFixedLayout<_sSeasonJointOperationServerInfo>);
static_assert(sizeof(_sSeasonJointOperationServerInfo) == 48);
