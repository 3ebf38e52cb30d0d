/*
 * Places, moves, swaps and removes the player's units on the grid and queues the nodes that show
 * it. The first change of a deployment calls MarkDeploymentSerials to note the serial counter and
 * the units standing there. RenumberDeployedUnits later uses that snapshot to give serials that
 * depend on the final grid, not on the steps that led to it. Units with an attack record wait in
 * m_reserve when withdrawn, so they can return as the same object.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "battle/BattleCalculator.h"

// The player's deck on the grid: deployment and withdrawal before and between phases, the
// whole-deck change, the realignment at each phase start and the new-unit allowance.

namespace {

constexpr uint8_t kMoveStyle = 2;

}  // namespace

// Computer-controlled units are passed over, so they never match a player's unit ID. Returns
// kNoSlot if the unit isn't on the grid.
uint8_t CBattleCalculator::FindPlayerUnit(uint64_t unitDBID) const {
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* unit = GetUnit(kPlayerSide, slot);
    if (unit && !unit->IsComputerControlled() && unit->UnitDBID() == unitDBID) return slot;
  }
  return kNoSlot;
}

void CBattleCalculator::CreateMoveActionNode(const CBattleUnitRevision& unit) {
  auto node = MakeActionNode(eBattleAction_DeployUnit, unit.Side(), unit.Slot());
  node->SetU8(4, kMoveStyle);
  FillDeployFields(*node, unit);
  PutAction(std::move(node));
}

// Empties the slot in any case. The unit goes to m_reserve only if it has an attack record;
// otherwise it is destroyed when this function ends, and a later deployment builds it anew.
void CBattleCalculator::ReleasePlayerUnit(uint8_t slot) {
  std::unique_ptr<CBattleUnitRevision> unit = TakeUnit(kPlayerSide, slot);
  if (!unit || unit->IsComputerControlled()) return;
  const uint64_t id = unit->UnitDBID();
  if (m_attackRecords.count(id)) m_reserve[id] = std::move(unit);
}

void CBattleCalculator::MarkDeploymentSerials() {
  // Only the first call of a deployment takes the snapshot. It must come before the grid changes,
  // or units already moved in would count as having stood there.
  if (std::exchange(m_deploymentMarked, true)) return;
  m_deploymentSerials = m_serialCounter;
  m_deploymentGridSerials.clear();
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* unit = GetUnit(kPlayerSide, slot);
    if (unit && !unit->IsComputerControlled()) {
      m_deploymentGridSerials[unit->UnitDBID()] = unit->Serial();
    }
  }
}

// Units are told apart by whether they stood on the grid, not by their serial's size, so a
// counter that wrapped during a long deployment still numbers them as the server does.
void CBattleCalculator::RenumberDeployedUnits() {
  if (!std::exchange(m_deploymentMarked, false)) return;
  // The counter goes back to the snapshot, so numbers used up by units tried and withdrawn are
  // handed out again. Units that stood on the grid get their old serial back, and the others draw
  // new ones in slot order.
  m_serialCounter = m_deploymentSerials;
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    CBattleUnitRevision* unit = GetUnit(kPlayerSide, slot);
    if (!unit || unit->IsComputerControlled()) continue;
    const auto stood = m_deploymentGridSerials.find(unit->UnitDBID());
    unit->SetSerial(stood != m_deploymentGridSerials.end() ? stood->second : GetSerialNumber());
  }
  m_deploymentGridSerials.clear();
}

void CBattleCalculator::BuildDeployedUnit(uint8_t slot, const _sDBUnitInfo* unit,
                                          bool friendSupport) {
  CBattleUnitRevision* placed =
      GenerateUnitRevision(kPlayerSide, slot, unit, m_levelCap, friendSupport, false);
  if (!placed) return;
  const auto stood = m_deploymentGridSerials.find(placed->UnitDBID());
  // A unit that stood on the grid when the deployment began and is now rebuilt gets its old serial
  // back.
  if (stood != m_deploymentGridSerials.end()) placed->SetSerial(stood->second);
  CreateDeployActionNode(*placed, true);
}

// A null unit withdraws the one in the slot. Otherwise the unit is moved from its present slot,
// brought back from m_reserve or built from its data, in that order of preference. Returns 0 for a
// slot off the grid or a withdrawal from an empty one, but the action list has been cleared by
// then.
int CBattleCalculator::DeployUnitForOOB(uint8_t slot, const _sDBUnitInfo* unit,
                                        bool friendSupport) {
  m_actionList.ClearActionList();
  if (slot >= kSlotCount) return 0;
  MarkDeploymentSerials();
  const auto wait = [this](uint8_t at) {
    PutAction(MakeActionNode(eBattleAction_WaitForRealignment, kPlayerSide, at));
  };
  const auto complete = [this, slot] {
    PutAction(MakeActionNode(eBattleAction_DeployComplete, kPlayerSide, slot));
  };
  // The slot's unit makes room for the one coming in.
  const auto makeRoom = [&] {
    if (!GetUnit(kPlayerSide, slot)) return;
    ReleasePlayerUnit(slot);
    wait(slot);
  };

  if (!unit) {
    if (!GetUnit(kPlayerSide, slot)) return 0;
    ReleasePlayerUnit(slot);
    wait(slot);
    complete();
    return 1;
  }
  const uint8_t from = FindPlayerUnit(unit->UnitDBID);
  const auto reserved = m_reserve.find(unit->UnitDBID);
  if (from != kNoSlot) {
    wait(from);
    if (!GetUnit(kPlayerSide, slot)) {
      CreateMoveActionNode(*PlaceUnit(kPlayerSide, slot, TakeUnit(kPlayerSide, from)));
    } else {
      wait(slot);
      // For a unit put on its own slot, the second TakeUnit would find nothing and that null would
      // then be placed over the unit.
      if (from != slot) {
        std::unique_ptr<CBattleUnitRevision> moving = TakeUnit(kPlayerSide, from);
        std::unique_ptr<CBattleUnitRevision> displaced = TakeUnit(kPlayerSide, slot);
        PlaceUnit(kPlayerSide, slot, std::move(moving));
        PlaceUnit(kPlayerSide, from, std::move(displaced));
      }
      CreateMoveActionNode(*GetUnit(kPlayerSide, slot));
      CreateMoveActionNode(*GetUnit(kPlayerSide, from));
    }
  } else if (reserved != m_reserve.end()) {
    // Taken out and erased before makeRoom runs, because makeRoom may itself add the displaced
    // unit to m_reserve.
    std::unique_ptr<CBattleUnitRevision> back = std::move(reserved->second);
    m_reserve.erase(reserved);
    makeRoom();
    CreateMoveActionNode(*PlaceUnit(kPlayerSide, slot, std::move(back)));
  } else {
    makeRoom();
    BuildDeployedUnit(slot, unit, friendSupport);
  }
  complete();
  return 1;
}

// Allowed only in phase 0. Computer-controlled and supporting units keep their slots, and deck
// entries for those slots are skipped.
int CBattleCalculator::ChangeUnitDeckForOOB(const BattleDeck& deck) {
  if (m_phase != 0) return 0;
  m_actionList.ClearActionList();
  MarkDeploymentSerials();
  auto realignment = MakeActionNode(eBattleAction_Realignment, kPlayerSide, 0);
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* unit = GetUnit(kPlayerSide, slot);
    if (!unit || unit->IsComputerControlled() || unit->IsFriendSupport()) continue;
    realignment->SetU8(4 + slot, 1);
    // The returned unit is dropped at once and doesn't go to m_reserve. If the new deck names it
    // again, it is built from its data.
    TakeUnit(kPlayerSide, slot);
  }
  PutAction(std::move(realignment));
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    if (!GetUnit(kPlayerSide, slot) && deck[slot]) BuildDeployedUnit(slot, deck[slot], false);
  }
  PutAction(MakeActionNode(eBattleAction_DeployComplete, kPlayerSide, 0));
  return 1;
}

// Rearranges the grid to match the deck without queuing nodes itself. A null deck leaves the grid
// as it is.
void CBattleCalculator::UserUnitRealignmentStep(const BattleDeck* deck) {
  if (!deck) return;
  std::array<std::unique_ptr<CBattleUnitRevision>, kSlotCount> taken;
  // The whole grid is emptied first, so units can trade places without one overwriting another
  // that hasn't been moved yet.
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) taken[slot] = TakeUnit(kPlayerSide, slot);
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const _sDBUnitInfo* unit = (*deck)[slot];
    if (!unit) continue;
    const auto same = std::find_if(taken.begin(), taken.end(), [unit](const auto& candidate) {
      return candidate && !candidate->IsComputerControlled() &&
             candidate->UnitDBID() == unit->UnitDBID;
    });
    if (same != taken.end()) {
      PlaceUnit(kPlayerSide, slot, std::move(*same));
    } else {
      GenerateUnitRevision(kPlayerSide, slot, unit, m_levelCap, false, false);
    }
  }
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    // Computer-controlled units return to their own slot only where the deck leaves it free.
    // Whatever is still in taken is destroyed at the end.
    if (!(*deck)[slot] && taken[slot] && taken[slot]->IsComputerControlled()) {
      PlaceUnit(kPlayerSide, slot, std::move(taken[slot]));
    }
  }
}

void CBattleCalculator::CheckUserRealignment(bool firstContact) {
  const std::size_t recordsBefore = m_attackRecords.size();
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* unit = GetUnit(kPlayerSide, slot);
    if (!unit) continue;
    // Adds no damage; it only makes sure that the unit has a record, so the growth of
    // m_attackRecords shows how many units are new.
    AddAttackRecord(unit, 0, false, unit->UnitType());
    auto state = MakeActionNode(eBattleAction_UnitStateRefresh, kPlayerSide, slot);
    FillDeployFields(*state, *unit);
    PutAction(std::move(state));
  }
  // The units of the first contact get their records but don't use up the allowance.
  if (firstContact) return;
  const std::size_t added = m_attackRecords.size() - recordsBefore;
  // The subtraction stops at 0: an allowance of 2 with 3 new units becomes 0 and doesn't wrap to
  // 255.
  m_newUnitAllowance =
      uint8_t(m_newUnitAllowance - std::min<std::size_t>(added, m_newUnitAllowance));
}

// Phase 0 has no limit. Later, deck units not on the grid must fit the allowance: with 2 left, two
// newcomers pass and three don't. Nothing is used up here; CheckUserRealignment does that.
int CBattleCalculator::CheckRealignmentUnitCount(const BattleDeck& deck) const {
  if (m_phase == 0) return 1;
  std::size_t newcomers = 0;
  for (const _sDBUnitInfo* unit : deck) {
    if (unit && FindPlayerUnit(unit->UnitDBID) == kNoSlot) ++newcomers;
  }
  return m_newUnitAllowance >= newcomers ? 1 : 0;
}
