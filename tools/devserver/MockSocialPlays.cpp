// The mock game server's answers of the post, quest and achievement family beyond the posts'
// and the quests' rewards (MockGamePlay.cpp): the daily quests' total reward, the achievements'
// level and total rewards;
// and of the friends and the top rankers, over a fixed roster of other players.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "devserver/GameDataSet.h"
#include "devserver/MockGameServer.h"
#include "devserver/MockPlayer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host
constexpr int32_t kTakenAlready = 8;
constexpr int32_t kOutOfRange = 2;
constexpr uint8_t kLastAchievement = 104;
constexpr uint16_t kLevelPoints = 5;  // what a level's reward adds to the achievement points, as the client counts
// What the achievements' total reward grants: recruit points and a special recruit ticket.
constexpr uint32_t kTotalRecruitPoints = 300, kTotalTickets = 1;

// The other players: the first two are the new player's friends, the next two offer friendship,
// the last two are recommended; all are found by a part of their name.
struct RosterUser {
  const char* name;
  uint8_t level;
  uint16_t unitSpec;
};
constexpr RosterUser kRoster[] = {{"Anna", 12, 1}, {"Boris", 9, 2}, {"Clara", 7, 3},
                                  {"Dmitri", 5, 1}, {"Elena", 15, 2}, {"Fyodor", 3, 3}};
constexpr size_t kFriends = 2, kOffers = 2;
constexpr unsigned long long kRosterUnitIds = 900001;  // database ids of the roster's main units
constexpr int32_t kNotFound = 8, kAlreadyFriend = 9, kNoOffer = 8, kNoFriend = 8;

// The one stamp event: seven stamps of the attendance flow (location 4, shown after the regular
// board, never at entry), running from a day before the request to a week after.
constexpr uint16_t kStampEvent = 1;
constexpr uint8_t kStamps = 7;
_sStampEventInfo StampEvent(int64_t now) {
  _sStampEventInfo event;
  event.Header.EventIndex = kStampEvent;
  event.Header.TitleStyle = 1;
  const uint8_t values[] = {4, 0, 1, kStamps};  // location, flag, in the attendance flow, count
  std::memcpy(event.Header.Values, values, sizeof values);
  event.Header.StartTime = now - 86400;
  event.Header.EndTime = now + 7 * 86400;
  for (uint8_t n = 0; n < kStamps; ++n) event.Stamps[n].ItemID = static_cast<uint16_t>(n + 1);
  return event;
}

Net::Guid RosterGuid(size_t n) {
  Net::PNGUID value{};
  value.Data1 = 0x50000001u + static_cast<uint32_t>(n);
  return Net::Guid(value);
}

_sOtherUserInfo RosterRecord(size_t n, int64_t now) {
  const RosterUser& user = kRoster[n];
  _sOtherUserInfo info;
  std::snprintf(info.Profile.Name, sizeof info.Profile.Name, "%s", user.name);
  info.Profile.Nation = 1;
  info.Profile.Level = user.level;
  info.Profile.FriendCapacity = 20;
  info.Profile.FriendCount = 5;
  info.Profile.MainUnitDBID = kRosterUnitIds + n;
  info.Profile.LastLoginTime = now - 3600 * static_cast<int64_t>(n + 1);
  info.MainUnit.UnitDBID = kRosterUnitIds + n;
  info.MainUnit.SpecID = user.unitSpec;
  info.MainUnit.Level = user.level;
  return info;
}

_sFriendInfo RosterFriend(size_t n, int64_t now) {
  _sFriendInfo info;
  info.User = RosterRecord(n, now);
  info.FriendshipPoints = static_cast<uint16_t>(100 * (n + 1));
  return info;
}

// The roster's players by the request's GUID: its position, or the roster's size.
size_t RosterIndex(const Net::Guid& user) {
  for (size_t n = 0; n < std::size(kRoster); ++n) {
    if (RosterGuid(n) == user) return n;
  }
  return std::size(kRoster);
}

void CountFriends(MockPlayer& player) {
  player.basic.Profile.FriendCount = static_cast<uint8_t>(player.friends.size());
  player.basic.Profile.FriendOfferCount = static_cast<uint8_t>(player.friendOffers.size());
}

}  // namespace

