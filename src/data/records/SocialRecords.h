#pragma once

#include <cstdint>

#include "data/records/PlayerRecords.h"
#include "data/records/RecordLayout.h"
#include "data/records/UnitRecords.h"

// Other players, friends and the outside messenger's friends. Texts are zero-terminated UTF-8;
// times are server seconds.

// Another player as searches and friend offers list them.
struct _sOtherUserInfo {
  records::UserProfile Profile;
  _sDBUnitInfo MainUnit;  // lent as a support unit
  uint8_t VipLevel = 0;
  char ClanName[64] = {};
  uint8_t Padding0[7] = {};
};
static_assert(records::kIsFixedLayout<_sOtherUserInfo>);
static_assert(sizeof(_sOtherUserInfo) == 224);

// A friend or a recommended user. Rows that show any user read User.
struct _sFriendInfo {
  _sOtherUserInfo User;
  uint16_t FriendshipPoints = 0;
  uint8_t Padding0[6] = {};
  int64_t MainUnitUsedTime = 0;  // end of the main unit's lend cool-down: lendable from then on
  int64_t Field17 = 0;
  int64_t DeletionGuardTime = 0;
};
static_assert(records::kIsFixedLayout<_sFriendInfo>);
static_assert(sizeof(_sFriendInfo) == 256);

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
