/*
 * Turns one step of a unit upgrade into display text. The record's effect type selects the
 * formula, and the step's value feeds it, counted in ten-thousandths. Attack and durability are
 * first grown by the unit's level and limit raises through Grown, while the other effects work
 * from the spec or from the value alone.
 */
#include "panels/army/UpgradeEffect.h"

#include <algorithm>
#include <cstdio>

#include "battle/BattleUnitRevision.h"
#include "data/records/UnitRecords.h"
#include "data/tables/UnitRecords.h"
#include "panels/army/UpgradeRules.h"
#include "panels/kit/PanelTexts.h"

namespace {

constexpr int kEffectNameText = 300;  // UI text + effect type

template <class... Args>
std::string Format(const char* format, Args... args) {
  // Longer text is cut to 63 characters; snprintf still ends it with a zero.
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// A base value grown by limit raises and level, truncated once; wide enough for any product.
unsigned long long Grown(uint32_t base, const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec) {
  const float grown = static_cast<float>(base) * GrowthFactor(spec.grade, unit.LimitRaise) * LevelFactor(unit.Level);
  return grown > 0.0f ? static_cast<unsigned long long>(grown) : 0;
}

}  // namespace

std::string UpgradeEffectText(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec,
                              const _sUpgrade_Spec_Data& upgrade, unsigned k) {
  // This has to come before levels[k] is read, as it keeps k inside the array.
  if (k >= upgrade_rules::StepCount(upgrade)) return {};
  const unsigned v = upgrade.levels[k].abilityIncrease;
  const unsigned type = upgrade.abilityIndex;
  if (type == 0) return "Add Skill : What Skill?";
  if (type <= 5) {
    // Types 1 to 5 pick damage shares 0 to 4. A grown attack of 5000 with a share of 2500 gives
    // 1250, and a value of 1000 then shows + 125; each division drops the fraction.
    const unsigned long long share = Grown(spec.battle.attackPowerMax, unit, spec) * spec.battle.damageShare[type - 1] / 10000;
    return Format("+ %llu", share * v / 10000);
  }
  if (type == 6) return Format("+ %llu", Grown(spec.battle.durability, unit, spec) * v / 10000);
  if (type <= 10) return Format("+ %4.1f%%", static_cast<float>(v) / 100.0f);
  if (type == 11) {
    const unsigned interval = spec.battle.fireInterval;
    // Either case would make a divisor below zero or zero.
    if (interval == 0 || v >= 10000) return {};
    const float before = 100.0f / (static_cast<float>(interval) / 10000.0f);
    // The value shortens the interval, and the gain in rate is shown: interval 20000 gives 50, a
    // value of 2000 cuts it to 16000, which gives 62.5, so the text is + 12.50.
    const float after = 100.0f / (static_cast<float>(interval) * (1.0f - static_cast<float>(v) / 10000.0f) / 10000.0f);
    return Format("+ %2.2f", after - before);
  }
  if (type == 12) return Format("- %d", static_cast<int>(spec.supplyCost) * static_cast<int>(v) / 10000);
  return {};
}

std::string UpgradeEffectLine(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec,
                              const _sUpgrade_Spec_Data& upgrade, unsigned k) {
  return UiText(kEffectNameText + upgrade.abilityIndex) + " " + UpgradeEffectText(unit, spec, upgrade, k);
}
