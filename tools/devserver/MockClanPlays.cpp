#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "devserver/ClanShopAssortment.h"
#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

// The clan family's answers: the daily attendance, the clan's attendance reward, the admission
// and the rejection of an applicant and the clan shop's purchases.
namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host
// The failure codes of the other plays.
constexpr int32_t kOutOfRange = 2;  // a shop slot the shop lacks
constexpr int32_t kNotOwned = 3;    // a member the clan does not hold
constexpr int32_t kNoClan = 4;    // a clan request outside a clan
constexpr int32_t kAlreadyDone = 7;  // attended, or the reward taken, already

constexpr uint32_t kAttendanceContribution = 10, kAttendancePoints = 10, kAttendanceCredit = 100;
constexpr uint8_t kCreditReward = 2;
constexpr uint32_t kClanRewardAmount = 10;  // of each clan resource
constexpr int64_t kDay = 86400;
constexpr uint8_t kApplicant = 2;
constexpr uint8_t kShopSlots = 16, kUnitSlots = 8;
// The shop's refusals of a slot that is closed, sold, of the other kind or not selling the item.
constexpr int32_t kUnitRefused = 19, kResourceRefused = 18;

// Whether the member's assortment sells the item at the slot for a unit (or resource) purchase,
// by the tables; without tables every slot sells anything. Marks the slot sold.
bool Sells(MockPlayer& player, const CDataDeposit* tables, uint8_t slot, uint16_t item, bool unitPurchase) {
  if (tables == nullptr) return true;
  if ((slot < kUnitSlots) != unitPurchase) return false;
  const auto me = player.clanMembers.find(player.userId);
  if (player.clanJoinStatus != 1 || me == player.clanMembers.end() || me->second.ShopPurchased[slot]) return false;
  std::array<uint8_t, 6> levels;
  std::copy(std::begin(player.clan.BuildingLevels), std::end(player.clan.BuildingLevels), levels.begin());
  const ClanShopSlotGoods goods = DrawClanShopAssortment(*tables, me->second.ShopSeed, levels).slots[slot];
  if (!goods.open || goods.package == 0 || goods.package != item) return false;
  me->second.ShopPurchased[slot] = true;
  return true;
}

}  // namespace

void MockGameServer::SetClanPlays() {
  const std::pair<Net::RmiID, Play> plays[] = {
      // Once a day: contribution and clan points for the member, credit for the player.
      {C2GS::Rmi_RQ_ClanAttendance,
       [](Turn& t) {
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         auto me = t.player.clanMembers.find(t.player.userId);
         if (me == t.player.clanMembers.end()) return t.Fail(kNoClan);
         _sClanMemberInfo& member = me->second;
         // Attended within the day that ends at the clan's reference time.
         if (member.LastAttendanceTime != 0 && member.LastAttendanceTime > t.player.clan.AttendanceReferenceTime - kDay) {
           return t.Fail(kAlreadyDone);
         }
         member.Contribution += kAttendanceContribution;
         member.ClanPoints += kAttendancePoints;
         member.LastAttendanceTime = t.now;
         uint32_t& credit = t.player.resources.Amounts[_sUserResourceInfo::kCredit];
         credit += kAttendanceCredit;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ClanAttendance(kClient, c, member.Contribution, member.ClanPoints, kCreditReward, credit, t.now);
         });
       }},
      // The clan's reward, once until the next reward time.
      {C2GS::Rmi_RQ_ClanAttendanceClanReward,
       [](Turn& t) {
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         _sClanMainInfo& clan = t.player.clan;
         if (clan.ClanRewardTime > t.now) return t.Fail(kAlreadyDone);
         for (uint32_t& amount : clan.Resources.Amounts) amount += kClanRewardAmount;
         clan.ClanRewardTime = t.now + kDay;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ClanAttendanceClanReward(kClient, c, clan.Resources, clan.ClanRewardTime);
         });
       }},
      // An applicant becomes a member.
      {C2GS::Rmi_RQ_ClanAcceptJoin,
       [](Turn& t) {
         const Net::Guid applicant = t.First<Net::Guid>();
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         const auto found = t.player.clanMembers.find(applicant);
         if (found == t.player.clanMembers.end() || found->second.JoinStatus != kApplicant) return t.Fail(kNotOwned);
         found->second.JoinStatus = 1;
         ++t.player.clan.Basic.MemberCount;
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanAcceptJoin(kClient, c, applicant); });
       }},
      {C2GS::Rmi_RQ_ClanRejectJoin,
       [](Turn& t) {
         const Net::Guid applicant = t.First<Net::Guid>();
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         const auto found = t.player.clanMembers.find(applicant);
         if (found == t.player.clanMembers.end() || found->second.JoinStatus != kApplicant) return t.Fail(kNotOwned);
         t.player.clanMembers.erase(applicant);
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanRejectJoin(kClient, c, applicant); });
       }},
  };
  const auto purchase = [](bool unitSlot) {
    return Play([unitSlot](Turn& t) {
      uint32_t serial = 0;
      uint8_t slot = 0;
      uint16_t item = 0;
      t.request.Read(serial, slot, item);
      if (slot >= kShopSlots) return t.Fail(kOutOfRange);
      if (!Sells(t.player, t.options.clanShopTables, slot, item, unitSlot)) {
        return t.Fail(unitSlot ? kUnitRefused : kResourceRefused);
      }
      if (unitSlot) {
        const _sDBUnitInfo unit = t.NewUnit();
        t.Send([&](Proxy& p, Context& c) { p.RS_ClanShopPurchaseUnit(kClient, c, slot, unit, 0u); });
      } else {
        t.Send([&](Proxy& p, Context& c) { p.RS_ClanShopPurchaseResource(kClient, c, slot, item, 1u, 0u); });
      }
    });
  };
  for (const auto& [id, play] : plays) SetAnswer(id, ForPlayer(play));
  SetAnswer(C2GS::Rmi_RQ_ClanShopPurchaseUnit, ForPlayer(purchase(true)));
  SetAnswer(C2GS::Rmi_RQ_ClanShopPurchaseResource, ForPlayer(purchase(false)));
}

}  // namespace devserver
