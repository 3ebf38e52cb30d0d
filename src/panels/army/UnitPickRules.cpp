/*
 * Answers questions about single unit cards for the pick lists: spec lookups, busy state, sort and
 * filter choices, request maps and material values. The functions keep no state of their own.
 * Those that depend on the spec go through SpecOf, so each of them also handles a card without a
 * spec record.
 */
#include "panels/army/UnitPickRules.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Node.h"
#include "panels/kit/TagPath.h"

namespace unit_pick {

const _sUnit_Spec_Data* SpecOf(const CUnitCard& card) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(card.GetDBInfo().SpecID);
}

bool IsBusy(const CUnitCard& card) {
  return card.GetUsage() == CUnitCard::eUsage_Training || card.GetUsage() == CUnitCard::eUsage_Support;
}

uint8_t KindOf(const CUnitCard& card) {
  const _sUnit_Spec_Data* spec = SpecOf(card);
  return spec ? spec->materialGroup : 0;
}

// Tag 0 gives sort 1. A negative tag, or one whose successor passes eSort_SupplyPoint, wraps to
// eSort_Level.
eSort CycledSort(int tag) {
  if (tag < 0 || tag + 1 > static_cast<int>(eSort_SupplyPoint)) return eSort_Level;
  return static_cast<eSort>(tag + 1);
}

eFilter WeakestFirst(eSort sort, eFilter damageFilter) {
  return sort == eSort_Level ? eFilter_Ascending : damageFilter;
}

engine::Node* ConfirmItem(engine::Node* panel) {
  engine::Node* menu = FindByTagPath(panel, {2000, 2100});
  return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

IndexedUnits Indexed(const std::vector<uint64_t>& units) {
  IndexedUnits map;
  // Keys are list positions, so a zero id keeps its index too; positions must fit in 16 bits.
  for (size_t i = 0; i < units.size(); ++i) map.Add(static_cast<uint16_t>(i), units[i]);
  return map;
}

}  // namespace unit_pick

namespace unit_pick {

army_rules::Material MaterialOf(const CUnitCard& card) {
  army_rules::Material material;
  material.experience = card.GetDBInfo().Experience;
  // Without a spec only the experience is filled in; the other fields keep the defaults of
  // army_rules::Material.
  if (const _sUnit_Spec_Data* spec = SpecOf(card)) {
    material.hasSpec = true;
    material.specExperience = spec->materialExperience;
    material.grade = spec->grade;
    material.kind = spec->materialGroup;
  }
  return material;
}

uint32_t PointsOf(const CUnitCard& card) {
  return army_rules::LimitRaiseMaterialPoints(card.GetDBInfo().LimitRaise, card.GetDBInfo().LimitRaiseProgress);
}

}  // namespace unit_pick
