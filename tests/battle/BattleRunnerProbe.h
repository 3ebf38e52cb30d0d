#pragma once

// Calculators whose protected rules and state the tests reach directly.

#include <cstdint>
#include <vector>

#include "devserver/SyntheticBattle.h"

namespace battle_kinds_test {

// The state a test sets on any calculator, and its pending nodes.
template <class Calculator>
class ProbeOf : public Calculator {
 public:
  void SetPhase(uint16_t phase) { this->m_phase = phase; }
  void SetBattleClock(uint16_t clock) { this->m_battleClock = clock; }
  void SetCurrentAttacker(CBattleUnitRevision* unit) { this->m_currentAttacker = unit; }
  void SetPlayerWon(bool won) { this->m_playerWon = won; }
  void SetFriendPresent(bool present) { this->m_friendPresent = present; }
  void SetNewUnitAllowance(uint8_t allowance) { this->m_newUnitAllowance = allowance; }
  void SelectCommandSlot(uint8_t slot) { this->m_selectedCommandSlot = slot; }
  _sBattleActionPoints& Bap(uint8_t side) { return this->m_bap[side]; }
  CRandomGenerator& Generator() { return this->m_generator; }
  // A record of a player's unit as if it had dealt the damage.
  void AddRecord(uint64_t unitDBID, uint32_t damage, bool fullyLevelled = false) {
    this->m_attackRecords[unitDBID].Damage = damage;
    this->m_attackRecords[unitDBID].FullyLevelled = fullyLevelled;
    this->m_totalDamage += damage;
  }
  // A player's unit (level cap 100) without a node.
  CBattleUnitRevision* AddPlayerUnit(uint8_t side, uint8_t slot, const _sDBUnitInfo& unit) {
    return this->GenerateUnitRevision(side, slot, &unit, 100, false, false);
  }
  std::vector<_sBattleActionNode> TakeNodes() {
    std::vector<_sBattleActionNode> nodes;
    while (const _sBattleActionNode* node = this->GetActionList().GetAction(true)) {
      nodes.push_back(*node);
    }
    return nodes;
  }
};

// The base calculator with the command, deployment and national-bonus rules in reach.
class KindProbe : public ProbeOf<battle_test::CalculatorProbe> {
 public:
  using CBattleCalculator::CalcNationalBonus;
  using CBattleCalculator::CreateBattleCommandRevisionData;
  using CBattleCalculator::SelectBattleCommandOther;
  using CBattleCalculator::SelectBattleCommandRemoveDebuff;
  using CBattleCalculator::SelectBattleCommandRestore;

  uint8_t CommandUses(uint8_t group) const { return m_commandUses[group]; }
  std::size_t ReserveSize() const { return m_reserve.size(); }
  const _sIncreaseAbility& NationalBonusOf(uint8_t side, uint8_t unitType) const {
    return m_nationalBonus[side][unitType];
  }
};

inline std::vector<uint8_t> NodeTypes(const std::vector<_sBattleActionNode>& nodes) {
  std::vector<uint8_t> types;
  for (const auto& node : nodes) types.push_back(node.Type());
  return types;
}

}  // namespace battle_kinds_test
