/*
 * Builds game records over memory filled with a non-zero pattern and looks for bytes that default
 * construction left behind. One typed test holds the check, and the type lists below, grouped by
 * area, feed it the records. A list has an effect only through its instantiation at the end, so a
 * new record type is checked once it stands in an instantiated list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>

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

namespace {

// Records are built in reused storage (map nodes, message handlers' locals) and copied whole
// into the player state, so a default-built record must carry no stale byte: every field,
// padding included, starts at zero.
template <typename Record>
class RecordsDefaultTest : public testing::Test {};
// The suite is type-parameterized: tests are defined first, then registered by name, and only then
// instantiated with type lists. The macros depend on that order.
TYPED_TEST_SUITE_P(RecordsDefaultTest);

TYPED_TEST_P(RecordsDefaultTest, DefaultConstructionZeroesEveryByte) {
  // Raw bytes with the record's own alignment, because placement new needs storage that is both
  // large enough and suitably aligned.
  alignas(TypeParam) unsigned char storage[sizeof(TypeParam)];
  // The pattern is non-zero, so a byte the constructor does not write shows up below as stale.
  std::fill(std::begin(storage), std::end(storage), 0xA5);
  // There are deliberately no parentheses after TypeParam: with them, a record without a
  // constructor of its own would be zeroed by the language, and the test would pass without any
  // member initializers.
  auto* record = new (storage) TypeParam;
  const auto* bytes = reinterpret_cast<const unsigned char*>(record);
  // Looks at raw bytes rather than fields, so padding between and after the members counts too.
  const auto* firstStale =
      std::find_if(bytes, bytes + sizeof(TypeParam), [](unsigned char b) { return b != 0; });
  // find_if returns the end when all bytes are zero, so an offset equal to the record's size means
  // success; a smaller one is the first stale byte.
  EXPECT_EQ(firstStale - bytes, static_cast<std::ptrdiff_t>(sizeof(TypeParam)))
      << "stale byte at offset " << (firstStale - bytes);
  // Placement new has no matching delete here, so the destructor is called by hand to release what
  // members may own.
  record->~TypeParam();
}

// A test added to this suite must be named here as well.
REGISTER_TYPED_TEST_SUITE_P(RecordsDefaultTest, DefaultConstructionZeroesEveryByte);

using UnitRecords = testing::Types<_sDBUnitInfo>;
using PlayerRecords =
    testing::Types<_sUserBasicInfo, _sUserDetailInfo, _sUserResourceInfo,
                   _sUserUnitUpgradeResourceInfo, _sUpgradeResourceInfo, _sUserInventoryInfo,
                   _sUserVipSystemInfo, _sUserTutorialInfo, _sUserMuseumInfo,
                   _sGameServerSettingInfo, _sNotifyInfo, _sItemPurchaseInfo>;
using BaseCampRecords =
    testing::Types<_sBuildingBasicInfo, _sCombatSupportInfo, _sTrainingInfo, _sUserBaseCampInfo,
                   _sUserOperationAreaInfo, _sOperationAreaIndex>;
using BattleRecords = testing::Types<_sUserBattleClearInfo, _sUserOOBInfo, _sBattleCommandIndex,
                                     _sBattleCommandSlotInfoList, _sUserBattleCommandSlotInfo,
                                     _sUserBattleCommandInfo, _sUserCommand>;
using QuestRecords = testing::Types<_sUserDailyQuestNode, _sUserDailyQuestInfo,
                                    _sUserAchievementNode, _sUserAchievementInfo>;
using ClanRecords =
    testing::Types<_sClanMarkInfo, _sClanJoinConditionInfo, _sClanResourceInfo, _sClanBasicInfo,
                   _sClan_ATW_Info, _sClanMemberInfo, _sClanMainInfo>;
using AllianceWarRecords =
    testing::Types<_sATW_SeasonInfo, _sATW_RankingInfo, _sATW_BattleLog_Node>;
using RankingRecords =
    testing::Types<_sUserRankingInfo, _sUserRankingBattleRecordInfo,
                   _sUserJointOperationRankingInfo, _sSeasonJointOperationServerInfo>;
using PostRecords = testing::Types<_sPostInfo>;
using EventRecords =
    testing::Types<_sToolEventInfo, _sStampEventHeader, _sStampEventInfo, _sUserEventInfo>;
using SocialRecords =
    testing::Types<_sOtherUserInfo, _sFriendInfo, _sBBMFriendNodeInfo, _sBBMFriendRewardInfo>;

// The first argument prefixes the test names and keeps the instantiations of the one suite apart.
INSTANTIATE_TYPED_TEST_SUITE_P(Unit, RecordsDefaultTest, UnitRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Player, RecordsDefaultTest, PlayerRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(BaseCamp, RecordsDefaultTest, BaseCampRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Battle, RecordsDefaultTest, BattleRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Quest, RecordsDefaultTest, QuestRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Clan, RecordsDefaultTest, ClanRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(AllianceWar, RecordsDefaultTest, AllianceWarRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Ranking, RecordsDefaultTest, RankingRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Post, RecordsDefaultTest, PostRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Event, RecordsDefaultTest, EventRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(Social, RecordsDefaultTest, SocialRecords);

}  // namespace
