#pragma once

#include <string>

struct _sDBUnitInfo;
struct _sUnit_Spec_Data;
struct _sUpgrade_Spec_Data;

// The effect value text of step record k (which describes step k + 1) of an upgrade for a unit:
// its attack or hit points grown by level and limit raises, a percentage, the faster firing or
// the lower supply cost the step's value gives. Empty for a step the record does not hold, for
// effect types without a value (13 and above) and for a firing change that has no value (no
// interval, or a value of 10000 or more).
std::string UpgradeEffectText(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec,
                              const _sUpgrade_Spec_Data& upgrade, unsigned k);

// The effect's name (UI text 300 + effect type), a blank and the value text of step record k.
std::string UpgradeEffectLine(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec,
                              const _sUpgrade_Spec_Data& upgrade, unsigned k);
