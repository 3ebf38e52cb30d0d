// The mock game server's answers to the shop family: a paid store receipt is granted once for
// the player; sent again (a client that lost the reply and repeats it) it is refused, so that
// a client keeping its receipts until the answer can be checked to grant each once. The growth
// fund is sold once, from VIP level 3, for its price in gold; each of its six rewards is given
// once to a buyer of its level (10, 20, ... 60). A renewed recruit list gets a new seed, the
// odds of the player's VIP level and its next free renewal three hours on; it costs nothing.
// A recruit (by points, gold, tickets, bonus or in the event shop; one to eleven units) adds
// new units of the specifications 1, 2, ... from the slot the roulette stops on (the list's
// seed modulo 12); it charges nothing and answers the amounts the player has.
#include <algorithm>
#include <string>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host
constexpr uint32_t kGrowthFundPrice = 870;
constexpr uint8_t kGrowthFundSteps = 6, kLevelsPerStep = kGrowthFundFirstLevel;
constexpr int64_t kRecruitListSeconds = 3 * 3600;
constexpr uint8_t kRecruitWays = 5, kMostRecruits = 11, kRecruitSlots = 12;
constexpr int32_t kRecruitRefused = 2;

// What a recruit way pays with: recruit points, gold, tickets, bonus points, gold.
uint32_t RecruitBalance(const MockPlayer& player, uint8_t way) {
  const uint32_t* amounts = player.resources.Amounts;
  switch (way) {
    case 0: return amounts[_sUserResourceInfo::kRecruitPoints];
    case 2: return player.inventory.SpecialRecruitTickets;
    case 3: return amounts[_sUserResourceInfo::kBonusPoints];
    default: return amounts[_sUserResourceInfo::kGold];
  }
}

}  // namespace

void MockGameServer::SetShopPlays() {
  SetAnswer(C2GS::Rmi_RQ_IABPurchaseItem, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              uint16_t item = 0;
              std::string receipt, signature;
              uint8_t store = 0;
              t.request.Read(serial, item, receipt, signature, store);
              MockLedger::Count& ledger = t.owner.m_ledger.purchases[receipt];
              ++ledger.asked;
              if (!t.player.grantedReceipts.insert(receipt).second) {
                t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) { p.RS_IABPurchaseItemError(kClient, c, kMockReceiptUsed); });
                return;
              }
              ++ledger.counted;
              t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) {
                p.RS_IABPurchaseItem(kClient, c, item, false,
                                     t.player.resources.Amounts[_sUserResourceInfo::kGold], 1u, t.player.vip);
              });
            }));
  SetAnswer(C2GS::Rmi_RQ_GrowthFundPurchase, ForPlayer([](Turn& t) {
              if (t.player.vip.VipLevel < kGrowthFundVipLevel || t.player.detail.GrowthFundPurchased) {
                return t.Fail(kMockGrowthFundRefused);
              }
              uint32_t& gold = t.player.resources.Amounts[_sUserResourceInfo::kGold];
              if (gold < kGrowthFundPrice) return t.Fail(kMockGoldShort);
              gold -= kGrowthFundPrice;
              t.player.detail.GrowthFundPurchased = true;
              t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) { p.RS_GrowthFundPurchase(kClient, c, gold); });
            }));
  SetAnswer(C2GS::Rmi_RQ_UpdateRecruitList, ForPlayer([](Turn& t) {
              _sUserDetailInfo& detail = t.player.detail;
              detail.RecruitBoardSeed = detail.RecruitBoardSeed * 1103515245u + 12345u;
              detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] = t.player.vip.VipLevel;
              detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = t.now + kRecruitListSeconds;
              t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) {
                p.RS_UpdateRecruitList(kClient, c, detail.RecruitBoardSeed,
                                       detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel],
                                       detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh],
                                       t.player.resources.Amounts[_sUserResourceInfo::kGold]);
              });
            }));
  SetAnswer(C2GS::Rmi_RQ_RecruitUnit, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              uint8_t way = 0, count = 0;
              uint16_t eventItem = 0;
              t.request.Read(serial, way, count, eventItem);
              if (way >= kRecruitWays || count == 0 || count > kMostRecruits) return t.Fail(kRecruitRefused);
              const uint8_t slot = uint8_t(t.player.detail.RecruitBoardSeed % kRecruitSlots);
              const unsigned specs = std::max(1u, t.options.shape.unitSpecs);
              Net::CFastMap<unsigned long long, _sDBUnitInfo> units;
              for (unsigned n = 0; n < count; ++n) {
                const auto added = t.player.units.find(t.NewUnit().UnitDBID);
                added->second.SpecID = uint16_t(1 + (slot + n) % specs);
                units.emplace(added->first, added->second);
              }
              t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) {
                p.RS_RecruitUnit(kClient, c, way, RecruitBalance(t.player, way),
                                 t.player.resources.Amounts[_sUserResourceInfo::kBonusPoints], slot, units);
              });
            }));
  SetAnswer(C2GS::Rmi_RQ_GrowthFundRewardItem, ForPlayer([](Turn& t) {
              const uint8_t step = t.First<uint8_t>();
              _sUserDetailInfo& detail = t.player.detail;
              if (step >= kGrowthFundSteps || !detail.GrowthFundPurchased || detail.GrowthFundRewardTaken[step] ||
                  t.player.basic.Profile.Level < kLevelsPerStep * (step + 1)) {
                return t.Fail(kMockGrowthFundRefused);
              }
              detail.GrowthFundRewardTaken[step] = true;
              t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) { p.RS_GrowthFundRewardItem(kClient, c, step); });
            }));
}

}  // namespace devserver