void AddMockFriends(MockPlayer& player, int64_t now) {
  for (size_t n = 0; n < kFriends; ++n) player.friends.Add(RosterGuid(n), RosterFriend(n, now));
  for (size_t n = kFriends; n < kFriends + kOffers; ++n) player.friendOffers.Add(RosterGuid(n), RosterRecord(n, now));
  CountFriends(player);
}

void MockGameServer::SetSocialPlayAnswers() {
  const std::pair<Net::RmiID, Play> plays[] = {
      // The nine quests' unit, once a day: a new unit of the first specification.
      {C2GS::Rmi_RQ_DailyQuestCompleteReward,
       [](Turn& t) {
         if (t.player.dailyQuests.AllCompleteRewardTaken) return t.Fail(kTakenAlready);
         t.player.dailyQuests.AllCompleteRewardTaken = true;
         const _sDBUnitInfo unit = t.NewUnit();
         t.Send([&](Proxy& p, Context& c) { p.RS_DailyQuestCompleteReward(kClient, c, unit); });
       }},
      // The achievement's next level (the taken ones and one) taken, its points counted: the
      // data set's first reward adds to the credit, the reply carrying the new total; any
      // other level grants nothing (item 0). The achievement's progress is not checked.
      {C2GS::Rmi_RQ_AchievementReward,
       [](Turn& t) {
         uint32_t serial = 0;
         uint8_t achievement = 0, level = 0;
         t.request.Read(serial, achievement, level);
         if (achievement > kLastAchievement) return t.Fail(kOutOfRange);
         _sUserAchievementInfo& info = t.player.achievements;
         _sUserAchievementNode& node = info.Nodes[achievement];
         if (level != node.RewardedSteps + 1) return t.Fail(kTakenAlready);
         node.RewardedSteps = level;
         info.Points = static_cast<uint16_t>(info.Points + kLevelPoints);
         info.PendingPoints = static_cast<uint16_t>(info.PendingPoints + kLevelPoints);
         uint16_t item = 0;
         uint32_t total = 0;
         if (achievement == 0 && level == 1) {
           item = test_support::kFirstAchievementReward;
           uint32_t& credit = t.player.resources.Amounts[_sUserResourceInfo::kCredit];
           credit += item;  // item i adds i
           total = credit;
         }
         t.Send([&](Proxy& p, Context& c) { p.RS_AchievementReward(kClient, c, achievement, node, item, total); });
       }},
      // The pending points spent; the grants added to the player's balances.
      {C2GS::Rmi_RQ_AchievementTotalReward,
       [](Turn& t) {
         t.player.achievements.PendingPoints = 0;
         uint32_t& points = t.player.resources.Amounts[_sUserResourceInfo::kRecruitPoints];
         points += kTotalRecruitPoints;
         const uint32_t tickets = kTotalTickets;
         t.Send([&](Proxy& p, Context& c) { p.RS_AchievementTotalReward(kClient, c, uint16_t{0}, points, tickets); });
       }},
  };
  for (const auto& [id, play] : plays) SetAnswer(id, ForPlayer(play));
  SetFriendPlayAnswers();
}

