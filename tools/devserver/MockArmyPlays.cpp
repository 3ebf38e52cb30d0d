// The mock game server's answers to the barracks: unit slots bought for gold and unit upgrades.
#include <cstdint>
#include <iterator>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host

// Failure codes, as the other plays answer them.
constexpr int32_t kOutOfRange = 2;  // no such slot or step, or no purchase left
constexpr int32_t kNotOwned = 3;    // a unit the player does not hold
constexpr int32_t kShortOfGold = 7;

// The gold price of the next five unit slots after n purchases, the server's own table.
constexpr uint32_t kSlotPrices[] = {
    60,  72,  86,  102, 120, 140, 161, 184, 208, 233, 259, 285, 311, 336, 360, 382, 402,
    419, 432, 441, 442, 443, 444, 445, 446, 447, 448, 449, 450, 452, 454, 456, 458, 460,
    462, 464, 466, 468, 470, 473, 476, 479, 482, 485, 488, 491, 494, 497, 500, 504};
static_assert(std::size(kSlotPrices) == 50);

constexpr uint16_t kLastUpgradeSlot = 8;
// The data set's upgrade records: three steps, each asking nothing (GameDataSet.h).
constexpr uint8_t kUpgradeSteps = 3;

// Whether an upgrade step succeeds: fixed by the unit, slot and step, one try in five failing,
// so that runs repeat.
bool UpgradeSucceeds(uint64_t unit, uint16_t slot, uint8_t step) { return (unit + slot + step) % 5 != 4; }

}  // namespace

void MockGameServer::SetArmyPlays() {
  SetAnswer(C2GS::Rmi_RQ_PurchaseUnitSlot, ForPlayer([](Turn& t) {
              uint8_t& bought = t.player.vip.UnitSlotPurchases;
              if (bought >= std::size(kSlotPrices)) return t.Fail(kOutOfRange);
              uint32_t& gold = t.player.resources.Amounts[_sUserResourceInfo::kGold];
              if (gold < kSlotPrices[bought]) return t.Fail(kShortOfGold);
              gold -= kSlotPrices[bought];
              ++bought;
              t.Send([&](Proxy& p, Context& c) { p.RS_PurchaseUnitSlot(kClient, c, gold, bought); });
            }));
  SetAnswer(C2GS::Rmi_RQ_UpgradeUnit, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              uint64_t id = 0;
              uint16_t slot = 0;
              t.request.Read(serial, id, slot);
              const auto unit = t.player.units.find(id);
              if (unit == t.player.units.end()) return t.Fail(kNotOwned);
              if (slot > kLastUpgradeSlot) return t.Fail(kOutOfRange);
              uint8_t& step = unit->second.UpgradeLevels[slot];
              if (step >= kUpgradeSteps) return t.Fail(kOutOfRange);
              const bool success = UpgradeSucceeds(id, slot, step);
              if (success) ++step;
              if (unit->second.ReservedUpgradeSlot == slot) unit->second.ReservedUpgradeSlot = 9;  // none
              t.Send([&](Proxy& p, Context& c) {
                p.RS_UpgradeUnit(kClient, c, success, t.player.resources.Amounts[_sUserResourceInfo::kCredit],
                                 t.player.upgradeResources, unit->second);
              });
            }));
}

}  // namespace devserver
