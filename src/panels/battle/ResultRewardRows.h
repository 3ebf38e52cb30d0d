#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _sBattleResult;
struct _sVIPBenefits;
class CUserInfoMgr;

// One reward row of the result panel: its icon frame, the amount gained, whether the stock then
// passes the maximum, and the VIP bonus text (experience and credit rows only).
struct ResultRewardRow {
  std::string icon;
  uint32_t amount = 0;
  bool capped = false;
  std::string bonus;

  bool operator==(const ResultRewardRow&) const = default;
};

// A stock above this after the gain is shown as capped.
inline constexpr uint32_t kRewardStockMaximum = 59999;
// The rows the panel has room for; later rows are not shown.
inline constexpr std::size_t kRewardRowSlots = 10;

// The rows in their order: experience (when gained, and below the level cap or reaching it in
// this battle), credit, gold, tickets, RP, veteran points, then each resource entry with an
// amount. `reachedCap`: the battle lifted the player to the level cap.
std::vector<ResultRewardRow> BuildRewardRows(const _sBattleResult& result, const CUserInfoMgr& user,
                                             const _sVIPBenefits& vip, bool reachedCap);

// The VIP bonus text of a booster in 1/100 %: "%2d%%" of the percent, or "0".
std::string VipBonusText(uint16_t booster);
