/*
 * Pins down that game records add no text when they are written as remote-call arguments. A
 * compile-time check covers the listed record types through the Net::RmiRecord concept or
 * constant, and one run-time test calls AppendTextOut on three of them to see the effect itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/records/AllianceWarRecords.h"
#include "data/records/BaseCampRecords.h"
#include "data/records/BattleRecords.h"
#include "data/records/ClanRecords.h"
#include "data/records/EventRecords.h"
#include "data/records/PlayerRecords.h"
#include "data/records/PostRecords.h"
#include "data/records/QuestRecords.h"
#include "data/records/RankingRecords.h"
#include "data/records/SocialRecords.h"
#include "data/records/UnitRecords.h"
#include "net/core/RmiArgText.h"

// The game's records take the engine's record text in remote-call notifications: nothing.
namespace {

// Folds the check over the pack with &&, so a single record that does not satisfy it makes the
// whole value false. An empty pack would give true.
template <class... Records>
constexpr bool kAllRecordsHaveTheEmptyText = (Net::RmiRecord<Records> && ...);

// A listed record that stops satisfying Net::RmiRecord breaks the build here, before a test runs.
// New record types have to be added by hand.
static_assert(kAllRecordsHaveTheEmptyText<
              _sATW_SeasonInfo, _sATW_RankingInfo, _sATW_BattleLog_Node, _sBuildingBasicInfo,
              _sCombatSupportInfo, _sTrainingInfo, _sUserBaseCampInfo, _sUserOperationAreaInfo,
              _sOperationAreaIndex, _sUserBattleClearInfo, _sUserOOBInfo, _sBattleCommandIndex,
              _sBattleCommandSlotInfoList, _sUserBattleCommandSlotInfo, _sUserBattleCommandInfo,
              _sUserCommand, _sClanMarkInfo, _sClanJoinConditionInfo, _sClanResourceInfo,
              _sClanBasicInfo, _sClan_ATW_Info, _sClanMemberInfo, _sClanMainInfo, _sToolEventInfo,
              _sStampEventHeader, _sStampEventInfo, _sUserEventInfo, _sUserBasicInfo,
              _sUserDetailInfo, _sUserResourceInfo, _sUserUnitUpgradeResourceInfo,
              _sUpgradeResourceInfo, _sUserInventoryInfo, _sUserVipSystemInfo, _sUserTutorialInfo,
              _sUserMuseumInfo, _sGameServerSettingInfo, _sNotifyInfo, _sItemPurchaseInfo,
              _sPostInfo, _sUserDailyQuestNode, _sUserDailyQuestInfo, _sUserAchievementNode,
              _sUserAchievementInfo, _sUserRankingInfo, _sUserRankingBattleRecordInfo,
              _sUserJointOperationRankingInfo, _sSeasonJointOperationServerInfo, _sOtherUserInfo,
              _sFriendInfo, _sBBMFriendNodeInfo, _sBBMFriendRewardInfo, _sDBUnitInfo>);

TEST(RmiRecordText, GameRecordsAppendNothing) {
  // Starts from non-empty text, so a call that cleared or replaced the string would fail as well
  // as one that appended.
  std::string text = "before";
  Net::AppendTextOut(text, _sDBUnitInfo{});
  Net::AppendTextOut(text, _sPostInfo{});
  Net::AppendTextOut(text, _sUserCommand{});
  EXPECT_EQ(text, "before");
}

}  // namespace
