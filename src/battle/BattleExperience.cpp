/*
 * Splits a battle's experience over the records of the units that fought, with each float result
 * truncated before it is summed or stored.
 */
#include "battle/BattleExperience.h"

#include <algorithm>
#include <iterator>

#include "battle/BattleMath.h"

namespace {

constexpr uint32_t kMinimumSharers = 10;

}  // namespace

uint32_t ApplyRate(uint32_t value, uint16_t rate) {
  return TruncToU32(float(value) * float(rate) / 10000.0f);
}

_sUnitExperienceShares ShareUnitExperience(const std::map<uint64_t, _sBattleRecord>& records,
                                           uint32_t totalDamage, uint32_t base, float factor) {
  _sUnitExperienceShares shares;
  // Three records and a base of 1000 give 1000 / 10 = 100 each; the minimum also keeps an empty
  // map from dividing by zero.
  const uint32_t equalPart = base / std::max<uint32_t>(uint32_t(records.size()), kMinimumSharers);
  for (const auto& [id, record] : records) {
    const uint32_t share =
        totalDamage == 0
            ? 0
            : TruncToU32(float(base) * (float(record.Damage) / float(totalDamage)) / 10.0f);
    shares.ShareSum += share;
    _sBattleUnitExp unit;
    unit.UnitDBID = id;
    unit.Experience = TruncToU32((float(equalPart) + float(share)) * factor);
    std::copy(std::begin(record.Kills), std::end(record.Kills), unit.Kills);
    if (record.FullyLevelled) {
      // The integer division drops the remainder: 250 adds 2, and 99 adds nothing.
      shares.FullyLevelledBonus += unit.Experience / 100;
      unit.Experience = 0;
    }
    shares.Units.push_back(unit);
  }
  return shares;
}
