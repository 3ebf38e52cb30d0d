/*
 * Turns the nations present on a side into ability amounts for its units. The units are counted by
 * nation, each tier reached is added to a table per unit type, and every unit then receives the
 * table of its own type. The tables are rebuilt from zero on each call and do not follow later
 * changes to the side, so the bonus has to be applied again after one.
 */
#include <algorithm>
#include <iterator>

#include "battle/BattleCalculator.h"
#include "data/DataFileLoader.h"

// Units of one nation on a side unlock that nation's bonus in tiers of three units.

namespace {

constexpr int kUnitsPerTier = 3;
constexpr int kTiers = 4;
constexpr int kEffectsPerTier = 10;
constexpr uint8_t kEveryUnitType = 5;

void AddTier(const _sNationalBonusLevel& tier, _sIncreaseAbility (&byType)[kUnitTypeCount]) {
  const int effects = std::min<int>(tier.effectCount, kEffectsPerTier);
  for (int e = 0; e < effects; ++e) {
    const _sNationalBonusEffect& effect = tier.effects[e];
    // An ability outside the table is skipped, as it would write past Values.
    if (effect.ability >= kEffectTypeCount) continue;
    for (int type = 0; type < kUnitTypeCount; ++type) {
      // Types 0 to 4 reach only that unit type; 5 and above reach all five.
      if (effect.unitType < kEveryUnitType && effect.unitType != type) continue;
      byType[type].Values[effect.ability] += effect.increase;
    }
  }
}

}  // namespace

void CBattleCalculator::CalcNationalBonus(uint8_t side) {
  if (side >= kSideCount) return;
  // AddTier only adds, so old amounts must go first.
  std::fill(std::begin(m_nationalBonus[side]), std::end(m_nationalBonus[side]),
            _sIncreaseAbility{});
  // The flags show the bonuses the player's side has now, not every one it ever had.
  if (side == kPlayerSide) {
    std::fill(std::begin(m_nationalBonusFlags), std::end(m_nationalBonusFlags), 0);
  }
  int units[kNationCount] = {};
  for (const CBattleUnitRevision* unit : SideUnits(side)) {
    if (unit && unit->Spec() && unit->Spec()->nation < kNationCount) ++units[unit->Spec()->nation];
  }
  for (int nation = 0; nation < kNationCount; ++nation) {
    // Seven units give 7 / 3 = 2 tiers, two units give none, and no count gives more than four.
    const int tiers = std::min(units[nation] / kUnitsPerTier, kTiers);
    if (tiers == 0 || !m_loader) continue;
    const auto* bonus = static_cast<const _sNationalBonusData*>(
        m_loader->GetDataDeposit().GetData(unsigned(nation), eDataType_NationalBonus));
    if (!bonus) continue;
    // Tiers add up: a nation at tier 2 gets the effects of levels 0 and 1 together.
    for (int tier = 0; tier < tiers; ++tier) AddTier(bonus->levels[tier], m_nationalBonus[side]);
    if (side == kPlayerSide) m_nationalBonusFlags[nation] = 1;
  }
}

void CBattleCalculator::ApplyNationalBonus(uint8_t side) {
  CalcNationalBonus(side);
  if (side >= kSideCount) return;
  for (CBattleUnitRevision* unit : SideUnits(side)) {
    // Units also receive a table of zeros, which is how a lost bonus is passed on.
    if (unit) unit->SetNationalBonus(m_nationalBonus[side][unit->UnitType()]);
  }
}
