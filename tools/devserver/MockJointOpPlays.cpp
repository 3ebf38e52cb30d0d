// The mock game server's joint operation and battle commander: the season's rankings (the
// player first, a rival second; the own clan alone among the clans), the previous season's
// three rewards each paid once (the clan's to its master, the member's to a member), and the
// learning and reset of battle commands under the trees' rules, and a joint operation's entry
// counted with its battle's result. The data set's commands cost
// no points, so a learning leaves the points as they are.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;

constexpr int32_t kOutOfRange = 2;
constexpr int32_t kTaken = 13;     // the reward was paid already
constexpr int32_t kNotOwed = 14;   // not in a clan, or not its master
constexpr int32_t kRefused = 15;   // the command cannot be learned now
constexpr int32_t kNoItem = 16;    // no reset item

constexpr uint32_t kHonourReward = 1750;                                  // the first rank band
constexpr uint32_t kClanReward[5] = {700, 30, 30, 2, 2};                  // the first clan band
constexpr uint32_t kMemberClanPoints = 300, kMemberContribution = 10;     // the first member band

// Ranks a season's total score as 2, 1 or 0 for the reward replies. A score equal to a goal counts
// as reaching it, and the higher goal is tested first, since a score that meets it would normally
// meet the lower one too. With goals of 100 and 200, a score of 200 gives 2, 199 gives 1 and 99
// gives 0.
int Outcome(const _sSeasonJointOperationServerInfo::Season& season) {
  if (season.TotalScore >= season.GreatSuccessGoal) return 2;
  return season.TotalScore >= season.SuccessGoal ? 1 : 0;
}

// The player's own member record; null out of a clan or without one.
_sClanMemberInfo* Member(MockPlayer& player) {
  // Status 2, a pending application, gives null just as 0 does. The pointer leads to the entry
  // inside clanMembers, so what a play writes through it stays in the player's state.
  if (player.clanJoinStatus != 1) return nullptr;
  auto found = player.clanMembers.find(player.userId);
  return found == player.clanMembers.end() ? nullptr : &found->second;
}

// Works on a copy of the stored ranking, so the name filled in below is not written back. The
// season indexes the Seasons array: 0 is the previous one and 1 the current one.
Net::CFastMap<unsigned short, _sUserJointOperationRankingInfo> Rankers(const MockPlayer& player, uint8_t season) {
  Net::CFastMap<unsigned short, _sUserJointOperationRankingInfo> rankers;
  _sUserJointOperationRankingInfo mine = player.jointOperationRanking;
  // The ranking's head took its name once, when the player was made, so the list takes the
  // profile's current one. The copy reads as many bytes as the ranking's name holds, so the
  // profile's name must be at least that long.
  std::memcpy(mine.Head.Name, player.basic.Profile.Name, sizeof mine.Head.Name);
  _sUserJointOperationRankingInfo rival;
  std::strcpy(rival.Head.Name, "Rival");
  rival.Seasons[season].Rank = 2;
  // Half the player's score, but at least 1: a score of 500 gives 250, while 0 and 1 both give 1.
  rival.Seasons[season].Score = std::max<uint32_t>(1, mine.Seasons[season].Score / 2);
  rival.Seasons[season].EntryCount = 1;
  rankers[1] = mine;
  rankers[2] = rival;
  return rankers;
}

}  // namespace

// Adds one to the current season's entries when the turn's battle is a joint operation; without a
// battle, or with one of another kind, it changes nothing.
void MockGameServer::Turn::CountJointOperationEntry() {
  const MockBattle* battle = Battle();
  if (battle == nullptr || battle->kind != MockBattleKind::JointOperation) return;
  uint16_t& entries = player.jointOperationRanking.Seasons[1].EntryCount;
  // The count stops at 65535, where a plain increment would wrap to 0.
  if (entries < UINT16_MAX) ++entries;
}

