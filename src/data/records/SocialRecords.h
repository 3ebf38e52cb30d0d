#pragma once

#include <cstddef>
#include <cstdint>

#include "data/records/RecordLayout.h"
#include "data/records/UnitRecords.h"

// Other players, friends and the outside messenger's friends. Texts are zero-terminated UTF-8;
// times are server seconds.

// Another player as searches and friend offers list them; Name to LastLoginTime are the profile
// fields of _sUserBasicInfo.
struct _sOtherUserInfo {
  char Name[64] = {};
  uint16_t Nation = 0;
  uint8_t Level = 0;
  uint8_t Padding0 = 0;
  uint16_t RewardCounter = 0;
  uint16_t UnitCount = 0;
  uint8_t FriendCapacity = 0;
  uint8_t FriendCount = 0;
  uint8_t FriendOfferCount = 0;
  uint8_t Padding1 = 0;
  uint32_t ClanID = 0;  // 0 = no clan
  uint64_t MainUnitDBID = 0;
  int64_t LastLoginTime = 0;
  _sDBUnitInfo MainUnit;  // lent as a support unit
  uint8_t VipLevel = 0;
  char ClanName[64] = {};
  uint8_t Padding2[7] = {};
};
static_assert(records::kIsFixedLayout<_sOtherUserInfo>);
static_assert(sizeof(_sOtherUserInfo) == 224);

// A friend or a recommended user. Rows that show any user read User.
struct _sFriendInfo {
  _sOtherUserInfo User;
  uint16_t FriendshipPoints = 0;
  uint8_t Padding0[6] = {};
  int64_t MainUnitUsedTime = 0;  // last lend of the main unit; its cool-down counts from here
  int64_t Field17 = 0;
  int64_t DeletionGuardTime = 0;
};
static_assert(records::kIsFixedLayout<_sFriendInfo>);
static_assert(sizeof(_sFriendInfo) == 256);
static_assert(offsetof(_sFriendInfo, User) == 0);

struct _sBBMFriendNodeInfo {
  uint64_t Field1 = 0;
  int64_t Time = 0;
};
static_assert(records::kIsFixedLayout<_sBBMFriendNodeInfo>);
static_assert(sizeof(_sBBMFriendNodeInfo) == 16);

struct _sBBMFriendRewardInfo {
  uint32_t Field1 = 0;
  uint32_t Field2 = 0;
  int64_t Time = 0;
};
static_assert(records::kIsFixedLayout<_sBBMFriendRewardInfo>);
static_assert(sizeof(_sBBMFriendRewardInfo) == 16);
