// The mock game server's supply depot, nation choice and operation area: boxes collected by the
// hour since the player's supply time, conversions at the mock's own one-for-one rates, VP
// conversions at 10 VP a unit, the player's country set once named; the occupied cells' rewards
// (the data set's board) paid once their period has ended, a new week-long period begun with
// the cells held and the open ones closed; the last period's grade reward (100 gold) paid once
// (the top rankers are answered by the social plays). Every total stays inside the client's
// caps; a request naming something out of range, or more than the player holds, is answered
// with its failure.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "devserver/GameDataSet.h"
#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;

constexpr int32_t kOutOfRange = 2;
constexpr int32_t kNothingReady = 11;  // no box ready yet
constexpr int32_t kTooFew = 12;        // less held than the conversion takes

constexpr int64_t kBoxS = 3600;
constexpr int64_t kMaxBoxes = 6;
constexpr uint32_t kCreditPerBox = 100;
constexpr uint32_t kResourceCap = 60000;
constexpr uint32_t kCreditCap = 4'200'000'000u;
constexpr uint32_t kVpPerUnit = 10;
constexpr uint32_t kCreditPerVpUnit = 100;
constexpr uint16_t kCountries = 80;
constexpr int32_t kPeriodRunning = 13;  // the occupied rewards are paid once the period ends
constexpr int64_t kPeriodS = 7 * 86400;
constexpr uint32_t kGradeRewardGold = 100;

uint32_t& Amount(MockPlayer& player, _sUserResourceInfo::Index index) { return player.resources.Amounts[index]; }

// Adds up to the cap; what was added.
uint32_t Grow(uint32_t& held, uint64_t amount, uint32_t cap) {
  const uint32_t before = held;
  held = static_cast<uint32_t>(std::min<uint64_t>(cap, uint64_t{held} + amount));
  return held - before;
}
uint32_t GrowUnit(uint16_t& held, uint64_t amount) {
  uint32_t wide = held;
  const uint32_t added = Grow(wide, amount, kResourceCap);
  held = static_cast<uint16_t>(wide);
  return added;
}

}  // namespace

