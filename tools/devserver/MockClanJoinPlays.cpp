#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

// The clans a player outside one meets: twenty ranked clans, in turn admitting at once, by
// application and not at all; their ranking, the recommended ones, the search by name, the join
// by the clan's mode and the application's cancel.
namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
using Clans = Net::CFastMap<unsigned short, _sClanMainInfo>;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host
constexpr int32_t kNoClan = 4;     // a cancel without an application; a join from inside a clan
constexpr int32_t kNotFound = 8;   // no clan of that name or id
constexpr int32_t kClosed = 9;     // the clan admits nobody
constexpr uint16_t kClans = 20;
constexpr uint32_t kFirstClanId = 1001, kFirstWarId = 501;
constexpr uint8_t kFree = 0, kByApplication = 1, kMembers = 12;
constexpr uint8_t kMember = 1, kApplicant = 2;
constexpr size_t kRecommended = 5;

// Clan n (0-based): id 1001 + n, "Clan NN", rank n + 1, the join mode n mod 3, at war 501 + n.
_sClanMainInfo MockClan(uint16_t n) {
  _sClanMainInfo clan;
  std::snprintf(clan.Basic.Name, sizeof clan.Basic.Name, "Clan %02d", n + 1);
  std::snprintf(clan.Basic.Introduction, sizeof clan.Basic.Introduction, "Clan %02d welcomes you", n + 1);
  clan.Basic.ClanID = kFirstClanId + n;
  clan.Basic.MemberCount = kMembers;
  clan.Basic.Rank = n + 1u;
  clan.JoinCondition.JoinMode = static_cast<uint8_t>(n % 3);
  clan.Mark = _sClanMarkInfo{{uint8_t(n % 10), uint8_t((n + 3) % 10), uint8_t((n + 6) % 10)}};
  std::snprintf(clan.Master.Name, sizeof clan.Master.Name, "Master %02d", n + 1);
  clan.Master.JoinStatus = kMember;
  clan.AllianceWar.WarID = kFirstWarId + n;  // every clan is at war
  clan.AllianceWar.FlagTotal = 30;
  clan.AllianceWar.FlagsTaken = static_cast<uint16_t>(n % 7);
  clan.AllianceWar.RankingValue = n + 1u;
  return clan;
}

const _sClanMainInfo* FindClan(uint32_t id) {
  static const std::array<_sClanMainInfo, kClans> clans = [] {
    std::array<_sClanMainInfo, kClans> all;
    for (uint16_t n = 0; n < kClans; ++n) all[n] = MockClan(n);
    return all;
  }();
  if (id < kFirstClanId || id >= kFirstClanId + kClans) return nullptr;
  return &clans[id - kFirstClanId];
}

}  // namespace

void MockGameServer::SetClanJoinPlays() {
  const std::pair<Net::RmiID, Play> plays[] = {
      // The ranking by key rank − 1.
      {C2GS::Rmi_RQ_ClanTopRank,
       [](Turn& t) {
         Clans clans;
         for (uint16_t n = 0; n < kClans; ++n) clans.emplace(n, *FindClan(kFirstClanId + n));
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanTopRank(kClient, c, clans, uint32_t{kClans}); });
       }},
      // The first clans that admit anyone.
      {C2GS::Rmi_RQ_ClanRecommendList,
       [](Turn& t) {
         Clans clans;
         for (uint16_t n = 0; n < kClans && clans.size() < kRecommended; ++n) {
           const _sClanMainInfo& clan = *FindClan(kFirstClanId + n);
           if (clan.JoinCondition.JoinMode != 2) clans.emplace(static_cast<uint16_t>(clans.size()), clan);
         }
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanRecommendList(kClient, c, clans); });
       }},
      {C2GS::Rmi_RQ_ClanSearch,
       [](Turn& t) {
         const std::string name = t.First<std::string>();
         for (uint16_t n = 0; n < kClans; ++n) {
           const _sClanMainInfo& clan = *FindClan(kFirstClanId + n);
           if (name == clan.Basic.Name) {
             return t.Send([&](Proxy& p, Context& c) { p.RS_ClanSearch(kClient, c, clan); });
           }
         }
         t.Fail(kNotFound);
       }},
      // A free clan takes the player in as a member at once; another keeps the application, which
      // makes it the player's clan record; a closed one refuses.
      {C2GS::Rmi_RQ_ClanJoin,
       [](Turn& t) {
         if (t.player.clanJoinStatus == kMember) return t.Fail(kNoClan);
         const _sClanMainInfo* clan = FindClan(t.First<uint32_t>());
         if (clan == nullptr) return t.Fail(kNotFound);
         const uint8_t mode = clan->JoinCondition.JoinMode;
         if (mode != kFree && mode != kByApplication) return t.Fail(kClosed);
         t.player.clan = *clan;
         t.player.clanJoinStatus = mode == kFree ? kMember : kApplicant;
         t.player.clanMembers.clear();
         if (mode == kFree) {
           t.player.clanMembers.emplace(t.player.userId, ClanMemberOf(t.player, kMember));
           ++t.player.clan.Basic.MemberCount;
         }
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanJoin(kClient, c, t.player.clanJoinStatus); });
       }},
      {C2GS::Rmi_RQ_ClanJoinCancel,
       [](Turn& t) {
         if (t.player.clanJoinStatus != kApplicant) return t.Fail(kNoClan);
         t.player.clanJoinStatus = 0;
         t.player.clan = _sClanMainInfo{};
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanJoinCancel(kClient, c); });
       }},
  };
  for (const auto& [id, play] : plays) SetAnswer(id, ForPlayer(play));
}

}  // namespace devserver
