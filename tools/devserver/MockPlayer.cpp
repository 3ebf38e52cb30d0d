/*
 * Builds the state of a mock player and moves it on to further starting points. NewPlayer fills a
 * fresh record step by step, with later steps reading what earlier ones set, and adds spare units
 * last if the data set's shape asks for them and has enough unit specs. JoinClanWorld and
 * GrantGrowthFundNeeds change an existing player in place, while ClanMemberOf only reads one.
 * Times are in seconds and are worked out from the caller's now, so no clock is read here.
 */
#include "devserver/MockPlayer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/PlayerLevels.h"

namespace devserver {
namespace {

constexpr uint8_t kNoReservedUpgrade = 9;
constexpr unsigned kStartingUnits = 3;
constexpr uint8_t kWelcomePosts = 3;

// A level-1 unit in no deck.
void AddSpareUnit(MockPlayer& player, uint64_t id, uint16_t spec) {
  _sDBUnitInfo unit;
  unit.UnitDBID = id;
  unit.SpecID = spec;
  unit.Level = 1;
  unit.ReservedUpgradeSlot = kNoReservedUpgrade;
  player.units.emplace(id, unit);
  // The count rises whether or not the id was new, so callers must pass an id not yet in use.
  // NewPlayer assigns UnitCount outright, so spares can only be added after that.
  ++player.basic.Profile.UnitCount;
}

void AddFeedUnits(MockPlayer& player, const test_support::GameDataSetShape& shape) {
  // Ids 1 to 3 belong to the starting units, so the spares' ids begin after them. The material
  // units take the shape's last spec, whose number equals the count of specs.
  const std::pair<uint64_t, uint16_t> spares[] = {{kFeedMaterialUnits[0], uint16_t(shape.unitSpecs)},
                                                  {kFeedMaterialUnits[1], uint16_t(shape.unitSpecs)},
                                                  {kFeedTwinUnit, 2},
                                                  {kFeedSaleUnit, kFeedSaleSpec}};
  for (const auto& [id, spec] : spares) AddSpareUnit(player, id, spec);
  player.museum.States[kFeedMuseumKind] = 2;
}

void AddLabHoldings(MockPlayer& player) {
  // These amounts replace what the player held and are not added to it.
  player.resources.Amounts[_sUserResourceInfo::kBlueprints] = kLabBlueprints;
  player.resources.Amounts[_sUserResourceInfo::kResearchMaterial] = kLabResearchMaterial;
  for (const uint64_t id : kLabMaterialUnits) AddSpareUnit(player, id, kLabMaterialSpec);
}

}  // namespace

MockPlayer NewPlayer(const Net::Guid& userId, int64_t now,
                     const test_support::GameDataSetShape& shape) {
  MockPlayer player;
  player.userId = userId;

  // At least one unit and at most three: a shape with 0 specs gives 1, with 2 gives 2 and with 10
  // gives 3. Unit i uses spec i, so a small shape must not ask for more units than it has specs.
  const unsigned units = std::min(kStartingUnits, std::max(1u, shape.unitSpecs));
  for (unsigned i = 1; i <= units; ++i) {
    _sDBUnitInfo unit;
    unit.UnitDBID = i;
    unit.SpecID = static_cast<uint16_t>(i);
    unit.Level = 1;
    unit.ReservedUpgradeSlot = kNoReservedUpgrade;
    player.units.emplace(unit.UnitDBID, unit);
    // Unit i takes position i - 1 of the first deck, under both values of the leading index.
    player.orderOfBattle.UnitDBIDs[0][0][i - 1] = unit.UnitDBID;
    player.orderOfBattle.UnitDBIDs[1][0][i - 1] = unit.UnitDBID;
  }

  records::UserProfile& profile = player.basic.Profile;
  // The name shows the id's first four bytes in hexadecimal, highest first: 01 02 AB CD gives
  // Guest_0102ABCD. Ids that share those bytes get the same name.
  std::snprintf(
      profile.Name, sizeof profile.Name, "Guest_%08X",
      userId.Data()[0] << 24 | userId.Data()[1] << 16 | userId.Data()[2] << 8 | userId.Data()[3]);
  profile.Level = 1;
  profile.UnitCount = static_cast<uint16_t>(units);
  profile.FriendCapacity = 20;
  profile.MainUnitDBID = 1;
  profile.LastLoginTime = now;
  player.basic.NewUserEventStart = now;

  _sUserDetailInfo& detail = player.detail;
  detail.TacticPoint = detail.MaxTacticPoint = 30;
  detail.CommandPoint = detail.MaxCommandPoint = 10;
  detail.SP = 5;
  for (int64_t& clock : detail.Clocks) clock = now;

  player.resources.Amounts[_sUserResourceInfo::kGold] = 1000;
  player.resources.Amounts[_sUserResourceInfo::kCredit] = 100;

  for (uint8_t b = 0; b < 9; ++b) {
    player.baseCamp.Buildings[b].Kind = b;
    player.baseCamp.Buildings[b].Level = 1;
  }

  for (uint8_t q = 0; q < 9; ++q) player.dailyQuests.Quests[q].QuestID = q + 1;
  player.dailyQuests.Time = now;

  // Has to follow the naming of the profile above, and the joint operation's head is copied only
  // once this one is complete.
  std::snprintf(player.ranking.Head.Name, sizeof player.ranking.Head.Name, "%s", profile.Name);
  player.ranking.Head.MainUnitSpecID = 1;
  player.ranking.Head.MainUnitLevel = 1;
  player.ranking.Head.Level = 1;
  player.jointOperationRanking.Head = player.ranking.Head;
  player.pvpEndTime = now + 7 * 86400;
  player.jointOperationEndTime = now + 7 * 86400;

  for (uint8_t p = 1; p <= kWelcomePosts; ++p) {
    Net::Guid postId = userId;
    // XOR with 1, 2 or 3 always changes the last byte: an id ending in 10 hexadecimal gives posts
    // ending in 11, 12 and 13.
    postId.Data()[15] ^= p;  // distinct from the player's id and from each other
    _sPostInfo& post = player.posts[postId];
    post.ItemID = kWelcomePostItem;
    post.TitleKind = 1;  // the item's name
    post.SenderKind = 1;
    post.ExpiryTime = now + 7 * 86400;
  }
  for (auto& [id, post] : player.posts) post.Kind = 1;  // ordinary posts: the post box's first tab
  player.dailyQuests.Quests[0].Progress = 1;            // the first quest done, its reward waiting
  // Four unit-slot purchases (20 slots over the barracks'): room for the starting units, the
  // shapes' spares and the rewards of the first battles, which the briefing asks for before a start.
  player.vip.UnitSlotPurchases = 4;
  // Three supply boxes ready, VP to convert, a country chosen.
  player.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = now - 2 * 3600 - 1;
  player.resources.Amounts[_sUserResourceInfo::kVeteranPoints] = 500;
  profile.Nation = 22;
  AddMockFriends(player, now);
  // An occupation period ended a minute ago with five cells held, one of each reward kind of
  // the data set's board (gold, credit, RP, research, construction), and one cell still open.
  player.operationArea.OccupationRewardTime = now - 60;
  constexpr uint8_t kHeld[][2] = {{4, 1}, {0, 1}, {2, 5}, {6, 7}, {9, 10}};
  // Each pair is a cell's first and second index; state 2 marks a held cell and 1 the open one.
  for (const auto& cell : kHeld) player.operationArea.Cells[cell[0]][cell[1]] = 2;
  player.operationArea.Cells[4][3] = 1;
  // Two versus battles on record, a loss and a win.
  for (uint16_t n = 1; n <= 2; ++n) {
    _sUserRankingBattleRecordInfo& record = player.battleRecords[n];
    // Record 1 is an hour old with result 0, the loss; record 2 is two hours old with result 1,
    // the win.
    record.Time = now - n * 3600;
    record.Result = uint8_t(n - 1);
    std::snprintf(record.Opponent.Head.Name, sizeof record.Opponent.Head.Name, "Rival_%u", unsigned(n));
    record.Opponent.Head.MainUnitSpecID = uint16_t(n + 1);
    record.Opponent.Head.Level = uint8_t(n);
  }
  // The spec tests keep a small shape from giving units whose spec it does not have. With 9 specs
  // and armyFeed set, the feed units are added, but the support spare, which needs spec 10, is
  // left out.
  if (shape.armyFeed && shape.unitSpecs >= kFeedSaleSpec) AddFeedUnits(player, shape);
  if (shape.armyLab && shape.unitSpecs >= kLabMaterialSpec) AddLabHoldings(player);
  if (shape.armyFeed && shape.unitSpecs >= kSupportSpareSpec) {
    AddSpareUnit(player, kSupportSpareUnit, kSupportSpareSpec);
  }
  player.achievements.Nodes[0].Progress = 1;  // the first achievement's first level reached, its reward waiting
  return player;
}

_sClanMemberInfo ClanMemberOf(const MockPlayer& player, uint8_t grade) {
  _sClanMemberInfo member;
  // Copies one byte less than the record's name holds, leaving the last for the terminator. The
  // profile's name must be at least that long.
  std::copy_n(player.basic.Profile.Name, sizeof member.Name - 1, member.Name);
  member.Nation = player.basic.Profile.Nation;
  member.Level = player.basic.Profile.Level;
  member.Grade = grade;
  member.JoinStatus = 1;
  member.WarValues[_sClanMemberInfo::kAttacksLeft] = 2;  // the alliance war's attacks of the day
  // Looked up with find so that a missing main unit adds no entry to the map; the record then
  // keeps its initial level and spec.
  const auto main = player.units.find(player.basic.Profile.MainUnitDBID);
  if (main != player.units.end()) {
    member.MainUnitLevel = main->second.Level;
    member.MainUnitSpecID = main->second.SpecID;
  }
  return member;
}

// Replaces whatever clan and member list the player had, so a second call builds the same world
// afresh. The player's name, nation and level are read from the profile and must be set before.
void JoinClanWorld(MockPlayer& player, int64_t now) {
  constexpr int64_t kDay = 86400;
  const auto member = [&](const char* name, uint8_t grade, uint8_t status, uint32_t contribution) {
    _sClanMemberInfo record;
    std::snprintf(record.Name, sizeof record.Name, "%s", name);
    record.Nation = player.basic.Profile.Nation;
    record.Level = static_cast<uint8_t>(player.basic.Profile.Level);
    record.Grade = grade;
    record.JoinStatus = status;
    record.MainUnitLevel = 1;
    record.MainUnitSpecID = 1;
    record.Contribution = contribution;
    record.JoinTime = now - 2 * kDay;
    return record;
  };
  _sClanMainInfo& clan = player.clan;
  clan = {};
  std::snprintf(clan.Basic.Name, sizeof clan.Basic.Name, "Ospreys");
  std::snprintf(clan.Basic.Notice, sizeof clan.Basic.Notice, "Attend every day");
  clan.Basic.ClanID = 1;
  clan.Basic.Rank = 1;
  clan.AttendanceReferenceTime = now + 5 * 3600;
  clan.ClanRewardTime = now;
  _sClanMemberInfo master = member(player.basic.Profile.Name, 0, 1, 50);
  master.ClanPoints = 100;
  master.ShopSeed = kClanWorldSeed;
  master.ShopRefreshTime = now + 3 * kDay;
  // Both copies are taken after the points and shop fields are filled in. They are separate
  // records: a later change to the entry in clanMembers does not show in clan.Master.
  clan.Master = master;
  player.clanMembers.clear();
  player.clanMembers[player.userId] = master;
  const char* names[] = {"Member 1", "Member 2", "Member 3", "Member 4", "Applicant"};
  for (uint8_t n = 1; n <= 5; ++n) {
    Net::Guid id = player.userId;
    id.Data()[14] = n;
    // Members 1 to 4 get their number as grade, status 1 and contributions of 40, 30, 20 and 10.
    // The fifth is the applicant, with grade 4, status 2 and no contribution.
    player.clanMembers[id] = member(names[n - 1], n == 5 ? 4 : n, n == 5 ? 2 : 1, n == 5 ? 0 : 50 - 10 * n);
  }
  // The player and four members; the applicant is in clanMembers but is not counted, so the map
  // holds one entry more.
  clan.Basic.MemberCount = 5;
  // Other plays test this status before they look in clanMembers, so the records alone would not
  // make the player a member.
  player.clanJoinStatus = 1;
  player.basic.Profile.ClanID = clan.Basic.ClanID;
}

void GrantGrowthFundNeeds(MockPlayer& player) {
  // The points to reach each VIP level up to the growth fund's (the VIP panel's thresholds).
  constexpr uint32_t kVipPoints[kGrowthFundVipLevel + 1] = {0, 100, 400, 1100};
  _sUserVipSystemInfo& vip = player.vip;
  if (vip.VipLevel < kGrowthFundVipLevel) {
    vip.VipLevel = kGrowthFundVipLevel;
    // Points already above the threshold are kept: 1300 stays 1300, while 500 becomes 1100.
    vip.VipPoints = std::max(vip.VipPoints, kVipPoints[kGrowthFundVipLevel]);
  }
  records::UserProfile& profile = player.basic.Profile;
  if (profile.Level < kGrowthFundFirstLevel) {
    profile.Level = kGrowthFundFirstLevel;
    // One point below what level 11 takes. It is written only when the level is raised, so a
    // player already at level 10 or above keeps their own experience.
    player.detail.Experience = player_levels::Experience(kGrowthFundFirstLevel + 1u) - 1;
  }
}

}  // namespace devserver
