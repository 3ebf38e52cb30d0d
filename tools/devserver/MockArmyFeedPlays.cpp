// The army's unit feeds: the sale, the enhancement and the limit raise, each using up the units
// it names. The mock holds no unit tables: a sold unit brings 100 credit; a material costs 500
// credit (1000 in a limit raise) and gives 100 experience, and the success grade (0 to 2, the
// request's serial modulo 3) 50 more per grade; a limit raise goes up one step (never past 5)
// with its points spent. The base's level stays as it was.

#include <algorithm>
#include <cstdint>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
using UnitMap = Net::CFastMap<uint16_t, unsigned long long>;  // the wire's key types
constexpr Net::HostID kClient = Net::HostID_Server;
constexpr int32_t kNotOwned = 3;   // the code every play answers a unit the player lacks with
constexpr int32_t kNotAllowed = 7;  // the main unit sold, or a base among its own materials
constexpr uint32_t kSalePrice = 100, kMaterialCost = 500, kRaiseCost = 1000;
constexpr uint32_t kMaterialExperience = 100, kGradeExperience = 50;
constexpr uint8_t kHighestRaise = 5;

uint32_t& Credit(MockPlayer& player) { return player.resources.Amounts[_sUserResourceInfo::kCredit]; }

// 0 when every unit is the player's, may be used up and is not the base; else the failure code.
int32_t CheckUnits(const MockPlayer& player, const UnitMap& units, uint64_t base) {
  if (units.empty()) return kNotAllowed;
  for (const auto& [index, unit] : units) {
    if (player.units.count(unit) == 0) return kNotOwned;
    if (unit == base || unit == player.basic.Profile.MainUnitDBID) return kNotAllowed;
  }
  return 0;
}

void UseUp(MockPlayer& player, const UnitMap& units) {
  for (const auto& [index, unit] : units) {
    if (player.units.erase(unit) && player.basic.Profile.UnitCount > 0) --player.basic.Profile.UnitCount;
  }
}

void Spend(uint32_t& held, uint64_t amount) { held -= static_cast<uint32_t>(std::min<uint64_t>(held, amount)); }

}  // namespace

void MockGameServer::SetArmyFeedAnswers() {
  SetAnswer(C2GS::Rmi_RQ_SellUnit, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              UnitMap units;
              t.request.Read(serial, units);
              if (const int32_t code = CheckUnits(t.player, units, 0)) return t.Fail(code);
              UseUp(t.player, units);
              uint32_t& credit = Credit(t.player);
              credit = static_cast<uint32_t>(std::min<uint64_t>(credit + uint64_t{kSalePrice} * units.size(), UINT32_MAX));
              t.Send([&](Proxy& p, Context& c) { p.RS_SellUnit(kClient, c, credit); });
            }));
  SetAnswer(C2GS::Rmi_RQ_EnhanceUnit, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              uint64_t base = 0;
              UnitMap materials;
              t.request.Read(serial, base, materials);
              if (t.player.units.count(base) == 0) return t.Fail(kNotOwned);
              if (const int32_t code = CheckUnits(t.player, materials, base)) return t.Fail(code);
              UseUp(t.player, materials);
              const uint8_t grade = static_cast<uint8_t>(serial % 3);
              _sDBUnitInfo& unit = t.player.units[base];
              const uint64_t gained = uint64_t{kMaterialExperience} * materials.size() + kGradeExperience * grade;
              unit.Experience = static_cast<uint32_t>(std::min<uint64_t>(unit.Experience + gained, UINT32_MAX));
              Spend(Credit(t.player), uint64_t{kMaterialCost} * materials.size());
              t.Send([&](Proxy& p, Context& c) { p.RS_EnhanceUnit(kClient, c, Credit(t.player), grade, unit); });
            }));
  SetAnswer(C2GS::Rmi_RQ_LimitRaiseUnit, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              uint64_t base = 0;
              UnitMap materials;
              t.request.Read(serial, base, materials);
              if (t.player.units.count(base) == 0) return t.Fail(kNotOwned);
              if (const int32_t code = CheckUnits(t.player, materials, base)) return t.Fail(code);
              UseUp(t.player, materials);
              _sDBUnitInfo& unit = t.player.units[base];
              unit.LimitRaise = std::min<uint8_t>(unit.LimitRaise + 1, kHighestRaise);
              unit.LimitRaiseProgress = 0;
              Spend(Credit(t.player), uint64_t{kRaiseCost} * materials.size());
              t.Send([&](Proxy& p, Context& c) { p.RS_LimitRaiseUnit(kClient, c, Credit(t.player), unit); });
            }));
}

}  // namespace devserver