void MockGameServer::SetFriendPlayAnswers() {
  const std::pair<Net::RmiID, Play> plays[] = {
      {C2GS::Rmi_RQ_FriendList,
       [](Turn& t) { t.Send([&](Proxy& p, Context& c) { p.RS_FriendList(kClient, c, t.player.friends); }); }},
      // The roster's players who are neither friends nor offering.
      {C2GS::Rmi_RQ_FriendRecommendList,
       [](Turn& t) {
         Net::CFastMap<Net::Guid, _sFriendInfo> recommended;
         for (size_t n = 0; n < std::size(kRoster); ++n) {
           const Net::Guid id = RosterGuid(n);
           if (!t.player.friends.count(id) && !t.player.friendOffers.count(id)) recommended.Add(id, RosterFriend(n, t.now));
         }
         t.Send([&](Proxy& p, Context& c) { p.RS_FriendRecommendList(kClient, c, recommended); });
       }},
      {C2GS::Rmi_RQ_FriendOfferList,
       [](Turn& t) {
         t.Send([&](Proxy& p, Context& c) { p.RS_FriendOfferList(kClient, c, t.player.friendOffers); });
       }},
      // The roster's players whose name holds the text; none found fails.
      {C2GS::Rmi_RQ_SearchUser,
       [](Turn& t) {
         const std::string text = t.First<std::string>();
         Net::CFastMap<Net::Guid, _sOtherUserInfo> found;
         for (size_t n = 0; n < std::size(kRoster) && !text.empty(); ++n) {
           if (std::strstr(kRoster[n].name, text.c_str())) found.Add(RosterGuid(n), RosterRecord(n, t.now));
         }
         if (found.empty()) return t.Fail(kNotFound);
         t.Send([&](Proxy& p, Context& c) { p.RS_SearchUser(kClient, c, found); });
       }},
      // An offer to a roster player who is not a friend yet (the roster never answers it).
      {C2GS::Rmi_RQ_FriendOffer,
       [](Turn& t) {
         const Net::Guid id = t.First<Net::Guid>();
         if (RosterIndex(id) == std::size(kRoster)) return t.Fail(kNotFound);
         if (t.player.friends.count(id)) return t.Fail(kAlreadyFriend);
         t.Send([&](Proxy& p, Context& c) { p.RS_FriendOffer(kClient, c); });
       }},
      {C2GS::Rmi_RQ_FriendOfferAccept,
       [](Turn& t) {
         const Net::Guid id = t.First<Net::Guid>();
         const size_t n = RosterIndex(id);
         if (n == std::size(kRoster) || !t.player.friendOffers.erase(id)) return t.Fail(kNoOffer);
         const _sFriendInfo info = RosterFriend(n, t.now);
         t.player.friends.Add(id, info);
         CountFriends(t.player);
         t.Send([&](Proxy& p, Context& c) { p.RS_FriendOfferAccept(kClient, c, id, info); });
       }},
      {C2GS::Rmi_RQ_FriendOfferRefuse,
       [](Turn& t) {
         if (!t.player.friendOffers.erase(t.First<Net::Guid>())) return t.Fail(kNoOffer);
         CountFriends(t.player);
         t.Send([&](Proxy& p, Context& c) { p.RS_FriendOfferRefuse(kClient, c); });
       }},
      {C2GS::Rmi_RQ_FriendDelete,
       [](Turn& t) {
         if (!t.player.friends.erase(t.First<Net::Guid>())) return t.Fail(kNoFriend);
         CountFriends(t.player);
         t.Send([&](Proxy& p, Context& c) { p.RS_FriendDelete(kClient, c); });
       }},
      // No tool event; the stamp event above.
      {C2GS::Rmi_RQ_EventSettingInfo,
       [](Turn& t) {
         const Net::CFastMap<uint16_t, _sToolEventInfo> tools;
         Net::CFastMap<uint16_t, _sStampEventInfo> stamps;
         stamps.Add(kStampEvent, StampEvent(t.now));
         t.Send([&](Proxy& p, Context& c) { p.RS_EventSettingInfo(kClient, c, tools, stamps); });
       }},
      // The three best of the roster by level, then the player at the fourth place.
      {C2GS::Rmi_RQ_TopRankerInfo,
       [](Turn& t) {
         Net::CFastMap<uint16_t, _sUserRankingInfo> rankers;
         const size_t best[] = {4, 0, 1};
         for (uint16_t rank = 1; rank <= std::size(best); ++rank) {
           const RosterUser& user = kRoster[best[rank - 1]];
           _sUserRankingInfo ranker;
           std::snprintf(ranker.Head.Name, sizeof ranker.Head.Name, "%s", user.name);
           ranker.Head.Nation = 1;
           ranker.Head.MainUnitSpecID = user.unitSpec;
           ranker.Head.MainUnitLevel = user.level;
           ranker.Head.Level = user.level;
           ranker.Entries[1].Rank = rank;
           ranker.Entries[1].Grade = static_cast<uint8_t>(16 - rank);
           ranker.Entries[1].Score = static_cast<uint16_t>(3000 - 100 * rank);
           rankers.Add(rank, ranker);
         }
         _sUserRankingInfo own = t.player.ranking;
         own.Entries[1].Rank = 4;
         rankers.Add(4, own);
         t.Send([&](Proxy& p, Context& c) { p.RS_TopRankerInfo(kClient, c, rankers, uint32_t{0}); });
       }},
  };
  for (const auto& [id, play] : plays) SetAnswer(id, ForPlayer(play));
}

}  // namespace devserver
