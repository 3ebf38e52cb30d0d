// The mock game server's answers of the post, quest and achievement family beyond the posts'
// and rewards' own (MockGamePlay.cpp): the daily quests' total reward and the achievements'.
#include <cstdint>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host
constexpr int32_t kTakenAlready = 8;
// What the achievements' total reward grants: recruit points and a special recruit ticket.
constexpr uint32_t kTotalRecruitPoints = 300, kTotalTickets = 1;

}  // namespace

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
}

}  // namespace devserver
