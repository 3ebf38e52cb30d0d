/*
 * Orders unit card lists by running several stable sorts one after another, so the last step is
 * the strongest key and earlier steps only settle its ties. SortByOption picks the steps for a
 * sort and filter, and Apply runs them after a first sort by DB id, which decides between cards
 * that are equal in all the rest. ShiftUpgradAble can be one of the steps; it moves upgradable
 * cards ahead and keeps the order within both groups.
 */
#include <algorithm>

#include "data/Singleton.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"

namespace {

using Comparator = bool (*)(const CUnitCard*, const CUnitCard*);

uint32_t MaxDamage(const CUnitCard* card, int unitType) {
  // unitType has to be a valid index of the damage array; the comparators below pass 0 to 4.
  return card->GetRevision().Current().Damage[unitType].Max;
}

void Sort(UnitCardList& cards, Comparator comparator) {
  std::stable_sort(cards.begin(), cards.end(), comparator);
}

// One step of a list order: a stable sort or the upgradable shift.
struct Step {
  Comparator comparator = nullptr;  // null = ShiftUpgradAble
};

void Apply(UnitCardList& cards, std::initializer_list<Step> steps) {
  Sort(cards, lesserDBID);
  for (const Step& step : steps) {
    if (step.comparator) {
      Sort(cards, step.comparator);
    } else {
      ShiftUpgradAble(cards);
    }
  }
}

constexpr Step kShift{};

Comparator DamageComparator(eFilter filter) {
  // The places match the eFilter values: 0 to 4 a unit type, 5 the attack power. 6 and 7 lie past
  // the end and give null.
  static const Comparator kByFilter[] = {greaterTankDmg, greaterPersonnelDmg, greaterArtilleryDmg,
                                         greaterAirCraftDmg, greaterSurfaceDmg, greaterDamage};
  return filter < std::size(kByFilter) ? kByFilter[filter] : nullptr;
}

}  // namespace

// The comparators use a strict < or >, as std::stable_sort needs: equal cards must compare false
// both ways.
bool lesserDBID(const CUnitCard* a, const CUnitCard* b) {
  return a->GetRevision().UnitDBID() < b->GetRevision().UnitDBID();
}
bool lesserLevel(const CUnitCard* a, const CUnitCard* b) {
  return a->GetRevision().Level() < b->GetRevision().Level();
}
bool greaterLevel(const CUnitCard* a, const CUnitCard* b) {
  return a->GetRevision().Level() > b->GetRevision().Level();
}
bool lesserGrade(const CUnitCard* a, const CUnitCard* b) { return a->GetGrade() < b->GetGrade(); }
bool greaterGrade(const CUnitCard* a, const CUnitCard* b) { return a->GetGrade() > b->GetGrade(); }
bool lesserType(const CUnitCard* a, const CUnitCard* b) { return a->GetType() < b->GetType(); }
bool lesserSpecID(const CUnitCard* a, const CUnitCard* b) {
  return a->GetSpecID() < b->GetSpecID();
}
bool lesserSp(const CUnitCard* a, const CUnitCard* b) {
  return a->GetSupplyPoint() < b->GetSupplyPoint();
}
bool greaterHp(const CUnitCard* a, const CUnitCard* b) {
  return a->GetRevision().Current().MaxDurability > b->GetRevision().Current().MaxDurability;
}
bool greaterDamage(const CUnitCard* a, const CUnitCard* b) {
  return a->GetRevision().AttackPowerMax() > b->GetRevision().AttackPowerMax();
}
bool greaterTankDmg(const CUnitCard* a, const CUnitCard* b) {
  return MaxDamage(a, 0) > MaxDamage(b, 0);
}
bool greaterPersonnelDmg(const CUnitCard* a, const CUnitCard* b) {
  return MaxDamage(a, 1) > MaxDamage(b, 1);
}
bool greaterArtilleryDmg(const CUnitCard* a, const CUnitCard* b) {
  return MaxDamage(a, 2) > MaxDamage(b, 2);
}
bool greaterAirCraftDmg(const CUnitCard* a, const CUnitCard* b) {
  return MaxDamage(a, 3) > MaxDamage(b, 3);
}
bool greaterSurfaceDmg(const CUnitCard* a, const CUnitCard* b) {
  return MaxDamage(a, 4) > MaxDamage(b, 4);
}

void ShiftUpgradAble(UnitCardList& cards) {
  const CUserInfoMgr& player = *singleton<CUserInfoMgr>::InstancePtr();
  // Asks the player state about each card, as the card's own flag is only as new as its last
  // Update.
  std::stable_partition(cards.begin(), cards.end(),
                        [&](const CUnitCard* card) { return player.IsUpgradableUnit(card); });
}

void ShiftTypes(UnitCardList& cards, eFilter type) {
  std::stable_partition(cards.begin(), cards.end(),
                        [&](const CUnitCard* card) { return card->GetType() == type; });
}

void SortByOption(UnitCardList& cards, eSort sort, eFilter filter) {
  switch (sort) {
    case eSort_Default:
      // Read the steps from right to left: upgradable first, then higher level, higher grade,
      // lower type, lower spec id. An upgradable card of level 10 comes before a level 50 card
      // that is not upgradable.
      Apply(cards, {{lesserSpecID}, {lesserType}, {greaterGrade}, {greaterLevel}, kShift});
      break;
    case eSort_Level:
      if (filter == eFilter_Ascending) {
        // As the first step the shift is weak: it only orders cards equal in level, grade and spec
        // id.
        Apply(cards, {kShift, {lesserSpecID}, {lesserGrade}, {lesserLevel}});
      } else {
        Apply(cards, {kShift, {lesserSpecID}, {greaterGrade}, {greaterLevel}});
      }
      break;
    case eSort_Grade:
      Apply(cards, {kShift, {greaterLevel}, {lesserSpecID}, {lesserType}, {greaterGrade}});
      break;
    case eSort_Damage:
      // With filter 6 or 7 there is no damage order, and upgradable cards simply come first.
      if (Comparator damage = DamageComparator(filter)) {
        Apply(cards, {kShift, {damage}});
      } else {
        Apply(cards, {kShift});
      }
      break;
    case eSort_Durability:
      Apply(cards, {kShift, {lesserSpecID}, {greaterHp}});
      break;
    case eSort_UnitType:
      Apply(cards, {kShift, {greaterLevel}, {lesserSpecID}, {greaterGrade}, {lesserType}});
      // Runs last to outrank the type order: filter 2 puts type 2 first, then 0, 1, 3 and so on.
      ShiftTypes(cards, filter);
      break;
    case eSort_SupplyPoint:
      Apply(cards, {{greaterLevel}, {lesserSpecID}, {lesserType}, {lesserSp}});
      break;
  }
}

void SortByOption(UnitCardList& cards, eSort sort) {
  switch (sort) {
    case eSort_Level:
      Apply(cards, {kShift, {lesserSpecID}, {greaterGrade}, {greaterLevel}});
      break;
    case eSort_Damage:
      // Names the attack power order directly, as eFilter_None would give no damage order at all.
      Apply(cards, {kShift, {greaterDamage}});
      break;
    case eSort_UnitType:
      Apply(cards, {kShift, {greaterLevel}, {lesserSpecID}, {greaterGrade}, {lesserType}});
      break;
    case eSort_SupplyPoint:
      Apply(cards, {kShift, {greaterLevel}, {lesserSpecID}, {lesserType}, {lesserSp}});
      break;
    default:
      // The default, grade and durability sorts end up here; their orders do not depend on the
      // filter.
      SortByOption(cards, sort, eFilter_None);
      break;
  }
}
