#pragma once

#include <cstdint>
#include <set>
#include <string>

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
#include "devserver/GameDataSet.h"
#include "net/FastMap.h"
#include "net/Guid.h"

// Every block the game server reports of one player, as the mock game server keeps it.
namespace devserver {

struct MockPlayer {
  Net::Guid userId;
  _sUserBasicInfo basic;
  _sUserDetailInfo detail;
  _sUserBattleClearInfo battleClear;
  _sUserResourceInfo resources;
  _sUserUnitUpgradeResourceInfo upgradeResources;
  _sUserInventoryInfo inventory;
  _sUserBaseCampInfo baseCamp;
  Net::CFastMap<unsigned long long, _sDBUnitInfo> units;  // the wire's key type
  _sUserOOBInfo orderOfBattle;
  _sUserRankingInfo ranking;
  Net::CFastMap<uint16_t, _sUserRankingBattleRecordInfo> battleRecords;
  int64_t pvpEndTime = 0;
  _sUserJointOperationRankingInfo jointOperationRanking;
  _sSeasonJointOperationServerInfo jointOperationSeason;
  int64_t jointOperationEndTime = 0;
  _sUserBattleCommandInfo battleCommands;
  _sUserBattleCommandSlotInfo battleCommandSlots;
  _sUserOperationAreaInfo operationArea;
  _sUserVipSystemInfo vip;
  _sUserMuseumInfo museum;
  _sUserDailyQuestInfo dailyQuests;
  _sUserAchievementInfo achievements;
  Net::CFastMap<uint16_t, _sUserEventInfo> events;
  _sUserTutorialInfo tutorial;
  uint8_t clanJoinStatus = 0;  // 0 not in a clan, 1 member, 2 application pending
  // Kept by the server beyond the blocks: the post box, and the clan while a member.
  Net::CFastMap<Net::Guid, _sPostInfo> posts;
  _sClanMainInfo clan;
  Net::CFastMap<Net::Guid, _sClanMemberInfo> clanMembers;
  bool couponUsed = false;  // the mock's one coupon (kMockCouponCode)
  std::set<std::string> grantedReceipts;  // the store receipts granted
  // The research lab's result waiting for its confirmation (0 none) and its retries left.
  unsigned long long researchResult = 0;
  uint8_t researchRetriesLeft = 0;
  // The friends and the friend offers received.
  Net::CFastMap<Net::Guid, _sFriendInfo> friends;
  Net::CFastMap<Net::Guid, _sOtherUserInfo> friendOffers;
};

// The item of the welcome posts: credit in the synthetic game data (item i is of kind i % 17 and
// adds i), so receiving one adds this much to the player's credit.
constexpr uint16_t kWelcomePostItem = 2;
constexpr uint32_t kWelcomePostCredit = 2;

// A player just created at server time `now`, whose every id names an entry of the synthetic
// game data of that shape: three starting units of the first unit specifications (database
// ids 1 to 3, the first the main unit, all in the first deck), level 1, no clan, nine buildings
// at level 1, the nine daily quests, no battle command set, three welcome posts of credit.
MockPlayer NewPlayer(const Net::Guid& userId, int64_t now,
                     const test_support::GameDataSetShape& shape = {});

// The player's record as a member of a clan at the grade: name, nation, level and main unit, and
// the alliance war's two attacks.
_sClanMemberInfo ClanMemberOf(const MockPlayer& player, uint8_t grade);

// Two friends (deletable at once) and two friend offers from the mock's roster of other
// players, who hold no game state of their own (MockSocialPlays.cpp).
void AddMockFriends(MockPlayer& player, int64_t now);

// The spare units a player of a shape with the army feeds (GameDataSetShape::armyFeed) holds
// besides the starting ones, each level 1 and in no deck: two of the material kind (the last
// spec), a twin of starting unit 2 and one of spec 4 (grade 4) for sale; and museum kind 3 with
// its reward waiting (state 2).
constexpr uint64_t kFeedMaterialUnits[] = {4, 5};
constexpr uint64_t kFeedTwinUnit = 6;
constexpr uint64_t kFeedSaleUnit = 7;
constexpr uint16_t kFeedSaleSpec = 4;
constexpr uint16_t kFeedMuseumKind = 3;
// With the same shape, a unit of type 0 (spec 10: grade 2) in no deck, which the combat support's
// first slot, the one open at the building's level 1, can take.
constexpr uint64_t kSupportSpareUnit = 8;
constexpr uint16_t kSupportSpareSpec = 10;

// What a player of a shape with the agency and the lab (GameDataSetShape::armyLab) holds besides:
// two blueprints, research material, and two level-1 units of spec 10 (grade 2, type 0) in no
// deck: a research's main and sub material (after the combat support's spare).
constexpr uint64_t kLabMaterialUnits[] = {9, 10};
constexpr uint16_t kLabMaterialSpec = 10;
constexpr uint32_t kLabBlueprints = 2, kLabResearchMaterial = 10;

// The development clan world at server time `now`: the player masters clan 1 ("Ospreys", rank
// 1, every building at level 0) with four members of grades 1 to 4 (contributions 40, 30, 20,
// 10) and one applicant; the master joined two days ago, holds 100 clan points and 50
// contribution, shop seed kClanWorldSeed refreshed in three days, has not attended yet, and the
// clan's reward is due. The attendance day ends 5 h after `now`. Ids of the others are the
// player's with byte 14 set to 1 to 5 (5 the applicant).
constexpr uint32_t kClanWorldSeed = 77;
void JoinClanWorld(MockPlayer& player, int64_t now);

// The growth fund is sold from this VIP level; its first reward is paid from this player level.
constexpr uint8_t kGrowthFundVipLevel = 3, kGrowthFundFirstLevel = 10;
// A development grant of what the growth fund asks (kept where the player is past it): the VIP
// level with the points it takes, and the player level with one experience point short of the
// next, so that a battle won still levels up.
void GrantGrowthFundNeeds(MockPlayer& player);

}  // namespace devserver
