/*
 * Serves made-up war data and keeps what the war changes in the signed-in MockPlayer.
 * SetClanWarPlays pairs each request id with a play and registers it. The rankings and the battle
 * log are built afresh for each reply and stored nowhere, while a reward claim finds the member,
 * tests a taken flag, sets it, adds the grant and sends the new totals. Two steps stand outside
 * that table: SettleWarBattle books a finished battle for the battle result's play, and
 * PassClanDay moves a clan's attendance day forward.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

// The alliance war's answers beyond its entry: three rankings, the clan's battle log and the
// three reward claims, each granted once.
namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
using Rankings = Net::CFastMap<unsigned short, _sATW_RankingInfo>;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host
constexpr int32_t kNoClan = 4;        // a clan request outside a clan
constexpr int32_t kAlreadyDone = 7;   // a reward taken already
constexpr int32_t kNotMaster = 3;     // the clan's reward is its master's
constexpr uint32_t kRankedClans = 200;
constexpr int64_t kDayS = 86400;
// What a claim grants: the season's gold and recruit tickets, the clan's resources, the member's
// honour points and contribution.
constexpr uint32_t kSeasonGold = 100, kSeasonTickets = 1, kClanResource = 50, kHonor = 30, kContribution = 20;

// The pattern must take exactly one int. A longer result is cut to N - 1 characters and still ends
// in a zero.
template <size_t N>
void Name(char (&field)[N], const char* pattern, int number) {
  std::snprintf(field, N, pattern, number);
}

// A ranking of `count` clans from `first` on, by position key; its marks follow the rank.
Rankings Ranking(const char* pattern, uint32_t first, uint16_t count) {
  Rankings ranking;
  for (uint16_t key = 0; key < count; ++key) {
    _sATW_RankingInfo clan;
    Name(clan.ClanName, pattern, key + 1);
    Name(clan.SecondName, "Master %d", key + 1);
    // Three neighbouring digits that wrap at 10: key 9 gives 9, 0, 1.
    clan.Mark = _sClanMarkInfo{{uint8_t(key % 10), uint8_t((key + 1) % 10), uint8_t((key + 2) % 10)}};
    clan.Field4 = static_cast<uint16_t>(count - key);
    clan.Rank = first + key;
    // Falls as the rank number rises: of 12 clans, key 0 scores 12000 and key 11 scores 1000.
    clan.Score = 1000u * (count - key);
    ranking.emplace(key, clan);
  }
  return ranking;
}

// Null outside a clan or without an entry of the player's own, which the claims answer with
// kNoClan. The pointer looks into clanMembers, so changes made through it stay with the player.
_sClanMemberInfo* Me(MockPlayer& player) {
  const auto found = player.clanMembers.find(player.userId);
  return player.clanJoinStatus != 1 || found == player.clanMembers.end() ? nullptr : &found->second;
}

// Stops at the field's end too, so a name that fills it without a zero is not read past its last
// byte.
std::string ClanName(const MockPlayer& player) {
  const char* name = player.clan.Basic.Name;
  size_t length = 0;
  while (length < sizeof player.clan.Basic.Name && name[length] != 0) ++length;
  return std::string(name, length);
}

}  // namespace

// Reopens the daily attendance, which is refused while the last one is later than the reference
// time less a day. With reference 100000, one at 90000 is later than 13600 and blocks; moved on to
// 186400 the limit is 100000 and it no longer does. An unknown user or one outside a clan is left
// alone.
void MockGameServer::PassClanDay(const Net::Guid& userId) {
  State().Update([&] {
    const auto found = m_players.find(userId);
    if (found != m_players.end() && found->second.clanJoinStatus == 1) found->second.clan.AttendanceReferenceTime += kDayS;
  });
}

void MockGameServer::Turn::SettleWarBattle(bool won, uint16_t flags, uint32_t score) {
  _sClanMemberInfo* me = Me(player);
  if (me == nullptr) return;  // left the clan during the battle
  // An attack is used up by a defeat as well, and the count stops at 0.
  uint8_t& attacks = me->WarValues[_sClanMemberInfo::kAttacksLeft];
  if (attacks > 0) --attacks;
  if (!won) return;
  _sClan_ATW_Info& war = player.clan.AllianceWar;
  // Summed in a wider type and capped, so 65534 flags plus 2 stay at 65535 and do not wrap to 0.
  war.FlagsTaken = static_cast<uint16_t>(std::min<uint32_t>(uint32_t(war.FlagsTaken) + flags, UINT16_MAX));
  war.Score = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(war.Score) + score, UINT32_MAX));
}

void MockGameServer::SetClanWarPlays() {
  const auto ranking = [](const char* pattern, uint32_t first, uint16_t count,
                          bool (Proxy::*reply)(Net::HostID, Context&, const Rankings&)) {
    // Captured by value, because the play runs after this method has returned.
    return [=](Turn& t) {
      const Rankings clans = Ranking(pattern, first, count);
      t.Send([&](Proxy& p, Context& c) { (p.*reply)(kClient, c, clans); });
    };
  };
  const std::pair<Net::RmiID, Play> plays[] = {
      {C2GS::Rmi_RQ_ATW_TopRankerInfo, ranking("Season %02d", 1, 12, &Proxy::RS_ATW_TopRankerInfo)},
      {C2GS::Rmi_RQ_ATW_PrevTopRankerInfo, ranking("Last %02d", 1, 5, &Proxy::RS_ATW_PrevTopRankerInfo)},
      {C2GS::Rmi_RQ_ATW_HallofFameInfo, ranking("Famed %02d", 1, 3, &Proxy::RS_ATW_HallofFameInfo)},
      // A flag taken, one lost and a raid without flags, keyed out of order.
      {C2GS::Rmi_RQ_ClanATW_BattleLog,
       [](Turn& t) {
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         Net::CFastMap<unsigned short, _sATW_BattleLog_Node> log;
         // Sequence, kind, count and age in seconds; the higher the sequence, the younger the
         // entry, with 3 ten minutes old and 1 an hour.
         const struct { uint16_t sequence; uint8_t kind, count; int64_t ago; } entries[] = {
             {3, 2, 1, 600}, {1, 5, 2, 3600}, {2, 1, 0, 1800}};
         for (const auto& entry : entries) {
           _sATW_BattleLog_Node node;
           Name(node.FirstName, "Attacker %d", entry.sequence);
           Name(node.SecondName, "Defender %d", entry.sequence);
           node.Kind = entry.kind;
           node.Count = entry.count;
           node.Time = t.now - entry.ago;
           log.emplace(entry.sequence, node);
         }
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanATW_BattleLog(kClient, c, log); });
       }},
      {C2GS::Rmi_RQ_ATW_MemberSeasonReward,
       [](Turn& t) {
         _sClanMemberInfo* me = Me(t.player);
         if (me == nullptr) return t.Fail(kNoClan);
         if (me->WarPrevSeasonRewardTaken) return t.Fail(kAlreadyDone);
         me->WarPrevSeasonRewardTaken = true;
         uint32_t& gold = t.player.resources.Amounts[_sUserResourceInfo::kGold];
         gold += kSeasonGold;
         t.player.inventory.SpecialRecruitTickets += kSeasonTickets;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ATW_MemberSeasonReward(kClient, c, uint16_t{1}, 5u, kRankedClans, uint16_t{7}, gold,
                                       t.player.inventory.SpecialRecruitTickets);
         });
       }},
      {C2GS::Rmi_RQ_ATW_ClanReward,
       [](Turn& t) {
         const _sClanMemberInfo* me = Me(t.player);
         if (me == nullptr) return t.Fail(kNoClan);
         // Tested before the taken flag, so a member who is not the master gets kNotMaster even
         // after the reward has gone.
         if (me->Grade != 0) return t.Fail(kNotMaster);
         if (t.player.clan.AllianceWar.ClanRewardTaken) return t.Fail(kAlreadyDone);
         t.player.clan.AllianceWar.ClanRewardTaken = true;
         for (uint32_t& amount : t.player.clan.Resources.Amounts) amount += kClanResource;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ATW_ClanReward(kClient, c, uint8_t{1}, 3u, uint16_t{10}, uint16_t{2}, t.player.clan.Resources,
                               ClanName(t.player));
         });
       }},
      {C2GS::Rmi_RQ_ATW_MemberReward,
       [](Turn& t) {
         _sClanMemberInfo* me = Me(t.player);
         if (me == nullptr) return t.Fail(kNoClan);
         if (me->WarPrevRewardTaken) return t.Fail(kAlreadyDone);
         // A flag of its own, apart from the season reward's, so taking one leaves the other open.
         me->WarPrevRewardTaken = true;
         me->Contribution += kContribution;
         uint32_t& honor = t.player.resources.Amounts[_sUserResourceInfo::kHonorPoints];
         honor += kHonor;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ATW_MemberReward(kClient, c, uint8_t{2}, uint16_t{1}, uint16_t{2}, uint16_t{3}, honor,
                                 me->Contribution, ClanName(t.player));
         });
       }},
  };
  for (const auto& [id, play] : plays) SetAnswer(id, ForPlayer(play));
}

}  // namespace devserver
