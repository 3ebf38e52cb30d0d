/*
 * Puts units on the m_units grids, takes them off and reports both as action nodes. The grids own
 * their units; PlaceUnit and TakeUnit change the slots for the other methods here, while
 * m_attackers and m_currentAttacker hold plain pointers into them. A unit therefore has to leave
 * through TakeUnit, which drops those pointers before giving up ownership.
 */
#include <algorithm>

#include "battle/BattleCalculator.h"
#include "data/DataFileLoader.h"

// Units entering and leaving the grids.

namespace {

enum eDeployStyle : uint8_t {
  eDeployStyle_FirstLook = 1,
  eDeployStyle_SecondLook = 2,
  eDeployStyle_InPlace = 3  // at the start of the battle, without animation
};

}  // namespace

CBattleUnitRevision* CBattleCalculator::GetUnit(uint8_t side, uint8_t slot) const {
  if (side >= kSideCount || slot >= kSlotCount) return nullptr;
  return m_units[side][slot].get();
}

OBJECT_MATRIX9<CBattleUnitRevision*> CBattleCalculator::SideUnits(uint8_t side) const {
  OBJECT_MATRIX9<CBattleUnitRevision*> units{};
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) units[slot] = GetUnit(side, slot);
  return units;
}

CBattleUnitRevision* CBattleCalculator::PlaceUnit(uint8_t side, uint8_t slot,
                                                  std::unique_ptr<CBattleUnitRevision> unit) {
  if (side >= kSideCount || slot >= kSlotCount || !unit) return nullptr;
  // The result is discarded, so a unit already on the slot is destroyed here without an action
  // node. The checks above come first, so a null unit or a bad position leaves the occupant in
  // place.
  TakeUnit(side, slot);
  unit->SetPosition(side, slot);
  m_units[side][slot] = std::move(unit);
  return m_units[side][slot].get();
}

std::unique_ptr<CBattleUnitRevision> CBattleCalculator::TakeUnit(uint8_t side, uint8_t slot) {
  CBattleUnitRevision* unit = GetUnit(side, slot);
  if (!unit) return nullptr;
  // These lists hold unowned pointers, which would dangle if the caller lets the returned unit go.
  std::erase(m_attackers, unit);
  if (m_currentAttacker == unit) ClearCurrentAttack();
  return std::move(m_units[side][slot]);
}

CBattleUnitRevision* CBattleCalculator::GenerateUnitRevision(uint8_t side, uint8_t slot,
                                                             const _sDBUnitInfo* unit,
                                                             uint8_t levelCap, bool friendSupport,
                                                             bool emitDeployNode) {
  if (!unit || side >= kSideCount || slot >= kSlotCount) return nullptr;
  CBattleUnitRevision* placed =
      PlaceUnit(side, slot,
                std::make_unique<CBattleUnitRevision>(m_loader, *unit, levelCap, side, slot,
                                                      GetSerialNumber(), m_battleClock,
                                                      friendSupport, m_combatSupport[side]));
  // The pointer is not null here: PlaceUnit repeats the bounds already checked above and receives
  // a freshly made unit.
  if (emitDeployNode) CreateDeployActionNode(*placed, false);
  return placed;
}

// Fills the slot from a picked mission placement; null means a bad position or no placement to
// use.
CBattleUnitRevision* CBattleCalculator::GenerateUnitRevision(uint8_t side, uint8_t slot) {
  if (side >= kSideCount || slot >= kSlotCount) return nullptr;
  const _sAIUnit_Deploy_Data* placement = PickAIUnitForDeploy(side, slot);
  return placement ? PlaceComputerUnit(side, slot, *placement) : nullptr;
}

// The offsets run without gaps from 5 to 19, each field starting where the one before ends. Byte 4
// is left to the caller, as the deploy node keeps its style there.
void CBattleCalculator::FillDeployFields(_sBattleActionNode& node,
                                         const CBattleUnitRevision& unit) {
  node.SetU8(5, uint8_t(unit.Level()));
  node.SetU16(6, unit.SpecID());
  node.SetU32(8, unit.Current().MaxDurability);
  node.SetU32(12, unit.Current().Durability);
  node.SetU16(16, unit.Serial());
  node.SetU8(18, unit.LimitRaises());
  node.SetU8(19, unit.Origin());
}

void CBattleCalculator::CreateDeployActionNode(const CBattleUnitRevision& unit,
                                               bool placedByPlayer) {
  auto node = MakeActionNode(eBattleAction_DeployUnit, unit.Side(), unit.Slot());
  uint8_t style = eDeployStyle_InPlace;
  // Only a unit that is set at clock 0 and not by the player appears in place; otherwise the spec
  // chooses the look, with the first one used when there is no spec.
  if (m_battleClock != 0 || placedByPlayer) {
    style =
        unit.Spec() && unit.Spec()->deployLook ? eDeployStyle_SecondLook : eDeployStyle_FirstLook;
  }
  node->SetU8(4, style);
  FillDeployFields(*node, unit);
  PutAction(std::move(node));
}

void CBattleCalculator::ClearOOBUnitRevisionMap() { m_reserve.clear(); }

// The node is queued before the unit goes. TakeUnit's result is dropped, which destroys the unit,
// so pointers to it are invalid after this call.
void CBattleCalculator::RemoveDestroyedUnit(uint8_t side, uint8_t slot, uint16_t gainedUnit) {
  auto node = MakeActionNode(eBattleAction_UnitDestroyed, side, slot);
  node->SetU16(4, gainedUnit);
  PutAction(std::move(node));
  TakeUnit(side, slot);
}

// Removal with no gained unit, which the node carries as 0.
int CBattleCalculator::DestroyUnitProcess(uint8_t side, uint8_t slot) {
  RemoveDestroyedUnit(side, slot, 0);
  return 0;
}