// Ties each request to its play. The two ranking lists come from factories called with season 1 or
// 0, so one body answers both the current and the previous request. The three reward plays read
// season 0 and keep their paid flags in separate records, so taking one leaves the others owed.
void MockGameServer::SetJointOpPlays() {
  const auto rankers = [](uint8_t season) -> Play {
    // The season is captured by value because the play is kept and run long after the factory's
    // parameter is gone.
    return [season](Turn& t) {
      const auto list = Rankers(t.player, season);
      t.Send([&](Proxy& p, Context& c) {
        if (season == 1) {
          p.RS_JointOperationTopRankerInfo(kClient, c, list, t.player.jointOperationSeason);
        } else {
          p.RS_PrevJointOperationTopRankerInfo(kClient, c, list, t.player.jointOperationSeason);
        }
      });
    };
  };
  const auto clans = [](uint8_t season) -> Play {
    return [season](Turn& t) {
      Net::CFastMap<unsigned short, _sClanMainInfo> list;
      // Out of a clan the list stays empty and the reply goes out with a total of 0; this is not
      // treated as a failure.
      if (t.player.clanJoinStatus == 1) list[1] = t.player.clan;
      const auto total = static_cast<unsigned>(list.size());
      t.Send([&](Proxy& p, Context& c) {
        if (season == 1) {
          p.RS_ClanJointOperationTopRank(kClient, c, list, total);
        } else {
          p.RS_ClanPrevJointOperationTopRank(kClient, c, list, total);
        }
      });
    };
  };

  const Play personal = [](Turn& t) {
    auto& ranking = t.player.jointOperationRanking;
    if (ranking.Head.RewardTaken) return t.Fail(kTaken);
    ranking.Head.RewardTaken = true;
    uint32_t& honour = t.player.resources.Amounts[_sUserResourceInfo::kHonorPoints];
    // The sum is made in 64 bits and then capped, because 32 bits would wrap: 4294967000 + 1750 is
    // over the limit and becomes 4294967295. The reply carries this new total, not the amount
    // added.
    honour = static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, uint64_t{honour} + kHonourReward));
    const auto& season = t.player.jointOperationSeason.Seasons[0];
    t.Send([&](Proxy& p, Context& c) {
      p.RS_JointOperationReward(kClient, c, Outcome(season), ranking.Seasons[0].Rank, season.RankedCount, honour);
    });
  };
  const Play clan = [](Turn& t) {
    const _sClanMemberInfo* me = Member(t.player);
    // Grade 0 is the clan's master. This test comes before the paid flag, so an ordinary member is
    // told the reward is not owed even after the master has taken it.
    if (me == nullptr || me->Grade != 0) return t.Fail(kNotOwed);
    auto& record = t.player.clan.JointOperationSeasons[0];
    if (record.RewardTaken) return t.Fail(kTaken);
    record.RewardTaken = true;
    for (int k = 0; k < 5; ++k) {
      // The reward's index is also the resource's index, so the order of kClanReward has to follow
      // that of Amounts.
      uint32_t& held = t.player.clan.Resources.Amounts[k];
      held = static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, uint64_t{held} + kClanReward[k]));
    }
    const auto& season = t.player.jointOperationSeason.Seasons[0];
    t.Send([&](Proxy& p, Context& c) {
      p.RS_ClanJointOperationReward(kClient, c, Outcome(season), record.Rank, 1, t.player.clan.Resources);
    });
  };
  const Play member = [](Turn& t) {
    _sClanMemberInfo* me = Member(t.player);
    // Any grade will do here, the master included, but the player must have a record in
    // clanMembers: the paid flag and both totals live in it.
    if (me == nullptr) return t.Fail(kNotOwed);
    if (me->JointOperationRewardTaken) return t.Fail(kTaken);
    me->JointOperationRewardTaken = true;
    me->ClanPoints += kMemberClanPoints;
    me->Contribution += kMemberContribution;
    const auto& season = t.player.jointOperationSeason.Seasons[0];
    t.Send([&](Proxy& p, Context& c) {
      p.RS_ClanJointOperationMemberReward(kClient, c, Outcome(season), t.player.jointOperationRanking.Seasons[0].Rank,
                                          season.RankedCount, me->ClanPoints, me->Contribution);
    });
  };

  const Play learn = [](Turn& t) {
    uint32_t serial = 0;
    uint8_t tree = 0, command = 0, level = 0;
    t.request.Read(serial, tree, command, level);
    // These limits guard the indexing of Learned below: trees 0 to 2, commands 0 to 4, levels 0 to
    // 3. The values are unsigned, so no lower bound is needed.
    if (tree > 2 || command > 4 || level > 3) return t.Fail(kOutOfRange);
    auto& learned = t.player.battleCommands.Learned;
    // Level 0 of a command needs level 0 of the command before it, and command 0 needs nothing;
    // the test for 0 comes first so that command - 1 never goes below the array. A higher level
    // needs only the command's own level 0: command 2 at level 3 can be learned without levels 1
    // and 2.
    const bool ready = level == 0 ? command == 0 || learned[tree][command - 1][0] : learned[tree][command][0];
    if (learned[tree][command][level] || !ready) return t.Fail(kRefused);
    learned[tree][command][level] = true;
    t.Send([&](Proxy& p, Context& c) { p.RS_BattleCommandActive(kClient, c, t.player.battleCommands.FreePoints); });
  };
  const Play reset = [](Turn& t) {
    uint32_t& items = t.player.inventory.TreeResetItems;
    if (items == 0) return t.Fail(kNoItem);
    --items;
    _sUserBattleCommandInfo& commands = t.player.battleCommands;
    // The points have to be summed before the record is cleared below, which wipes TreePoints as
    // well. With 5 free and trees holding 10 and 20, the player ends with 35 free. The wider type
    // keeps the sum from wrapping before it is capped to 16 bits.
    unsigned points = commands.FreePoints;
    for (uint16_t spent : commands.TreePoints) points += spent;
    commands = {};
    commands.FreePoints = static_cast<uint16_t>(std::min(points, 0xFFFFu));
    // The slots are emptied too, or they could go on naming commands that are no longer learned.
    t.player.battleCommandSlots = {};
    t.Send([&](Proxy& p, Context& c) { p.RS_BattleCommandTreeReset(kClient, c, items, commands.FreePoints); });
  };

  SetAnswer(C2GS::Rmi_RQ_JointOperationTopRankerInfo, ForPlayer(rankers(1)));
  SetAnswer(C2GS::Rmi_RQ_PrevJointOperationTopRankerInfo, ForPlayer(rankers(0)));
  SetAnswer(C2GS::Rmi_RQ_ClanJointOperationTopRank, ForPlayer(clans(1)));
  SetAnswer(C2GS::Rmi_RQ_ClanPrevJointOperationTopRank, ForPlayer(clans(0)));
  SetAnswer(C2GS::Rmi_RQ_JointOperationReward, ForPlayer(personal));
  SetAnswer(C2GS::Rmi_RQ_ClanJointOperationReward, ForPlayer(clan));
  SetAnswer(C2GS::Rmi_RQ_ClanJointOperationMemberReward, ForPlayer(member));
  SetAnswer(C2GS::Rmi_RQ_BattleCommandActive, ForPlayer(learn));
  SetAnswer(C2GS::Rmi_RQ_BattleCommandTreeReset, ForPlayer(reset));
}

}  // namespace devserver
