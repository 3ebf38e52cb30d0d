/*
 * Maps each load block to the request that fetches it, and holds two clock rules used around
 * loading. RequestBlock looks the block up in a constant table indexed by eNeedsLoad, so table and
 * enum must change together. The functions keep no state: the caller passes in the time and the
 * last popup day.
 */
#include "app/BaseCampLoadChain.h"

namespace BaseCampLoadChain {
namespace {

struct BlockRow {
  const char* name;
  GameRequestMethod<> send;  // null for the check-all-reward request
};

// In the order of eNeedsLoad.
constexpr BlockRow kBlocks[eNeedsLoad_Count] = {
    {"RQ_UserBasicInfo", &C2GS::Proxy::RQ_UserBasicInfo},
    {"RQ_UserDetailInfo", &C2GS::Proxy::RQ_UserDetailInfo},
    {"RQ_UserBattleClearInfo", &C2GS::Proxy::RQ_UserBattleClearInfo},
    {"RQ_UserResourceInfo", &C2GS::Proxy::RQ_UserResourceInfo},
    {"RQ_UserUnitUpgradeResourceInfo", &C2GS::Proxy::RQ_UserUnitUpgradeResourceInfo},
    {"RQ_UserInventoryInfo", &C2GS::Proxy::RQ_UserInventoryInfo},
    {"RQ_UserBaseCampInfo", &C2GS::Proxy::RQ_UserBaseCampInfo},
    {"RQ_UserUnitList", &C2GS::Proxy::RQ_UserUnitList},
    {"RQ_UserOOBInfo", &C2GS::Proxy::RQ_UserOOBInfo},
    {"RQ_UserRankingInfo", &C2GS::Proxy::RQ_UserRankingInfo},
    {"RQ_UserBattleCommandInfo", &C2GS::Proxy::RQ_UserBattleCommandInfo},
    {"RQ_UserBattleCommandSlotInfo", &C2GS::Proxy::RQ_UserBattleCommandSlotInfo},
    {"RQ_UserOperationAreaInfo", &C2GS::Proxy::RQ_UserOperationAreaInfo},
    {"RQ_UserVipSystemInfo", &C2GS::Proxy::RQ_UserVipSystemInfo},
    {"RQ_UserTutorialInfo", &C2GS::Proxy::RQ_UserTutorialInfo},
    {"RQ_CheckAllReward", nullptr},
    {"RQ_ItemPurchaseInfo", &C2GS::Proxy::RQ_ItemPurchaseInfo},
    {"RQ_UserEventInfo", &C2GS::Proxy::RQ_UserEventInfo},
    {"RQ_UserJointOperationRankingInfo", &C2GS::Proxy::RQ_UserJointOperationRankingInfo},
};

bool Within(int m, int from, int to) { return from <= m && m <= to; }

}  // namespace

// Works in minutes since midnight with both ends included: 12:00 to 14:00 gives 1, 18:00 to 20:00
// gives 2, 20:58 to 23:00 gives 3. So 14:00 (840) still gives 1 and 14:01 gives 0.
uint8_t RewardWindow(int hour, int minute) {
  const int m = hour * 60 + minute;
  if (Within(m, 720, 840)) return 1;
  if (Within(m, 1080, 1200)) return 2;
  if (Within(m, 1258, 1380)) return 3;
  return 0;
}

void RequestBlock(ISession& session, eNeedsLoad block, int64_t localSeconds,
                  uint8_t rewardWindow) {
  // This request takes arguments, so it cannot go through the table, where its entry is null. For
  // other blocks the index is not checked, so block must be below eNeedsLoad_Count.
  if (block == eNeedsLoad_RewardCheck) {
    session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_CheckAllReward, localSeconds, rewardWindow);
  } else {
    session.SendRequestWhenUnlocked(kBlocks[block].send);
  }
}

const char* BlockRequestName(eNeedsLoad block) {
  return block < eNeedsLoad_Count ? kBlocks[block].name : "";
}

// The day turns at 5:00, not midnight. On the 10th at 4:00, a last popup on the 8th gives 9 and
// one on the 9th gives nothing; at 5:00 the latter gives 10.
std::optional<uint8_t> EventBannerReviewDay(int dayOfMonth, int hour, uint8_t lastPopupDay) {
  const int d = dayOfMonth;
  const int last = lastPopupDay;
  // On the 1st, d - 1 is 0 and no unsigned day is below it, so nothing is returned before 5:00.
  if (last < d - 1 && hour <= 4) return static_cast<uint8_t>(d - 1);
  if (hour > 4 && last != d) return static_cast<uint8_t>(d);
  return std::nullopt;
}

}  // namespace BaseCampLoadChain
