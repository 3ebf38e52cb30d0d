#pragma once

#include <cstdint>
#include <vector>

#include "net/FastMap.h"

#include "state/UnitCard.h"

struct _sUnit_Spec_Data;
namespace engine {
class Node;
}

// What the unit pick lists ask of a card beyond its own flags.
namespace unit_pick {

// The card's spec record; null without one.
const _sUnit_Spec_Data* SpecOf(const CUnitCard& card);
// In training or lent as a support unit.
bool IsBusy(const CUnitCard& card);
// The spec's kind byte (0 an ordinary unit, 1 and 2 material kinds); 0 without a spec. Any kind
// but 0 also bars a unit from being sold, becoming the main unit or being a trainee.
uint8_t KindOf(const CUnitCard& card);
// Combo entry `tag` of a list whose sorts cycle 1 to 6: sort tag + 1, and 1 past 6.
eSort CycledSort(int tag);
// The filter of the sale's and material lists' sorts other than 3 and 5: ascending for sort 1
// (the weakest first), else the damage-class filter.
eFilter WeakestFirst(eSort sort, eFilter damageFilter);
// The first item of the confirm menu 2000 > 2100 (a tutorial anchor); null without one.
engine::Node* ConfirmItem(engine::Node* panel);
// The requests' unit maps: index 0, 1, 2 … in list order to each unit's DB id.
using IndexedUnits = Net::CFastMap<uint16_t, unsigned long long>;
IndexedUnits Indexed(const std::vector<uint64_t>& units);

}  // namespace unit_pick

#include "panels/army/ArmyRules.h"

namespace unit_pick {

// The card as an enhancement material (its spec's material experience, grade and kind).
army_rules::Material MaterialOf(const CUnitCard& card);
// The limit-raise points the card is worth as a material.
uint32_t PointsOf(const CUnitCard& card);

}  // namespace unit_pick
