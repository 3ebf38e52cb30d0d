#pragma once

#include <cstdint>

#include "data/records/RecordLayout.h"

// Clans, their members and their alliance total war state. Texts are zero-terminated UTF-8;
// times are server seconds.

struct _sClanMarkInfo {
  uint8_t Layers[3] = {};  // layer ids
};
static_assert(records::kIsFixedLayout<_sClanMarkInfo>);
static_assert(sizeof(_sClanMarkInfo) == 3);

struct _sClanJoinConditionInfo {
  uint8_t JoinMode = 0;  // 0 anyone may join, 1 under the condition, 2 closed
  uint8_t ConditionValue = 0;
};
static_assert(records::kIsFixedLayout<_sClanJoinConditionInfo>);
static_assert(sizeof(_sClanJoinConditionInfo) == 2);

struct _sClanResourceInfo {
  uint32_t Amounts[5] = {};
};
static_assert(records::kIsFixedLayout<_sClanResourceInfo>);
static_assert(sizeof(_sClanResourceInfo) == 20);

struct _sClanBasicInfo {
  char Name[64] = {};
  char Introduction[256] = {};
  char Notice[256] = {};
  char ChannelURL[128] = {};  // the clan's chat channel; the client may replace it locally
  uint32_t ClanID = 0;
  uint8_t MemberCount = 0;  // of at most 30
  uint8_t Padding0[3] = {};
  uint32_t Field7 = 0;
  uint32_t Rank = 0;
};
static_assert(records::kIsFixedLayout<_sClanBasicInfo>);
static_assert(sizeof(_sClanBasicInfo) == 720);

struct _sClan_ATW_Info {
  uint32_t WarID = 0;  // 0 = the clan takes no part
  uint16_t FlagTotal = 0;
  uint16_t FlagsTaken = 0;
  uint8_t ParticipantCount = 0;
  bool ClanRewardTaken = false;
  uint16_t Field6 = 0;
  uint32_t RankingValue = 0;
  uint32_t Score = 0;
  uint16_t RecordCounters[5] = {};
  bool Field10 = false;
  uint8_t Padding0 = 0;
};
static_assert(records::kIsFixedLayout<_sClan_ATW_Info>);
static_assert(sizeof(_sClan_ATW_Info) == 32);

// One clan member; also the clan master inside _sClanMainInfo.
struct _sClanMemberInfo {
  enum WarValueIndex : uint8_t {
    kFlagsLeft = 0,  // sent with the alliance war battle request; 0 asks for confirmation
    kAttacksLeft = 2,
  };

  char Name[64] = {};
  uint16_t Nation = 0;
  uint8_t Level = 0;
  uint8_t Grade = 0;       // 0 = clan master
  uint8_t JoinStatus = 0;  // 0 not in the clan, 1 member, 2 application pending
  uint8_t MainUnitLevel = 0;
  uint16_t MainUnitSpecID = 0;
  uint8_t MainUnitLimitRaise = 0;
  uint8_t VipLevel = 0;
  uint8_t Padding0[2] = {};
  uint32_t Contribution = 0;
  uint32_t ClanPoints = 0;  // spent in the clan shop
  uint32_t Field12 = 0;
  uint32_t Field13 = 0;
  bool JointOperationRewardTaken = false;  // previous season's member reward
  uint8_t WarValues[3] = {};               // by WarValueIndex
  bool WarNonParticipation = false;
  bool WarUnavailable = false;
  uint8_t Padding1[6] = {};
  int64_t Field18 = 0;
  uint16_t Field19 = 0;
  uint8_t LocalByte = 0;  // kept in memory only, never sent
  bool WarPrevRewardTaken = false;
  uint16_t Field21 = 0;
  bool WarPrevSeasonRewardTaken = false;
  uint8_t Padding2 = 0;
  uint32_t ShopSeed = 0;
  bool ShopPurchased[16] = {};  // per clan shop slot
  uint8_t Padding3[4] = {};
  int64_t ShopRefreshTime = 0;
  int64_t JoinTime = 0;
  int64_t LastAttendanceTime = 0;  // attended while within 86400 s of the clan's reference time
};
static_assert(records::kIsFixedLayout<_sClanMemberInfo>);
static_assert(sizeof(_sClanMemberInfo) == 168);

struct _sClanMainInfo {
  // One joint operation season of the clan: 0 the previous, 1 the running one.
  struct JointOperationSeason {
    uint32_t Rank = 0;
    uint16_t JoinedMembers = 0;
    uint16_t EntryCount = 0;
    uint32_t Score = 0;
    bool RewardTaken = false;  // the clan's reward of that season
    uint8_t Padding0[3] = {};
  };

  _sClanBasicInfo Basic;
  _sClanJoinConditionInfo JoinCondition;
  _sClanMarkInfo Mark;
  uint8_t BuildingLevels[6] = {};  // per clan building
  uint8_t Padding0 = 0;
  _sClanResourceInfo Resources;
  _sClanMemberInfo Master;
  int64_t Field7 = 0;
  uint8_t ShopLevels[6] = {};
  uint8_t AttendanceCount = 0;
  uint8_t AttendanceColumn = 0;
  uint8_t Field11 = 0;
  uint8_t Field12 = 0;
  uint8_t Padding1[6] = {};
  int64_t AttendanceReferenceTime = 0;
  int64_t ClanRewardTime = 0;  // the attendance reward can next be collected from here
  JointOperationSeason JointOperationSeasons[2];
  _sClan_ATW_Info AllianceWar;
};
static_assert(records::kIsFixedLayout<_sClanMainInfo::JointOperationSeason>);
static_assert(sizeof(_sClanMainInfo::JointOperationSeason) == 16);
static_assert(records::kIsFixedLayout<_sClanMainInfo>);
static_assert(sizeof(_sClanMainInfo) == 1024);
