/*
 * Turns a battle result into the list of reward rows, comparing gains with the player's stock to
 * set the capped mark. Rows are appended in their final order, and the list is not cut to
 * kRewardRowSlots here. Nothing in the user state is changed.
 */
#include "panels/battle/ResultRewardRows.h"

#include <cstdio>

#include "battle/BattleResult.h"
#include "data/tables/ShopRecords.h"
#include "state/UserInfoMgr.h"

namespace {

// The sum is taken in 64 bits, so it cannot wrap for 32-bit amounts: 59000 + 999 is not capped,
// 59000 + 1000 is.
bool Capped(uint64_t stock, uint64_t gain) { return stock + gain > kRewardStockMaximum; }

// The unit resource icon and stock of a nation and unit type; an index outside the stock's table
// has no stock.
ResultRewardRow UnitResourceRow(const CUserInfoMgr& user, uint8_t nation, uint8_t type,
                                uint32_t amount) {
  char icon[64];
  std::snprintf(icon, sizeof icon, "image_common_icon_icon_unit_res_%d_%d.png", nation, type);
  const auto& counts = user.unitUpgradeResource.Counts;
  const bool known = nation < std::size(counts) && type < std::size(counts[0]);
  return {icon, amount, Capped(known ? counts[nation][type] : 0, amount), {}};
}

}  // namespace

std::string VipBonusText(uint16_t booster) {
  if (booster == 0) return "0";
  char text[16];
  // Whole percent, the rest dropped: 2550 gives 25%, and 500 gives 5% with a leading space from
  // the field width.
  std::snprintf(text, sizeof text, "%2d%%", booster / 100);
  return text;
}

std::vector<ResultRewardRow> BuildRewardRows(const _sBattleResult& result, const CUserInfoMgr& user,
                                             const _sVIPBenefits& vip, bool reachedCap) {
  using Index = _sUserResourceInfo;
  const auto& stock = user.resource.Amounts;
  std::vector<ResultRewardRow> rows;
  const bool belowCap = user.basic.Profile.Level < user.gsSetting.PlayerLevelCap;
  // Players at the cap see experience only if this battle brought them there.
  if (result.Experience != 0 && (belowCap || reachedCap)) {
    rows.push_back({"image_common_icon_icon_xp.png", result.Experience, false,
                    VipBonusText(vip.experienceBooster)});
  }
  // Added even for a gain of 0, unlike the rows that follow.
  rows.push_back({"image_common_icon_icon_credit.png", result.Resources,
                  Capped(stock[Index::kCredit], result.Resources), VipBonusText(vip.creditBooster)});
  const struct {
    const char* icon;
    uint32_t amount;
    bool capped;
  } plain[] = {{"image_common_icon_icon_gold.png", result.Gold, false},
               {"image_common_icon_icon_ticket.png", result.Tickets, false},
               {"image_common_icon_icon_rp.png", result.RP, false},
               {"image_common_icon_icon_vp.png", result.VP, Capped(stock[Index::kVeteranPoints], result.VP)}};
  for (const auto& row : plain) {
    if (row.amount != 0) rows.push_back({row.icon, row.amount, row.capped, {}});
  }
  for (const _sMissionItemReward& item : result.Items) {
    if (item.quantity == 0) continue;
    if (item.kind != 0) {
      // For a non-zero kind the id serves as nation and the detail as unit type.
      rows.push_back(UnitResourceRow(user, item.id, item.detail, item.quantity));
      continue;
    }
    // Within kind 0, id 1 means engineers and any other id is shown as construction material.
    const bool engineers = item.id == 1;
    rows.push_back({engineers ? "image_common_icon_icon_engineer.png"
                              : "image_common_icon_icon_construct.png",
                    item.quantity,
                    Capped(stock[engineers ? Index::kEngineers : Index::kConstructionMaterial],
                           item.quantity),
                    {}});
  }
  return rows;
}
