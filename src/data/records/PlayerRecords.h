#pragma once

#include <cstddef>
#include <cstdint>

#include "data/records/RecordLayout.h"

// The player's own state as the game server reports it, block by block. Times are server
// seconds.

namespace records {

// The profile that begins the player's own basic record and every other player's record.
struct UserProfile {
  char Name[64] = {};   // a name beginning "Guest_" is not chosen yet
  uint16_t Nation = 0;  // 0 before the choice
  uint8_t Level = 0;
  uint8_t Padding0 = 0;
  uint16_t RewardCounter = 0;  // set by rewards of item kind 9
  uint16_t UnitCount = 0;
  uint8_t FriendCapacity = 0;
  uint8_t FriendCount = 0;
  uint8_t FriendOfferCount = 0;
  uint8_t Padding1 = 0;
  uint32_t ClanID = 0;  // 0 = no clan
  uint64_t MainUnitDBID = 0;
  int64_t LastLoginTime = 0;
};
static_assert(kIsFixedLayout<UserProfile>);
static_assert(sizeof(UserProfile) == 96);

}  // namespace records

struct _sUserBasicInfo {
  records::UserProfile Profile;
  int64_t NewUserEventStart = 0;  // the new-user event runs 21600 s from here
};
static_assert(records::kIsFixedLayout<_sUserBasicInfo>);
static_assert(sizeof(_sUserBasicInfo) == 104);
static_assert(offsetof(_sUserBasicInfo, Profile.Nation) == 64);
static_assert(offsetof(_sUserBasicInfo, Profile.Level) == 66);

struct _sUserDetailInfo {
  enum CounterIndex : uint8_t {
    kRecruitBoardVipLevel = 0,  // VIP level whose odds made the current recruit board
    kLastDeckOfKind1 = 1,
    kLastDeckOfKind0 = 2,
    kChallengeModeState = 3,
  };
  enum AttendanceIndex : uint8_t {
    kAttendance28Count = 0,
    kAttendance28RewardSet = 1,
    kAttendance10Count = 2,
  };
  enum ClockIndex : uint8_t {
    kRecruitBoardFreeRefresh = 0,
    kTacticPointRecovery = 1,  // the time from which recovery is counted
    kCommandPointRecovery = 2,
    kSupplyCollection = 3,
  };
  enum TimeStampIndex : uint8_t {
    kLastGoldPurchase = 0,
    kAttendance28Time = 2,
  };

  uint16_t TacticPoint = 0;
  uint16_t MaxTacticPoint = 0;  // TP recover one per 300 s below it
  uint16_t CommandPoint = 0;
  uint16_t MaxCommandPoint = 0;  // CP recover one per 360 s below it
  uint8_t SP = 0;                // deployment points a battle starts with
  uint8_t Padding0[3] = {};
  uint32_t Experience = 0;  // toward the next level
  uint32_t RecruitBoardSeed = 0;
  uint8_t Counters[4] = {};  // by CounterIndex
  uint8_t PairedCounters[2] = {};
  uint16_t InAppPurchaseCount = 0;
  uint8_t Attendance[3] = {};  // by AttendanceIndex
  uint8_t Padding1 = 0;
  uint16_t NewUserState = 0;
  uint8_t VPConversion[2] = {};  // supply depot conversions
  bool Field14 = false;
  bool GrowthFundPurchased = false;
  bool GrowthFundRewardTaken[6] = {};  // per reward step
  uint8_t Padding2[4] = {};
  int64_t Clocks[5] = {};  // by ClockIndex
  int64_t PairedTimes[2] = {};
  int64_t BoosterEndTimes[2] = {};  // of items 754 and 755
  int64_t TimeStamps[5] = {};       // by TimeStampIndex
};
static_assert(records::kIsFixedLayout<_sUserDetailInfo>);
static_assert(sizeof(_sUserDetailInfo) == 160);
static_assert(offsetof(_sUserDetailInfo, Attendance[0]) == 28);
static_assert(offsetof(_sUserDetailInfo, Attendance[1]) == 29);
static_assert(offsetof(_sUserDetailInfo, Attendance[2]) == 30);
static_assert(offsetof(_sUserDetailInfo, Clocks[_sUserDetailInfo::kSupplyCollection]) == 72);
static_assert(offsetof(_sUserDetailInfo, TimeStamps[_sUserDetailInfo::kAttendance28Time]) == 136);