void MockGameServer::SetSupplyAnswers() {
  const Play getSupplies = [](Turn& t) {
    const int64_t supplyTime = t.player.detail.Clocks[_sUserDetailInfo::kSupplyCollection];
    if (t.now <= supplyTime) return t.Fail(kNothingReady);
    const int64_t boxes = std::min(kMaxBoxes, (t.now - supplyTime) / kBoxS + 1);
    Grow(Amount(t.player, _sUserResourceInfo::kCredit), uint64_t(boxes) * kCreditPerBox, kCreditCap);
    uint16_t& grade0 = t.player.upgradeResources.Counts[0][0];
    GrowUnit(grade0, uint64_t(boxes));
    t.player.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = t.now + kBoxS;
    Net::CFastMap<unsigned short, _sUpgradeResourceInfo> supplies;
    supplies[1] = _sUpgradeResourceInfo{1, 0, 0, 0, grade0};
    t.Send([&](Proxy& p, Context& c) {
      p.RS_SupplyDepotGetSupplies(kClient, c, Amount(t.player, _sUserResourceInfo::kCredit), supplies, t.now + kBoxS);
    });
  };

  // One unit of the lower grade (or construction material) for each unit of the next.
  const Play upgradeResource = [](Turn& t) {
    uint32_t serial = 0;
    uint16_t quantity = 0;
    uint8_t unitUpgrade = 0, kind = 0, grade = 0;
    t.request.Read(serial, quantity, unitUpgrade, kind, grade);
    _sUpgradeResourceInfo source, target;
    if (unitUpgrade == 1) {
      if (kind > 3 || grade > 3) return t.Fail(kOutOfRange);
      uint16_t* counts = t.player.upgradeResources.Counts[kind];
      if (quantity == 0 || counts[grade] < quantity) return t.Fail(kTooFew);
      counts[grade] = static_cast<uint16_t>(counts[grade] - quantity);
      GrowUnit(counts[grade + 1], quantity);
      source = {1, kind, grade, 0, counts[grade]};
      target = {1, kind, static_cast<uint8_t>(grade + 1), 0, counts[grade + 1]};
    } else {
      uint32_t& material = Amount(t.player, _sUserResourceInfo::kConstructionMaterial);
      uint32_t& engineers = Amount(t.player, _sUserResourceInfo::kEngineers);
      if (quantity == 0 || material < quantity) return t.Fail(kTooFew);
      material -= quantity;
      Grow(engineers, quantity, kResourceCap);
      source = {0, 0, 0, 0, material};
      target = {0, 0, 1, 0, engineers};
    }
    t.Send([&](Proxy& p, Context& c) {
      p.RS_SupplyDepotUpgradeResource(kClient, c, Amount(t.player, _sUserResourceInfo::kCredit), source, target);
    });
  };

  // Kinds 0 to 3 grade 0 of that unit category, 4 construction material, 5 credit, 6 units.
  const Play useVp = [](Turn& t) {
    uint32_t serial = 0;
    uint8_t kind = 0;
    uint16_t quantity = 0;
    t.request.Read(serial, kind, quantity);
    if (kind > 6) return t.Fail(kOutOfRange);
    uint32_t& vp = Amount(t.player, _sUserResourceInfo::kVeteranPoints);
    if (quantity == 0 || vp < uint32_t{quantity} * kVpPerUnit) return t.Fail(kTooFew);
    vp -= uint32_t{quantity} * kVpPerUnit;
    uint32_t total = 0, gained = 0;
    uint8_t index = 0;
    if (kind < 4) {
      uint16_t& held = t.player.upgradeResources.Counts[kind][0];
      gained = GrowUnit(held, quantity);
      total = held;
    } else if (kind == 4) {
      uint32_t& material = Amount(t.player, _sUserResourceInfo::kConstructionMaterial);
      gained = Grow(material, quantity, kResourceCap);
      total = material;
    } else if (kind == 5) {
      uint32_t& credit = Amount(t.player, _sUserResourceInfo::kCredit);
      gained = Grow(credit, uint64_t{quantity} * kCreditPerVpUnit, kCreditCap);
      total = credit;
    } else {
      for (uint16_t n = 0; n < quantity; ++n) t.NewUnit();
      gained = quantity;
      total = t.player.basic.Profile.UnitCount;
    }
    t.Send([&](Proxy& p, Context& c) {
      p.RS_SupplyDepotUseVP(kClient, c, kind, index, vp, Amount(t.player, _sUserResourceInfo::kGold), total, gained);
    });
  };

  const Play setNation = [](Turn& t) {
    const uint16_t nation = t.First<uint16_t>();
    if (nation < 1 || nation > kCountries) return t.Fail(kOutOfRange);
    t.player.basic.Profile.Nation = nation;
    t.Send([&](Proxy& p, Context& c) { p.RS_TutorialSetNation(kClient, c, nation); });
  };

  const Play occupiedReward = [](Turn& t) {
    _sUserOperationAreaInfo& area = t.player.operationArea;
    if (t.now < area.OccupationRewardTime) return t.Fail(kPeriodRunning);
    // By reward kind 1 to 5: gold, credit, RP, research material, construction material.
    constexpr _sUserResourceInfo::Index kPaidInto[] = {_sUserResourceInfo::kGold, _sUserResourceInfo::kCredit,
                                                       _sUserResourceInfo::kRecruitPoints,
                                                       _sUserResourceInfo::kResearchMaterial,
                                                       _sUserResourceInfo::kConstructionMaterial};
    for (unsigned row = 0; row < 23; ++row) {
      for (unsigned column = 0; column < 20; ++column) {
        uint8_t& state = area.Cells[row][column];
        if (state == 1) state = 0;
        if (state != 2) continue;
        const test_support::OperationAreaCell cell = test_support::operationAreaCell(row, column);
        if (cell.rewardKind < 1 || cell.rewardKind > 5) continue;
        const _sUserResourceInfo::Index into = kPaidInto[cell.rewardKind - 1];
        const bool wide = into == _sUserResourceInfo::kGold || into == _sUserResourceInfo::kCredit;
        Grow(Amount(t.player, into), cell.amount, wide ? kCreditCap : kResourceCap);
      }
    }
    area.OccupationRewardTime = t.now + kPeriodS;
    t.Send([&](Proxy& p, Context& c) {
      p.RS_OccupiedReward(kClient, c, Amount(t.player, _sUserResourceInfo::kGold),
                          Amount(t.player, _sUserResourceInfo::kCredit),
                          Amount(t.player, _sUserResourceInfo::kRecruitPoints),
                          Amount(t.player, _sUserResourceInfo::kResearchMaterial),
                          Amount(t.player, _sUserResourceInfo::kConstructionMaterial), 0u,
                          t.player.ranking.Entries[1].Grade, uint16_t{0});
    });
  };

  const Play rankingReward = [](Turn& t) {
    records::RankingHead& head = t.player.ranking.Head;
    if (!head.RewardTaken) Grow(Amount(t.player, _sUserResourceInfo::kGold), kGradeRewardGold, kCreditCap);
    head.RewardTaken = true;
    t.Send([&](Proxy& p, Context& c) {
      p.RS_RankingReward(kClient, c, t.player.ranking.Entries[0].Grade, Amount(t.player, _sUserResourceInfo::kGold),
                         Amount(t.player, _sUserResourceInfo::kCredit),
                         Amount(t.player, _sUserResourceInfo::kRecruitPoints),
                         uint32_t{t.player.inventory.SpecialRecruitTickets});
    });
  };

  SetAnswer(C2GS::Rmi_RQ_SupplyDepotGetSupplies, ForPlayer(getSupplies));
  SetAnswer(C2GS::Rmi_RQ_OccupiedReward, ForPlayer(occupiedReward));
  SetAnswer(C2GS::Rmi_RQ_RankingReward, ForPlayer(rankingReward));
  SetAnswer(C2GS::Rmi_RQ_SupplyDepotUpgradeResource, ForPlayer(upgradeResource));
  SetAnswer(C2GS::Rmi_RQ_SupplyDepotUseVP, ForPlayer(useVp));
  SetAnswer(C2GS::Rmi_RQ_TutorialSetNation, ForPlayer(setNation));
}

}  // namespace devserver
