/*
 * Compares the generated message and record descriptors with tables kept here and in
 * GameServerMessageTable.h. The first tests fix the ids and names of the four interfaces and the
 * pairing of requests with replies. The next ones turn each argument list into text and compare it
 * with the expected text, the session messages here and the remaining game-server messages from
 * the included table. The last two do the same for the fields of the records, first by type and
 * then by name. The tests only read static descriptors, so they share no state and may run in any
 * order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "protocol/AS2C.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "protocol/GameRecords.h"
#include "protocol/GameReplies.h"

#include "GameServerMessageTable.h"

// The generated descriptors against tables written from the protocol documentation, not from
// the interface descriptions.
namespace {

// The position gives the id: the first name belongs to 10001, so RQ_LogInAS at index 1 is 10002. A
// name put in the middle would move the ids of all that follow.
const char* const kC2AS[] = {
    "RQ_CreateAccount", "RQ_LogInAS", "RQ_IntegrateAS", "RQ_GSAddress",
};
// Success and failure alternate, so request number i, counted from 0, has its replies at 15001 +
// 2i and 15002 + 2i. RQ_LogInAS is number 1 and gets 15003 and 15004.
const char* const kAS2C[] = {
    "RS_CreateAccount", "RS_CreateAccountError", "RS_LogInAS", "RS_LogInASError", "RS_IntegrateAS",
    "RS_IntegrateASError", "RS_GSAddress", "RS_GSAddressError",
};
// Ids start at 20001, so the id is 20001 plus the index: RQ_UseCoupon at index 29 is 20030. Other
// tests here name such ids as plain numbers, and those have to be adapted if this order changes.
const char* const kC2GS[] = {
    "RQ_LogInGS", "RQ_IntegrateGS", "RQ_CreateNewUser", "RQ_GameServerSettingInfo",
    "RQ_UserBasicInfo", "RQ_UserDetailInfo", "RQ_UserOOBInfo", "RQ_UserBattleClearInfo",
    "RQ_UserOperationAreaInfo", "RQ_UserResourceInfo", "RQ_UserUnitUpgradeResourceInfo",
    "RQ_UserInventoryInfo", "RQ_UserBaseCampInfo", "RQ_UserUnitList", "RQ_UserRankingInfo",
    "RQ_UserJointOperationRankingInfo", "RQ_UserBattleCommandSlotInfo", "RQ_UserBattleCommandInfo",
    "RQ_UserVipSystemInfo", "RQ_UserMuseumInfo", "RQ_UserDailyQuestInfo", "RQ_UserAchievementInfo",
    "RQ_UserEventInfo", "RQ_UserTutorialInfo", "RQ_UserClanJoinStatus", "RQ_CheckAllReward",
    "RQ_NotifyInfo", "RQ_PostList", "RQ_PostOpen", "RQ_UseCoupon", "RQ_BBMFriendInfo",
    "RQ_BBMFriendRPGift", "RQ_BBMFriendInvite", "RQ_BBMFriendInviteReward",
    "RQ_BBMAdvanceReservationReward", "RQ_DailyQuestReward", "RQ_DailyQuestCompleteReward",
    "RQ_AchievementReward", "RQ_AchievementTotalReward", "RQ_EventSettingInfo",
    "RQ_BuildingDevelopment", "RQ_BuildingDevelopmentImmediatelyComplete",
    "RQ_BuildingDevelopmentComplete", "RQ_BuildingLevelUp", "RQ_BuildingSpecialEffectsRecovery",
    "RQ_ChangeNickName", "RQ_ChangeMainUnit", "RQ_BattleCommandActive",
    "RQ_BattleCommandTreeReset", "RQ_SellUnit", "RQ_UpgradeUnit", "RQ_ReserveUpgradeUnit",
    "RQ_CancelReserveUpgradeUnit", "RQ_MuseumReward", "RQ_TrainingStart", "RQ_TrainingComplete",
    "RQ_TrainingCancel", "RQ_CombatSupportUnitSet", "RQ_FriendList", "RQ_FriendRecommendList",
    "RQ_FriendOfferList", "RQ_SearchUser", "RQ_FriendOffer", "RQ_FriendOfferAccept",
    "RQ_FriendOfferRefuse", "RQ_FriendDelete", "RQ_EnhanceUnit", "RQ_LimitRaiseUnit",
    "RQ_ResearchUnit", "RQ_ResearchReTry", "RQ_ResearchConfirm",
    "RQ_IntelligenceAgencyOpenBluePrint", "RQ_IntelligenceAgencyDeleteBluePrint",
    "RQ_IntelligenceAgencyAnalyzeBluePrint", "RQ_IntelligenceAgencyAnalyzeComplete",
    "RQ_SupplyDepotGetSupplies", "RQ_SupplyDepotUpgradeResource", "RQ_SupplyDepotUseVP",
    "RQ_ChangeTutorialStatus", "RQ_TutorialEnd", "RQ_TutorialSetNation", "RQ_PurchaseItem",
    "RQ_ItemPurchaseInfo", "RQ_PurchaseTP", "RQ_PurchaseCP", "RQ_PurchaseUnitSlot",
    "RQ_GetBonusGold", "RQ_CheckVipSystemInfo", "RQ_CheckIABStatus", "RQ_IABPurchaseItem",
    "RQ_IABPurchaseItemForBBM", "RQ_UpdateRecruitList", "RQ_RecruitUnit", "RQ_GrowthFundPurchase",
    "RQ_GrowthFundRewardItem", "RQ_ChallengeModeInfo", "RQ_ATW_SeasonInfo", "RQ_TopRankerInfo",
    "RQ_JointOperationTopRankerInfo", "RQ_PrevJointOperationTopRankerInfo", "RQ_ATW_TopRankerInfo",
    "RQ_ATW_PrevTopRankerInfo", "RQ_ATW_HallofFameInfo", "RQ_StartPVEBattle", "RQ_StartPVPBattle",
    "RQ_StartJointOperation", "RQ_StartATWBattle", "RQ_SaveOOB", "RQ_FirstContactOOB",
    "RQ_PhaseStartOOB", "RQ_PhaseRun", "RQ_BattleResult", "RQ_OccupiedReward", "RQ_RankingReward",
    "RQ_JointOperationReward", "RQ_ClanJointOperationMemberReward", "RQ_ClanJointOperationReward",
    "RQ_ATW_MemberReward", "RQ_ATW_ClanReward", "RQ_ATW_MemberSeasonReward", "RQ_MyClanInfo",
    "RQ_ClanJoin", "RQ_ClanJoinCancel", "RQ_ClanCreate", "RQ_ClanLeave", "RQ_ClanSearch",
    "RQ_ClanTopRank", "RQ_ClanJointOperationTopRank", "RQ_ClanPrevJointOperationTopRank",
    "RQ_ClanRecommendList", "RQ_ClanExile", "RQ_ClanAcceptJoin", "RQ_ClanRejectJoin",
    "RQ_ClanEntrust", "RQ_ClanMemberChangeGrade", "RQ_ClanMarkChange", "RQ_ClanIntroductionChange",
    "RQ_ClanNoticeChange", "RQ_ClanJoinConditionChange", "RQ_ClanDisband",
    "RQ_ClanBuildingUpgrade", "RQ_ClanShopPurchaseUnit", "RQ_ClanShopPurchaseResource",
    "RQ_ClanAttendance", "RQ_ClanAttendanceClanReward", "RQ_ClanChannelInvite",
    "RQ_ClanATW_OpponentInfo", "RQ_ClanATW_BattleLog", "RQ_RestoreConnection",
    "RQ_RetransmitLastPacket",
};
// Two replies for each of the 150 requests would make 300. RQ_IABPurchaseItemForBBM has none and
// RQ_RetransmitLastPacket has no failure, which leaves 297. After the request without replies the
// ids move by two: 20090 is answered by 25179 and 25180, and 20092 by 25181 and 25182. Success
// replies therefore keep odd ids to the end.
const char* const kGS2C[] = {
    "RS_LogInGS", "RS_LogInGSError", "RS_IntegrateGS", "RS_IntegrateGSError", "RS_CreateNewUser",
    "RS_CreateNewUserError", "RS_GameServerSettingInfo", "RS_GameServerSettingInfoError",
    "RS_UserBasicInfo", "RS_UserBasicInfoError", "RS_UserDetailInfo", "RS_UserDetailInfoError",
    "RS_UserOOBInfo", "RS_UserOOBInfoError", "RS_UserBattleClearInfo",
    "RS_UserBattleClearInfoError", "RS_UserOperationAreaInfo", "RS_UserOperationAreaInfoError",
    "RS_UserResourceInfo", "RS_UserResourceInfoError", "RS_UserUnitUpgradeResourceInfo",
    "RS_UserUnitUpgradeResourceInfoError", "RS_UserInventoryInfo", "RS_UserInventoryInfoError",
    "RS_UserBaseCampInfo", "RS_UserBaseCampInfoError", "RS_UserUnitList", "RS_UserUnitListError",
    "RS_UserRankingInfo", "RS_UserRankingInfoError", "RS_UserJointOperationRankingInfo",
    "RS_UserJointOperationRankingInfoError", "RS_UserBattleCommandSlotInfo",
    "RS_UserBattleCommandSlotInfoError", "RS_UserBattleCommandInfo",
    "RS_UserBattleCommandInfoError", "RS_UserVipSystemInfo", "RS_UserVipSystemInfoError",
    "RS_UserMuseumInfo", "RS_UserMuseumInfoError", "RS_UserDailyQuestInfo",
    "RS_UserDailyQuestInfoError", "RS_UserAchievementInfo", "RS_UserAchievementInfoError",
    "RS_UserEventInfo", "RS_UserEventInfoError", "RS_UserTutorialInfo", "RS_UserTutorialInfoError",
    "RS_UserClanJoinStatus", "RS_UserClanJoinStatusError", "RS_CheckAllReward",
    "RS_CheckAllRewardError", "RS_NotifyInfo", "RS_NotifyInfoError", "RS_PostList",
    "RS_PostListError", "RS_PostOpen", "RS_PostOpenError", "RS_UseCoupon", "RS_UseCouponError",
    "RS_BBMFriendInfo", "RS_BBMFriendInfoError", "RS_BBMFriendRPGift", "RS_BBMFriendRPGiftError",
    "RS_BBMFriendInvite", "RS_BBMFriendInviteError", "RS_BBMFriendInviteReward",
    "RS_BBMFriendInviteRewardError", "RS_BBMAdvanceReservationReward",
    "RS_BBMAdvanceReservationRewardError", "RS_DailyQuestReward", "RS_DailyQuestRewardError",
    "RS_DailyQuestCompleteReward", "RS_DailyQuestCompleteRewardError", "RS_AchievementReward",
    "RS_AchievementRewardError", "RS_AchievementTotalReward", "RS_AchievementTotalRewardError",
    "RS_EventSettingInfo", "RS_EventSettingInfoError", "RS_BuildingDevelopment",
    "RS_BuildingDevelopmentError", "RS_BuildingDevelopmentImmediatelyComplete",
    "RS_BuildingDevelopmentImmediatelyCompleteError", "RS_BuildingDevelopmentComplete",
    "RS_BuildingDevelopmentCompleteError", "RS_BuildingLevelUp", "RS_BuildingLevelUpError",
    "RS_BuildingSpecialEffectsRecovery", "RS_BuildingSpecialEffectsRecoveryError",
    "RS_ChangeNickName", "RS_ChangeNickNameError", "RS_ChangeMainUnit", "RS_ChangeMainUnitError",
    "RS_BattleCommandActive", "RS_BattleCommandActiveError", "RS_BattleCommandTreeReset",
    "RS_BattleCommandTreeResetError", "RS_SellUnit", "RS_SellUnitError", "RS_UpgradeUnit",
    "RS_UpgradeUnitError", "RS_ReserveUpgradeUnit", "RS_ReserveUpgradeUnitError",
    "RS_CancelReserveUpgradeUnit", "RS_CancelReserveUpgradeUnitError", "RS_MuseumReward",
    "RS_MuseumRewardError", "RS_TrainingStart", "RS_TrainingStartError", "RS_TrainingComplete",
    "RS_TrainingCompleteError", "RS_TrainingCancel", "RS_TrainingCancelError",
    "RS_CombatSupportUnitSet", "RS_CombatSupportUnitSetError", "RS_FriendList",
    "RS_FriendListError", "RS_FriendRecommendList", "RS_FriendRecommendListError",
    "RS_FriendOfferList", "RS_FriendOfferListError", "RS_SearchUser", "RS_SearchUserError",
    "RS_FriendOffer", "RS_FriendOfferError", "RS_FriendOfferAccept", "RS_FriendOfferAcceptError",
    "RS_FriendOfferRefuse", "RS_FriendOfferRefuseError", "RS_FriendDelete", "RS_FriendDeleteError",
    "RS_EnhanceUnit", "RS_EnhanceUnitError", "RS_LimitRaiseUnit", "RS_LimitRaiseUnitError",
    "RS_ResearchUnit", "RS_ResearchUnitError", "RS_ResearchReTry", "RS_ResearchReTryError",
    "RS_ResearchConfirm", "RS_ResearchConfirmError", "RS_IntelligenceAgencyOpenBluePrint",
    "RS_IntelligenceAgencyOpenBluePrintError", "RS_IntelligenceAgencyDeleteBluePrint",
    "RS_IntelligenceAgencyDeleteBluePrintError", "RS_IntelligenceAgencyAnalyzeBluePrint",
    "RS_IntelligenceAgencyAnalyzeBluePrintError", "RS_IntelligenceAgencyAnalyzeComplete",
    "RS_IntelligenceAgencyAnalyzeCompleteError", "RS_SupplyDepotGetSupplies",
    "RS_SupplyDepotGetSuppliesError", "RS_SupplyDepotUpgradeResource",
    "RS_SupplyDepotUpgradeResourceError", "RS_SupplyDepotUseVP", "RS_SupplyDepotUseVPError",
    "RS_ChangeTutorialStatus", "RS_ChangeTutorialStatusError", "RS_TutorialEnd",
    "RS_TutorialEndError", "RS_TutorialSetNation", "RS_TutorialSetNationError", "RS_PurchaseItem",
    "RS_PurchaseItemError", "RS_ItemPurchaseInfo", "RS_ItemPurchaseInfoError", "RS_PurchaseTP",
    "RS_PurchaseTPError", "RS_PurchaseCP", "RS_PurchaseCPError", "RS_PurchaseUnitSlot",
    "RS_PurchaseUnitSlotError", "RS_GetBonusGold", "RS_GetBonusGoldError", "RS_CheckVipSystemInfo",
    "RS_CheckVipSystemInfoError", "RS_CheckIABStatus", "RS_CheckIABStatusError",
    "RS_IABPurchaseItem", "RS_IABPurchaseItemError", "RS_UpdateRecruitList",
    "RS_UpdateRecruitListError", "RS_RecruitUnit", "RS_RecruitUnitError", "RS_GrowthFundPurchase",
    "RS_GrowthFundPurchaseError", "RS_GrowthFundRewardItem", "RS_GrowthFundRewardItemError",
    "RS_ChallengeModeInfo", "RS_ChallengeModeInfoError", "RS_ATW_SeasonInfo",
    "RS_ATW_SeasonInfoError", "RS_TopRankerInfo", "RS_TopRankerInfoErr",
    "RS_JointOperationTopRankerInfo", "RS_JointOperationTopRankerInfoErr",
    "RS_PrevJointOperationTopRankerInfo", "RS_PrevJointOperationTopRankerInfoErr",
    "RS_ATW_TopRankerInfo", "RS_ATW_TopRankerInfoError", "RS_ATW_PrevTopRankerInfo",
    "RS_ATW_PrevTopRankerInfoError", "RS_ATW_HallofFameInfo", "RS_ATW_HallofFameInfoError",
    "RS_StartPVEBattle", "RS_StartPVEBattleError", "RS_StartPVPBattle", "RS_StartPVPBattleError",
    "RS_StartJointOperation", "RS_StartJointOperationError", "RS_StartATWBattle",
    "RS_StartATWBattleError", "RS_SaveOOB", "RS_SaveOOBError", "RS_FirstContactOOB",
    "RS_FirstContactOOBError", "RS_PhaseStartOOB", "RS_PhaseStartOOBError", "RS_PhaseRun",
    "RS_PhaseRunError", "RS_BattleResult", "RS_BattleResultError", "RS_OccupiedReward",
    "RS_OccupiedRewardError", "RS_RankingReward", "RS_RankingRewardError",
    "RS_JointOperationReward", "RS_JointOperationRewardError", "RS_ClanJointOperationMemberReward",
    "RS_ClanJointOperationMemberRewardError", "RS_ClanJointOperationReward",
    "RS_ClanJointOperationRewardError", "RS_ATW_MemberReward", "RS_ATW_MemberRewardError",
    "RS_ATW_ClanReward", "RS_ATW_ClanRewardError", "RS_ATW_MemberSeasonReward",
    "RS_ATW_MemberSeasonRewardError", "RS_MyClanInfo", "RS_MyClanInfoError", "RS_ClanJoin",
    "RS_ClanJoinError", "RS_ClanJoinCancel", "RS_ClanJoinCancelError", "RS_ClanCreate",
    "RS_ClanCreateError", "RS_ClanLeave", "RS_ClanLeaveError", "RS_ClanSearch",
    "RS_ClanSearchError", "RS_ClanTopRank", "RS_ClanTopRankError", "RS_ClanJointOperationTopRank",
    "RS_ClanJointOperationTopRankError", "RS_ClanPrevJointOperationTopRank",
    "RS_ClanPrevJointOperationTopRankError", "RS_ClanRecommendList", "RS_ClanRecommendListError",
    "RS_ClanExile", "RS_ClanExileError", "RS_ClanAcceptJoin", "RS_ClanAcceptJoinError",
    "RS_ClanRejectJoin", "RS_ClanRejectJoinError", "RS_ClanEntrust", "RS_ClanEntrustError",
    "RS_ClanMemberChangeGrade", "RS_ClanMemberChangeGradeError", "RS_ClanMarkChange",
    "RS_ClanMarkChangeError", "RS_ClanIntroductionChange", "RS_ClanIntroductionChangeError",
    "RS_ClanNoticeChange", "RS_ClanNoticeChangeError", "RS_ClanJoinConditionChange",
    "RS_ClanJoinConditionChangeError", "RS_ClanDisband", "RS_ClanDisbandError",
    "RS_ClanBuildingUpgrade", "RS_ClanBuildingUpgradeError", "RS_ClanShopPurchaseUnit",
    "RS_ClanShopPurchaseUnitError", "RS_ClanShopPurchaseResource",
    "RS_ClanShopPurchaseResourceError", "RS_ClanAttendance", "RS_ClanAttendanceError",
    "RS_ClanAttendanceClanReward", "RS_ClanAttendanceClanRewardError", "RS_ClanChannelInvite",
    "RS_ClanChannelInviteError", "RS_ClanATW_OpponentInfo", "RS_ClanATW_OpponentInfoError",
    "RS_ClanATW_BattleLog", "RS_ClanATW_BattleLogError", "RS_RestoreConnection",
    "RS_RestoreConnectionError", "RS_RetransmitLastPacket",
};

// Puts the generated data of one interface beside the values expected of it. The descriptor, the
// id list and its count come from the generated code, while the first id, the names and the
// direction are written by hand.
struct InterfaceCase {
  // A reference to the generated object, so the table neither copies the descriptor nor owns it.
  const Net::RmiInterfaceDescriptor& descriptor;
  const Net::RmiID* idList;
  int idCount;
  Net::RmiID first;
  const char* const* names;
  int nameCount;
  bool fromServer;
};

// The entries are filled by position, so they must follow the order of the members above. The name
// counts are taken from the arrays themselves and cannot drift from them.
const InterfaceCase kInterfaces[] = {
    {C2AS::g_Descriptor, C2AS::g_RmiIDList, C2AS::g_RmiIDListCount, 10001, kC2AS,
     static_cast<int>(std::size(kC2AS)), false},
    {AS2C::g_Descriptor, AS2C::g_RmiIDList, AS2C::g_RmiIDListCount, 15001, kAS2C,
     static_cast<int>(std::size(kAS2C)), true},
    {C2GS::g_Descriptor, C2GS::g_RmiIDList, C2GS::g_RmiIDListCount, 20001, kC2GS,
     static_cast<int>(std::size(kC2GS)), false},
    {GS2C::g_Descriptor, GS2C::g_RmiIDList, GS2C::g_RmiIDListCount, 25001, kGS2C,
     static_cast<int>(std::size(kGS2C)), true},
};

// The other tests in this group reach messages by arithmetic on their ids, so this one is the base
// for them: if ids had gaps, their index would point at another message.
TEST(ProtocolDescriptors, IdsAreDenseAndNamedInDeclarationOrder) {
  // These four check the hand-written tables, not the generated code. The loop below takes its
  // length from the tables, so a name lost from one should show here first.
  EXPECT_EQ(std::size(kC2AS), 4u);
  EXPECT_EQ(std::size(kAS2C), 8u);
  EXPECT_EQ(std::size(kC2GS), 150u);
  EXPECT_EQ(std::size(kGS2C), 297u);
  for (const InterfaceCase& c : kInterfaces) {
    SCOPED_TRACE(c.descriptor.name);
    // Both counts are asserted because the loop reads the id list, the messages and the names with
    // one index. With unequal lengths it would run past the end of the shortest.
    ASSERT_EQ(c.idCount, c.nameCount);
    ASSERT_EQ(c.descriptor.count, c.nameCount);
    EXPECT_EQ(c.descriptor.firstId, c.first);
    EXPECT_EQ(c.descriptor.fromServer, c.fromServer);
    for (int i = 0; i < c.nameCount; ++i) {
      // The id list and the message table are separate arrays, so each is checked against the same
      // sum. For GS2C and i = 2 both must hold 25003.
      EXPECT_EQ(c.idList[i], c.first + i);
      EXPECT_EQ(c.descriptor.messages[i].id, c.first + i);
      EXPECT_STREQ(c.descriptor.messages[i].name, c.names[i]) << "id " << c.first + i;
    }
  }
  // The last entries, written out as numbers: 20001 + 149 and 25001 + 296. They would catch a
  // wrong first id even if the table above had the same mistake.
  EXPECT_EQ(C2GS::g_RmiIDList[149], 20150);
  EXPECT_EQ(GS2C::g_RmiIDList[296], 25297);
  // The name constants of the stubs and proxies exist apart from the descriptors, so a few are
  // compared too. RmiName_First must hold the name of the first message of its interface.
  EXPECT_STREQ(GS2C::Stub::RmiName_RS_RetransmitLastPacket, "RS_RetransmitLastPacket");
  EXPECT_STREQ(C2GS::Proxy::RmiName_First, "RQ_LogInGS");
  EXPECT_STREQ(AS2C::Stub::RmiName_First, "RS_CreateAccount");
}

// Every request has its success reply and, right after it, its failure reply, but for the
// documented exceptions.
TEST(ProtocolDescriptors, EveryRequestPairsWithItsReplies) {
  // The three requests whose failure reply ends in "Err" where the others end in "Error".
  const std::map<std::string, const char*> failureSpelling = {
      {"RQ_TopRankerInfo", "RS_TopRankerInfoErr"},
      {"RQ_JointOperationTopRankerInfo", "RS_JointOperationTopRankerInfoErr"},
      {"RQ_PrevJointOperationTopRankerInfo", "RS_PrevJointOperationTopRankerInfoErr"},
  };
  // Each request interface stands beside the one that answers it. References are enough, since the
  // descriptors are globals.
  const struct {
    const Net::RmiInterfaceDescriptor& requests;
    const Net::RmiInterfaceDescriptor& replies;
  } pairs[] = {{C2AS::g_Descriptor, AS2C::g_Descriptor}, {C2GS::g_Descriptor, GS2C::g_Descriptor}};
  // Counts how often an entry of the spelling table was used, so that an entry matching no request
  // does not go unnoticed.
  int errSpellings = 0;
  for (const auto& pair : pairs) {
    for (int i = 0; i < pair.requests.count; ++i) {
      const Net::RmiMessageDescriptor& request = pair.requests.messages[i];
      SCOPED_TRACE(request.name);
      const protocol::Replies replies = protocol::RepliesOf(request, pair.replies);
      // Must come before the assertions below, which demand that a success reply exists.
      if (request.id == 20091) {  // RQ_IABPurchaseItemForBBM has no reply
        EXPECT_EQ(replies.success, nullptr);
        EXPECT_EQ(replies.failure, nullptr);
        continue;
      }
      ASSERT_NE(replies.success, nullptr);
      // Adding 3 to the name skips "RQ_", so RQ_LogInAS must be answered by RS_LogInAS.
      EXPECT_EQ(std::string(replies.success->name), "RS_" + std::string(request.name + 3));
      // Placed after the success checks because this request does have a success reply, and only
      // the failure is missing.
      if (request.id == 20150) {  // RQ_RetransmitLastPacket has no failure reply
        EXPECT_EQ(replies.failure, nullptr);
        continue;
      }
      ASSERT_NE(replies.failure, nullptr);
      // The failure follows its success without a gap, as 15004 follows 15003.
      EXPECT_EQ(replies.failure->id, replies.success->id + 1);
      // Looked up by the name of the request, not of the reply, because the reply's spelling is
      // the thing under test.
      const auto spelling = failureSpelling.find(request.name);
      if (spelling != failureSpelling.end()) {
        EXPECT_STREQ(replies.failure->name, spelling->second);
        ++errSpellings;
      } else {
        EXPECT_EQ(std::string(replies.failure->name), std::string(replies.success->name) + "Error");
      }
    }
  }
  // All three entries must have been met. A misspelt key in the table would leave the count at 2.
  EXPECT_EQ(errSpellings, 3);
}

// "type[ range]" per argument, joined by "; ".
std::string Arguments(const Net::RmiMessageDescriptor& message) {
  std::string out;
  for (int i = 0; i < message.argumentCount; ++i) {
    const Net::RmiFieldDescriptor& argument = message.arguments[i];
    // The separator is a semicolon because a type may itself contain a comma, as in "map<uint16,
    // uint32>".
    out += std::string(i ? "; " : "") + argument.type;
    // An argument without a range has an empty text there and adds nothing. With one, a single
    // space comes before it, as in "uint8 max 28".
    if (argument.range[0] != 0) out += std::string(" ") + argument.range;
  }
  return out;
}

TEST(ProtocolDescriptors, AccountAndSessionArguments) {
  // The argument list of a request that sends nothing but its serial, used for the whole run of
  // ids checked further down.
  const std::string serial = "uint32";
  // Lists the messages whose arguments need spelling out. An empty text means a message without
  // arguments. The requests 20003 to 20025 and the failures 25002 to 25052 follow one pattern each
  // and are checked by loops instead.
  const std::map<int, std::string> expected = {
      {10001, ""},
      {10002, "string; int32; string"},
      {10003, "string; int32"},
      {10004, ""},
      {15001, "Guid"},
      {15002, "int32"},
      {15003, ""},
      {15004, "int32"},
      {15005, ""},
      {15006, "int32"},
      {15007, "string; uint16; Guid; string"},
      {15008, "int32"},
      {20001, "uint32; Guid; string; uint8"},
      {20002, "uint32; string; int32"},
      {20026, "uint32; int64; uint8"},
      {20149, "Guid; string"},
      {20150, "uint32"},
      {25001, "int64"},
      {25003, ""},
      {25005, "int64"},
      {25007, "_sGameServerSettingInfo"},
      {25009, "_sUserBasicInfo"},
      {25011, "_sUserDetailInfo"},
      {25013, "_sUserOOBInfo"},
      {25015, "_sUserBattleClearInfo"},
      {25017, "_sUserOperationAreaInfo"},
      {25019, "_sUserResourceInfo"},
      {25021, "_sUserUnitUpgradeResourceInfo"},
      {25023, "_sUserInventoryInfo"},
      {25025, "_sUserBaseCampInfo"},
      {25027, "map<uint64, _sDBUnitInfo>"},
      {25029, "_sUserRankingInfo; map<uint16, _sUserRankingBattleRecordInfo>; uint32; int64"},
      {25031, "_sUserJointOperationRankingInfo; _sSeasonJointOperationServerInfo; int64"},
      {25033, "_sUserBattleCommandSlotInfo"},
      {25035, "_sUserBattleCommandInfo"},
      {25037, "_sUserVipSystemInfo"},
      {25039, "_sUserMuseumInfo"},
      {25041, "_sUserDailyQuestInfo"},
      {25043, "_sUserAchievementInfo"},
      {25045, "map<uint16, _sUserEventInfo>"},
      {25047, "_sUserTutorialInfo"},
      {25049, "uint8"},
      {25051, "bool; bool; uint8 max 1; uint8 max 28; int64; bool; uint8 max 10; "
               "map<uint16, uint32> max 14"},
      {25295, ""},
      {25296, "int32"},
      {25297, ""},
  };
  // One map can hold all four interfaces because their id ranges do not overlap: they start at
  // 10001, 15001, 20001 and 25001, and the longest has 297 messages.
  std::map<int, std::string> actual;
  for (const auto* descriptor : {&C2AS::g_Descriptor, &AS2C::g_Descriptor, &C2GS::g_Descriptor,
                                 &GS2C::g_Descriptor}) {
    for (int i = 0; i < descriptor->count; ++i) {
      actual[descriptor->messages[i].id] = Arguments(descriptor->messages[i]);
    }
  }
  for (const auto& [id, arguments] : expected) EXPECT_EQ(actual[id], arguments) << "id " << id;
  // The other session requests carry the serial only; their failures an int32 code.
  for (int id = 20003; id <= 20025; ++id) EXPECT_EQ(actual[id], serial) << "id " << id;
  // A step of 2 from 25002 visits the failure replies only, as the successes have the odd ids.
  // That makes 26 messages, up to the failure reply of RQ_CheckAllReward.
  for (int id = 25002; id <= 25052; id += 2) EXPECT_EQ(actual[id], "int32") << "id " << id;

  // Eight of these are marked true, the same number as the total counted below. The others are
  // samples of requests that must not be marked.
  const std::map<int, bool> secure = {{10001, false}, {10002, true},  {10003, true},
                                      {10004, false}, {20001, true},  {20002, true},
                                      {20003, false}, {20030, true},  {20090, true},
                                      {20091, true},  {20149, true},  {20150, false}};
  for (const auto& [id, isSecure] : secure) {
    // Only requests are listed, so one limit is enough to choose the interface: 10002 goes to C2AS
    // and 20030 to C2GS.
    const auto& descriptor = id < 20000 ? C2AS::g_Descriptor : C2GS::g_Descriptor;
    // The id less the first id is the index, so 20030 is read from messages[29].
    EXPECT_EQ(descriptor.messages[id - descriptor.firstId].secure, isSecure) << "id " << id;
  }
  int secureCount = 0;
  for (const auto* descriptor : {&C2AS::g_Descriptor, &C2GS::g_Descriptor}) {
    // The flag adds 1 or 0. Replies are not counted, as only the two request interfaces are
    // walked.
    for (int i = 0; i < descriptor->count; ++i) secureCount += descriptor->messages[i].secure;
  }
  // Equal to the number of true entries in the table above, so together they show that no request
  // outside the table is marked secure.
  EXPECT_EQ(secureCount, 8);
}

// The other game-server messages: every argument list and failure form against the tables of
// the documentation, the requests 20027 to 20148 and their replies 25053 to 25294 each once.
TEST(ProtocolDescriptors, GameServerMessageArguments) {
  // Holds pointers into the generated message arrays, which live as long as the program, so
  // nothing is copied or freed.
  std::map<int, const Net::RmiMessageDescriptor*> byId;
  for (const auto* descriptor : {&C2GS::g_Descriptor, &GS2C::g_Descriptor}) {
    for (int i = 0; i < descriptor->count; ++i)
      byId[descriptor->messages[i].id] = &descriptor->messages[i];
  }
  // Counts the rows per id. A second row for one id would otherwise make up for a missing one in
  // the totals.
  std::map<int, int> seen;
  int requests = 0;
  int replies = 0;
  for (const MessageArguments& row : kGameServerMessageArguments) {
    SCOPED_TRACE(row.name);
    // The request ids end at 20150 and the reply ids begin at 25001, so any limit between them
    // tells the two apart.
    const bool request = row.id < 25000;
    // Keeps the table to its own part: the session messages before it and the last two requests
    // with their replies are checked in the test above.
    EXPECT_TRUE(request ? row.id >= 20027 && row.id <= 20148 : row.id >= 25053 && row.id <= 25294);
    // The first row of an id raises its count from 0 to 1, and a repeated row gives 2 and fails.
    EXPECT_EQ(++seen[row.id], 1);
    (request ? requests : replies) += 1;
    const auto message = byId.find(row.id);
    // The lines below read through the iterator, so an unknown id has to end the test here.
    ASSERT_NE(message, byId.end());
    EXPECT_STREQ(message->second->name, row.name);
    // The expected text must use the form that Arguments() builds, with "; " between arguments and
    // the range after the type.
    EXPECT_EQ(Arguments(*message->second), row.arguments);
  }
  // 20148 - 20027 + 1 = 122. Since each row is inside the range and no id comes twice, the right
  // count means that none is missing.
  EXPECT_EQ(requests, 122);
  // 25294 - 25053 + 1 = 242, by the same reasoning: two replies for each of the 122 requests, less
  // the two that RQ_IABPurchaseItemForBBM does not have.
  EXPECT_EQ(replies, 242);

  // Failure codes are int32 but for these, which carry a uint8 or more.
  const std::map<std::string, std::string> otherFailureForms = {
      {"RS_BuildingDevelopmentError", "uint8"},
      {"RS_BuildingDevelopmentImmediatelyCompleteError", "uint8"},
      {"RS_BuildingDevelopmentCompleteError", "uint8"},
      {"RS_BuildingLevelUpError", "uint8"},
      {"RS_BuildingSpecialEffectsRecoveryError", "uint8"},
      {"RS_RecruitUnitError", "uint8"},
      {"RS_GrowthFundPurchaseError", "uint8"},
      {"RS_GrowthFundRewardItemError", "uint8"},
      {"RS_ClanCreateError", "int32; bool; bool; bool"},
  };
  int failures = 0;
  // Walks the requests and asks for the failure reply of each, so a failure is recognised by its
  // pairing and not by the end of its name, which is spelt in two ways.
  for (int i = 0; i < C2GS::g_Descriptor.count; ++i) {
    const protocol::Replies pair =
        protocol::RepliesOf(C2GS::g_Descriptor.messages[i], GS2C::g_Descriptor);
    // Two requests have no failure reply and are left out of the count.
    if (pair.failure == nullptr) continue;
    ++failures;
    const auto other = otherFailureForms.find(pair.failure->name);
    // A name that is not in the table must have exactly one int32. This takes in the session
    // failures too, as the loop covers all requests of C2GS.
    EXPECT_EQ(Arguments(*pair.failure), other == otherFailureForms.end() ? "int32" : other->second)
        << pair.failure->name;
  }
  EXPECT_EQ(failures, 148);  // neither RQ_IABPurchaseItemForBBM nor RQ_RetransmitLastPacket

  // Record members the replies are held to.
  const std::map<std::string, std::string> memberRanges = {
      {"_sBuildingBasicInfo.Kind", "max 8"},
      {"_sUpgradeResourceInfo.Category", "max 1"},
      {"_sUpgradeResourceInfo.Kind", "max 3"},
      {"_sUpgradeResourceInfo.Index", "max 4"},
  };
  // Counts the listed members that were met, so that a renamed record or field cannot drop out of
  // the check in silence.
  int found = 0;
  for (int i = 0; i < GameRecords::g_RecordCount; ++i) {
    const Net::RmiRecordDescriptor& record = GameRecords::g_RecordList[i];
    for (int f = 0; f < record.fieldCount; ++f) {
      // The key joins record and field with a dot, as in "_sUpgradeResourceInfo.Kind", because a
      // field name such as Kind occurs in more than one record.
      const auto range = memberRanges.find(std::string(record.name) + "." + record.fields[f].name);
      // Only the listed members are compared, and the rest are passed over.
      if (range == memberRanges.end()) continue;
      ++found;
      EXPECT_EQ(record.fields[f].range, range->second) << range->first;
    }
  }
  // One hit for each of the four entries.
  EXPECT_EQ(found, 4);
}

// Each record's wire fields in wire order. Notation: a nested record by name, "text N" a fixed
// text field, "T[n]" a fixed array, "n × { … }" an array of unnamed parts.
TEST(ProtocolDescriptors, EveryRecordsWireFields) {
  // The first eleven fields that _sUserBasicInfo and _sOtherUserInfo have in common. Each adds its
  // own fields after them, so a change to the common part has to be made only here.
  const std::string profile =
      "text 64, uint16, uint8, uint16, uint16, uint8, uint8, uint8, uint32, uint64, int64";
  // The nine leading fields shared by _sUserRankingInfo and _sUserJointOperationRankingInfo, which
  // differ only in the array of two parts that follows.
  const std::string rankingHead =
      "text 64, text 64, uint16, uint16, uint8, uint8, uint8, uint8, bool";
  // The order inside each text is the wire order and counts, while the order of the entries does
  // not. Dimensions are written from the outside in: "uint64[2][4][9]" stands for 2 × 4 × 9 = 72
  // values.
  const std::map<std::string, std::string> expected = {
      {"_sDBUnitInfo",
       "uint64, uint32[5], uint8, uint8, uint8, uint32, uint8, uint16, uint32, uint8[9]"},
      {"_sUserBasicInfo", profile + ", int64"},
      {"_sUserDetailInfo",
       "uint16, uint16, uint16, uint16, uint8, int64, int64, uint8, int64, int64, bool[6], uint8, "
       "uint32, uint32, uint8[4], uint16, uint8[3], uint16, uint8[2], bool, bool, int64[5], "
       "int64[5]"},
      {"_sUserBattleClearInfo", "uint8[256]"},
      {"_sUserOOBInfo", "uint64[2][4][9]"},
      {"_sUserResourceInfo", "uint32[10]"},
      {"_sUserUnitUpgradeResourceInfo", "uint16[4][5]"},
      {"_sUserInventoryInfo", "uint32, uint32, uint32, int64"},
      {"_sBuildingBasicInfo", "uint32, uint8, int64, uint8"},
      {"_sCombatSupportInfo", "uint32, uint16, uint16, uint16, uint64[4]"},
      {"_sUserBaseCampInfo",
       "4 × { uint8, uint8, int64 }, _sBuildingBasicInfo[9], _sCombatSupportInfo, "
       "5 × { uint8, uint8, uint64[3], int64 }, 5 × { uint16, uint8, uint8, uint16, int64 }"},
      {"_sBattleCommandIndex", "uint8, uint8, uint8, uint8"},
      {"_sBattleCommandSlotInfoList", "4 × { bool[4], _sBattleCommandIndex }"},
      {"_sUserBattleCommandSlotInfo", "_sBattleCommandIndex[2][4]"},
      {"_sUserBattleCommandInfo", "uint16[3], bool[3][5][4], uint16"},
      {"_sUserOperationAreaInfo", "int64, uint8[23][20]"},
      {"_sOperationAreaIndex", "uint8, uint8"},
      {"_sUserVipSystemInfo", "uint8, uint32, int64, uint8, uint8, uint8, uint8, int64"},
      {"_sUserMuseumInfo", "uint8[1000]"},
      {"_sUserDailyQuestInfo", "bool, int64, 9 × { uint8, uint8, bool }"},
      {"_sUserAchievementNode", "uint8, uint32"},
      {"_sUserAchievementInfo", "uint16, uint16, _sUserAchievementNode[105]"},
      {"_sUserTutorialInfo", "uint8[13]"},
      {"_sUpgradeResourceInfo", "uint32, uint8, uint8, uint8, uint8"},
      {"_sGameServerSettingInfo", "uint8, uint8"},
      {"_sNotifyInfo", "bool[5]"},
      {"_sItemPurchaseInfo", "uint16, uint8"},
      {"_sUserCommand", "uint8, uint8, uint8, uint8, uint8"},
      {"_sClanMarkInfo", "uint8[3]"},
      {"_sClanJoinConditionInfo", "uint8, uint8"},
      {"_sClanResourceInfo", "uint32[5]"},
      {"_sClanBasicInfo", "text 64, text 256, text 256, text 128, uint32, uint8, uint32, uint32"},
      {"_sClan_ATW_Info",
       "uint32, uint16, uint16, uint8, bool, uint16, uint32, uint32, uint16[5], bool"},
      {"_sClanMemberInfo",
       "text 64, uint16, uint8, uint8, uint8, uint8, uint16, uint8, uint8, uint32, uint32, "
       "uint32, uint32, bool, uint8[3], bool, bool, int64, uint16, bool, uint16, bool, uint32, "
       "bool[16], int64, int64, int64"},
      {"_sClanMainInfo",
       "_sClanBasicInfo, _sClanJoinConditionInfo, _sClanMarkInfo, uint8[6], _sClanResourceInfo, "
       "_sClanMemberInfo, int64, uint8[6], uint8, uint8, uint8, uint8, int64, int64, "
       "2 × { uint32, uint16, uint16, uint32, bool }, _sClan_ATW_Info"},
      {"_sATW_SeasonInfo", "uint16, bool"},
      {"_sATW_RankingInfo", "text 64, text 64, _sClanMarkInfo, uint16, uint32, uint32"},
      {"_sATW_BattleLog_Node", "text 64, text 64, uint8, uint8, int64"},
      {"_sUserRankingInfo", rankingHead + ", 2 × { uint32, uint8, uint16, uint16[4] }"},
      {"_sUserRankingBattleRecordInfo", "int64, uint8, _sUserRankingInfo"},
      {"_sUserJointOperationRankingInfo", rankingHead + ", 2 × { uint32, uint8, uint32, uint16 }"},
      {"_sSeasonJointOperationServerInfo", "2 × { uint32, uint32, uint32, uint64 }"},
      {"_sPostInfo", "uint8, uint8, uint16, uint16, text 128, uint16, text 64, int64"},
      {"_sToolEventInfo",
       "uint16, uint8, int32, uint32, uint32, uint32[3], int64, int64, uint64[2], _sPostInfo"},
      {"_sStampEventHeader", "uint16, uint16, uint8[4], int64, int64, uint64, _sPostInfo"},
      {"_sStampEventInfo", "_sStampEventHeader, 14 × { uint8, uint8, uint16 }"},
      {"_sUserEventInfo", "uint16, int64, int64, uint32, uint32"},
      {"_sOtherUserInfo", profile + ", _sDBUnitInfo, uint8, text 64"},
      {"_sFriendInfo", "_sOtherUserInfo, uint16, int64, int64, int64"},
      {"_sBBMFriendNodeInfo", "uint64, int64"},
      {"_sBBMFriendRewardInfo", "uint32, uint32, int64"},
  };
  // Checks the hand-written map first: a record entered twice would be swallowed by the map and
  // leave 50.
  EXPECT_EQ(expected.size(), 51u);
  // With as many records as entries, and each record found in the loop below, no entry is left
  // over as long as the record names differ.
  ASSERT_EQ(GameRecords::g_RecordCount, 51);
  for (int i = 0; i < GameRecords::g_RecordCount; ++i) {
    const Net::RmiRecordDescriptor& record = GameRecords::g_RecordList[i];
    std::string fields;
    for (int f = 0; f < record.fieldCount; ++f) {
      // The types are joined with ", ", which also occurs inside the braces of an array of parts.
      // The texts are therefore compared whole and not split again.
      fields += std::string(f ? ", " : "") + record.fields[f].type;
    }
    const auto want = expected.find(record.name);
    // A record that is missing from the table ends the test, because the next line reads the
    // entry.
    ASSERT_NE(want, expected.end()) << record.name;
    EXPECT_EQ(fields, want->second) << record.name;
  }
}

// The member names show the permutations and the interleave, where the types alone do not.
TEST(ProtocolDescriptors, PermutedRecordsNameTheirFieldsInWireOrder) {
  // In _sBattleCommandIndex all four fields are uint8, so exchanging two of them would leave its
  // type text unchanged. In _sUserDetailInfo the paired values alternate by index: counter, time
  // and booster end of 0 come before those of 1, and as both times are int64, only the names can
  // show their order.
  const std::map<std::string, std::string> expected = {
      {"_sBattleCommandIndex", "Level Command Tree IsSet"},
      {"_sUpgradeResourceInfo", "Amount Index Category Field4 Kind"},
      {"_sUserCommand", "Kind TargetSlot TargetSide Side CommandSlot"},
      {"_sBuildingBasicInfo", "Experience Level SpecialEffectEndTime Kind"},
      {"_sUserBattleCommandInfo", "TreePoints Learned FreePoints"},
      {"_sUserDetailInfo",
       "TacticPoint CommandPoint MaxTacticPoint MaxCommandPoint PairedCounters[0] PairedTimes[0] "
       "BoosterEndTimes[0] PairedCounters[1] PairedTimes[1] BoosterEndTimes[1] "
       "GrowthFundRewardTaken SP Experience RecruitBoardSeed Counters InAppPurchaseCount "
       "Attendance NewUserState VPConversion Field14 GrowthFundPurchased Clocks TimeStamps"},
  };
  for (int i = 0; i < GameRecords::g_RecordCount; ++i) {
    const Net::RmiRecordDescriptor& record = GameRecords::g_RecordList[i];
    const auto want = expected.find(record.name);
    // Most records are not listed, because the table holds only those where the order of the names
    // matters.
    if (want == expected.end()) continue;
    std::string names;
    for (int f = 0; f < record.fieldCount; ++f) {
      // A space is enough as separator because field names contain none. An index such as "[0]" is
      // part of the name.
      names += std::string(f ? " " : "") + record.fields[f].name;
    }
    // Compared as one text, so a missing, added or moved field shows up along with the full list.
    EXPECT_EQ(names, want->second) << record.name;
  }
}

}  // namespace
