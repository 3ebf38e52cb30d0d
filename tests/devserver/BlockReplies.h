/*
 * Records what a client receives from the mock game server and checks it against what the server
 * holds. GameReplies is a GS2C stub whose handlers copy the blocks into got, with the server
 * settings kept apart, while the notification hook logs calls as text. ExpectSameBlocks then
 * compares got with the held player, so it belongs after the replies have been dispatched to the
 * stub: a block that has not arrived is compared in its initial state.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devserver/MockPlayer.h"
#include "protocol/GS2C.h"

// Compares the whole memory of both objects, padding included, so two values with equal fields but
// different padding bytes count as different. It suits plain blocks stored inline; a type that
// points to its data, such as a map, would have its pointers compared instead of its contents.
template <class T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every reply as "name(arguments)", and the blocks as the client's handlers got them.
class GameReplies : public GS2C::Stub {
 public:
  GameReplies() { notifyCallEnabled = true; }
  void NotifyCallFromStub(Net::HostID, Net::RmiID, const std::string& name,
                          const std::string& arguments) override {
    // The name "RS_X" with the arguments "1, 2" is logged as "RS_X(1, 2)", and with empty
    // arguments as "RS_X()".
    calls.push_back(name + "(" + arguments + ")");
  }
  bool RS_GameServerSettingInfo(Net::HostID, Net::RmiContext&,
                                const _sGameServerSettingInfo& value) override {
    // Kept outside got, so ExpectSameBlocks does not cover it and a test has to check it
    // separately.
    settings = value;
    return true;
  }
  bool RS_UserBasicInfo(Net::HostID, Net::RmiContext&, const _sUserBasicInfo& b) override {
    return Keep(got.basic, b);
  }
  bool RS_UserDetailInfo(Net::HostID, Net::RmiContext&, const _sUserDetailInfo& b) override {
    return Keep(got.detail, b);
  }
  bool RS_UserOOBInfo(Net::HostID, Net::RmiContext&, const _sUserOOBInfo& b) override {
    return Keep(got.orderOfBattle, b);
  }
  bool RS_UserBattleClearInfo(Net::HostID, Net::RmiContext&,
                              const _sUserBattleClearInfo& b) override {
    return Keep(got.battleClear, b);
  }
  bool RS_UserOperationAreaInfo(Net::HostID, Net::RmiContext&,
                                const _sUserOperationAreaInfo& b) override {
    return Keep(got.operationArea, b);
  }
  bool RS_UserResourceInfo(Net::HostID, Net::RmiContext&, const _sUserResourceInfo& b) override {
    return Keep(got.resources, b);
  }
  bool RS_UserUnitUpgradeResourceInfo(Net::HostID, Net::RmiContext&,
                                      const _sUserUnitUpgradeResourceInfo& b) override {
    return Keep(got.upgradeResources, b);
  }
  bool RS_UserInventoryInfo(Net::HostID, Net::RmiContext&, const _sUserInventoryInfo& b) override {
    return Keep(got.inventory, b);
  }
  bool RS_UserBaseCampInfo(Net::HostID, Net::RmiContext&, const _sUserBaseCampInfo& b) override {
    return Keep(got.baseCamp, b);
  }
  bool RS_UserUnitList(Net::HostID, Net::RmiContext&,
                       const Net::CFastMap<unsigned long long, _sDBUnitInfo>& units) override {
    // Replaces the whole map, so a second unit list does not add to the first.
    got.units = units;
    return true;
  }
  bool RS_UserRankingInfo(
      Net::HostID, Net::RmiContext&, const _sUserRankingInfo& ranking,
      const Net::CFastMap<unsigned short, _sUserRankingBattleRecordInfo>& records,
      const unsigned int&, const long long& end) override {
    // One reply fills three fields of got; the unnamed unsigned int argument is not kept.
    got.battleRecords = records;
    got.pvpEndTime = end;
    return Keep(got.ranking, ranking);
  }
  bool RS_UserJointOperationRankingInfo(Net::HostID, Net::RmiContext&,
                                        const _sUserJointOperationRankingInfo& ranking,
                                        const _sSeasonJointOperationServerInfo& season,
                                        const long long& end) override {
    got.jointOperationEndTime = end;
    // The result can be dropped because Keep always returns true.
    Keep(got.jointOperationSeason, season);
    return Keep(got.jointOperationRanking, ranking);
  }
  bool RS_UserBattleCommandSlotInfo(Net::HostID, Net::RmiContext&,
                                    const _sUserBattleCommandSlotInfo& b) override {
    return Keep(got.battleCommandSlots, b);
  }
  bool RS_UserBattleCommandInfo(Net::HostID, Net::RmiContext&,
                                const _sUserBattleCommandInfo& b) override {
    return Keep(got.battleCommands, b);
  }
  bool RS_UserVipSystemInfo(Net::HostID, Net::RmiContext&, const _sUserVipSystemInfo& b) override {
    return Keep(got.vip, b);
  }
  bool RS_UserMuseumInfo(Net::HostID, Net::RmiContext&, const _sUserMuseumInfo& b) override {
    return Keep(got.museum, b);
  }
  bool RS_UserDailyQuestInfo(Net::HostID, Net::RmiContext&,
                             const _sUserDailyQuestInfo& b) override {
    return Keep(got.dailyQuests, b);
  }
  bool RS_UserAchievementInfo(Net::HostID, Net::RmiContext&,
                              const _sUserAchievementInfo& b) override {
    return Keep(got.achievements, b);
  }
  bool RS_UserEventInfo(Net::HostID, Net::RmiContext&,
                        const Net::CFastMap<unsigned short, _sUserEventInfo>& events) override {
    got.events = events;
    return true;
  }
  bool RS_UserTutorialInfo(Net::HostID, Net::RmiContext&, const _sUserTutorialInfo& b) override {
    return Keep(got.tutorial, b);
  }

  // In order of arrival, repeats included. got holds only the latest value of each block, so a
  // reply sent twice shows up here and not there.
  std::vector<std::string> calls;
  _sGameServerSettingInfo settings{};
  devserver::MockPlayer got;

 private:
  // T is deduced from both arguments, so storing a block in a field of another type does not
  // compile.
  template <class T>
  static bool Keep(T& stored, const T& value) {
    stored = value;
    return true;
  }
};

// Every block the client's handlers got is the one the server holds, byte for byte.
inline void ExpectSameBlocks(const devserver::MockPlayer& got, const devserver::MockPlayer& held) {
  // The block checks are EXPECTs, so one run reports every block that differs instead of stopping
  // at the first. events, battleRecords and jointOperationEndTime are not compared here; a test
  // that relies on them checks them itself.
  EXPECT_TRUE(SameBytes(got.basic, held.basic));
  EXPECT_TRUE(SameBytes(got.detail, held.detail));
  EXPECT_TRUE(SameBytes(got.battleClear, held.battleClear));
  EXPECT_TRUE(SameBytes(got.resources, held.resources));
  EXPECT_TRUE(SameBytes(got.upgradeResources, held.upgradeResources));
  EXPECT_TRUE(SameBytes(got.inventory, held.inventory));
  EXPECT_TRUE(SameBytes(got.baseCamp, held.baseCamp));
  EXPECT_TRUE(SameBytes(got.orderOfBattle, held.orderOfBattle));
  EXPECT_TRUE(SameBytes(got.ranking, held.ranking));
  EXPECT_EQ(got.pvpEndTime, held.pvpEndTime);
  EXPECT_TRUE(SameBytes(got.battleCommands, held.battleCommands));
  EXPECT_TRUE(SameBytes(got.battleCommandSlots, held.battleCommandSlots));
  EXPECT_TRUE(SameBytes(got.operationArea, held.operationArea));
  EXPECT_TRUE(SameBytes(got.vip, held.vip));
  EXPECT_TRUE(SameBytes(got.tutorial, held.tutorial));
  EXPECT_TRUE(SameBytes(got.jointOperationRanking, held.jointOperationRanking));
  EXPECT_TRUE(SameBytes(got.jointOperationSeason, held.jointOperationSeason));
  EXPECT_TRUE(SameBytes(got.dailyQuests, held.dailyQuests));
  EXPECT_TRUE(SameBytes(got.museum, held.museum));
  EXPECT_TRUE(SameBytes(got.achievements, held.achievements));
  // Equal sizes plus every held id being found means both maps have the same ids. With got {1, 2}
  // and held {1, 3} the sizes match, but the lookup of 3 counts 0 and fails.
  ASSERT_EQ(got.units.size(), held.units.size());
  for (const auto& [id, unit] : held.units) {
    // An ASSERT leaves this function at once, so at() below is reached only for an id that is
    // present. The calling test still goes on.
    ASSERT_EQ(got.units.count(id), 1u);
    EXPECT_TRUE(SameBytes(got.units.at(id), unit));
  }
}