struct _sUserResourceInfo {
  enum Index : uint8_t {
    kGold = 0,
    kCredit = 1,
    kRecruitPoints = 2,
    kBonusPoints = 3,
    kVeteranPoints = 4,
    kHonorPoints = 5,
    kResearchMaterial = 6,
    kBlueprints = 7,
    kConstructionMaterial = 8,
    kEngineers = 9,
  };
  uint32_t Amounts[10] = {};  // by Index
};
static_assert(records::kIsFixedLayout<_sUserResourceInfo>);
static_assert(sizeof(_sUserResourceInfo) == 40);

struct _sUserUnitUpgradeResourceInfo {
  uint16_t Counts[4][5] = {};  // [unit type][grade]
};
static_assert(records::kIsFixedLayout<_sUserUnitUpgradeResourceInfo>);
static_assert(sizeof(_sUserUnitUpgradeResourceInfo) == 40);

// One resource's new total, as rewards and conversions report it.
struct _sUpgradeResourceInfo {
  uint8_t Category = 0;  // 0 a base resource, 1 a unit upgrade resource
  uint8_t Kind = 0;      // unit upgrade resource kind 0 to 3
  uint8_t Index = 0;     // base: 0 construction material, 1 engineers; unit: grade 0 to 4
  uint8_t Field4 = 0;
  uint32_t Amount = 0;
};
static_assert(records::kIsFixedLayout<_sUpgradeResourceInfo>);
static_assert(sizeof(_sUpgradeResourceInfo) == 8);
static_assert(offsetof(_sUpgradeResourceInfo, Amount) == 4);

struct _sUserInventoryInfo {
  uint32_t Field1 = 0;
  uint32_t SpecialRecruitTickets = 0;
  uint32_t TreeResetItems = 0;
  uint8_t Padding0[4] = {};
  int64_t BoosterEndTime = 0;
};
static_assert(records::kIsFixedLayout<_sUserInventoryInfo>);
static_assert(sizeof(_sUserInventoryInfo) == 24);
static_assert(offsetof(_sUserInventoryInfo, TreeResetItems) == 8);
static_assert(offsetof(_sUserInventoryInfo, BoosterEndTime) == 16);

struct _sUserVipSystemInfo {
  uint8_t VipLevel = 0;  // also the VIP benefit record number
  uint8_t Padding0[3] = {};
  uint32_t VipPoints = 0;
  int64_t BonusGoldTime = 0;          // the next bonus gold can be taken from here
  uint8_t UnitSlotPurchases = 0;      // 5 unit slots each
  uint8_t RecruitBoardRefreshes = 0;  // today's
  uint8_t TacticPointPurchases = 0;   // today's
  uint8_t CommandPointPurchases = 0;  // today's
  uint8_t Padding1[4] = {};
  int64_t CountersTime = 0;  // when today's counters reset
};
static_assert(records::kIsFixedLayout<_sUserVipSystemInfo>);
static_assert(sizeof(_sUserVipSystemInfo) == 32);
static_assert(offsetof(_sUserVipSystemInfo, CountersTime) == 24);

struct _sUserTutorialInfo {
  uint8_t States[13] = {};  // per tutorial: 0 not started, 255 finished
};
static_assert(records::kIsFixedLayout<_sUserTutorialInfo>);
static_assert(sizeof(_sUserTutorialInfo) == 13);

struct _sUserMuseumInfo {
  uint8_t States[1000] = {};  // per museum position
};
static_assert(records::kIsFixedLayout<_sUserMuseumInfo>);
static_assert(sizeof(_sUserMuseumInfo) == 1000);

struct _sGameServerSettingInfo {
  uint8_t PlayerLevelCap = 0;
  uint8_t UnitLevelCap = 0;
};
static_assert(records::kIsFixedLayout<_sGameServerSettingInfo>);
static_assert(sizeof(_sGameServerSettingInfo) == 2);

struct _sNotifyInfo {
  enum Index : uint8_t {
    kPost = 0,
    kDailyQuest = 1,
    kBuildingNotice = 2,
    kFriendOffer = 3,
    kBarracks = 4,
  };
  bool Flags[5] = {};  // by Index
};
static_assert(records::kIsFixedLayout<_sNotifyInfo>);
static_assert(sizeof(_sNotifyInfo) == 5);

struct _sItemPurchaseInfo {
  uint16_t ItemID = 0;
  uint8_t PurchaseCount = 0;
  uint8_t Padding0 = 0;
};
static_assert(records::kIsFixedLayout<_sItemPurchaseInfo>);
static_assert(sizeof(_sItemPurchaseInfo) == 4);
