#pragma once

// A calculator whose command, deployment and national-bonus rules the tests reach directly.

#include <cstdint>
#include <vector>

#include "SyntheticBattle.h"

namespace battle_kinds_test {

class KindProbe : public battle_test::CalculatorProbe {
 public:
  using CBattleCalculator::CalcNationalBonus;
  using CBattleCalculator::CheckUserRealignment;
  using CBattleCalculator::CreateBattleCommandRevisionData;
  using CBattleCalculator::SelectBattleCommandOther;
  using CBattleCalculator::SelectBattleCommandRemoveDebuff;
  using CBattleCalculator::SelectBattleCommandRestore;
  using CBattleCalculator::UserUnitRealignmentStep;

  void SetBattleClock(uint16_t clock) { m_battleClock = clock; }
  void SetPhase(uint16_t phase) { m_phase = phase; }
  void SetNewUnitAllowance(uint8_t allowance) { m_newUnitAllowance = allowance; }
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
