#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "battle/BattleCalculator.h"
#include "battle/BattleResult.h"

// How a battle's experience is shared among the player's units that took part.
struct _sUnitExperienceShares {
  std::vector<_sBattleUnitExp> Units;  // ascending unit DB id
  uint64_t ShareSum = 0;               // of the damage shares, before any factor
  uint32_t FullyLevelledBonus = 0;     // the experience of fully levelled units / 100
};

// value × rate / 10000 in single precision, truncated.
uint32_t ApplyRate(uint32_t value, uint16_t rate);

// Each unit gets an equal part (base / the larger of 10 and the number of units) plus its
// share of the damage (a tenth of base × its damage / the total; 0 when nobody dealt damage),
// times factor; a fully levelled unit gets nothing and adds its experience / 100 to the bonus.
_sUnitExperienceShares ShareUnitExperience(const std::map<uint64_t, _sBattleRecord>& records,
                                           uint32_t totalDamage, uint32_t base, float factor);
