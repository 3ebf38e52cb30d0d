/*
 * Builds the list of slots the current attacker may aim at, then resolves a shot at one of them.
 * MakeTargetCandidate weighs the opposing grid by unit type and depth, and keeps the best slots in
 * m_targetCandidates. FireAtTarget takes a chosen slot, lets units in front of it intercept, and
 * passes the slot that is really hit to CalcDamage. Both work on m_currentAttacker, which must be
 * set first; without it the list stays empty and no shot is fired.
 */
#include <algorithm>

#include "battle/BattleCalculator.h"

// Which enemy slots an attacker may aim at, and who in front of the target intercepts the shot.

namespace {

constexpr uint8_t kRows = 3;
constexpr uint8_t kColumns = 3;

// By the attacker's row and the target's depth (occupied slots in front of it in its column).
constexpr uint8_t kRowDepthWeight[kRows][kRows] = {{41, 40, 39}, {41, 38, 36}, {41, 36, 34}};

}  // namespace

void CBattleCalculator::MakeTargetCandidate() {
  m_targetCandidates.clear();
  if (!m_currentAttacker) return;
  const _sUnitAbility& ability = m_currentAttacker->Current();
  const uint8_t targetSide = 1 - m_currentAttacker->Side();
  const uint8_t attackerRow = m_currentAttacker->Slot() / kColumns;
  uint8_t weights[kSlotCount] = {};
  uint8_t highest = 0;
  int reachable = 0;
  int concealed = 0;
  for (uint8_t row = 0; row < kRows; ++row) {
    for (uint8_t column = 0; column < kColumns; ++column) {
      const uint8_t slot = row * kColumns + column;
      const CBattleUnitRevision* target = GetUnit(targetSide, slot);
      if (!target) continue;
      const uint8_t type = target->UnitType();
      if (ability.Damage[type].Max == 0) continue;
      int depth = 0;
      for (uint8_t front = 0; front < row; ++front) {
        if (GetUnit(targetSide, front * kColumns + column)) ++depth;
      }
      // An attacker in row 1 aiming at a type of weight 45 behind one occupied slot gets 45 + 38 =
      // 83. The table's lowest entry is 34, which leaves 0 to mark slots that are empty or cannot
      // be damaged.
      weights[slot] = uint8_t(ability.TargetWeight[type] + kRowDepthWeight[attackerRow][depth]);
      ++reachable;
      if (target->IsAppliedBuff(eBuff_Concealed)) ++concealed;
      highest = std::max(highest, weights[slot]);
    }
  }
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* target = GetUnit(targetSide, slot);
    if (weights[slot] == 0 || !target) continue;
    // An exposed unit is a candidate whatever its weight, even when it is concealed too.
    if (target->IsAppliedBuff(eBuff_Exposed)) {
      m_targetCandidates.push_back(slot);
    } else if (weights[slot] == highest) {
      if (!target->IsAppliedBuff(eBuff_Concealed)) {
        m_targetCandidates.push_back(slot);
      } else if (concealed == reachable && reachable >= 2) {
        m_targetCandidates.push_back(slot);
        --concealed;
      }
    }
  }
}

void CBattleCalculator::FireAtTarget(uint8_t targetSlot) {
  CBattleUnitRevision* attacker = m_currentAttacker;
  if (!attacker || targetSlot >= kSlotCount || m_battleOver) return;
  const uint8_t targetSide = 1 - attacker->Side();
  if (!GetUnit(targetSide, targetSlot)) return;
  const uint8_t row = targetSlot / kColumns;
  const uint8_t column = targetSlot % kColumns;
  // Drawn after the early returns and even when nobody can intercept, so the count of numbers
  // taken here does not depend on the units in front. Moving it would shift the later draws of a
  // replayed battle.
  uint32_t draw = m_generator.GetValue(0, 10000);

  const _sUnitAbility& ability = attacker->Current();
  uint8_t interceptors[kRows - 1];
  int interceptorCount = 0;
  for (uint8_t front = 0; front < row; ++front) {
    const uint8_t slot = column + kColumns * front;
    const CBattleUnitRevision* unit = GetUnit(targetSide, slot);
    if (unit && ability.Damage[unit->UnitType()].Max != 0) interceptors[interceptorCount++] = slot;
  }
  const uint16_t single[] = {ability.Intercept[0]};
  const uint16_t pair[] = {ability.Intercept[2], ability.Intercept[3]};
  const uint16_t* chances = interceptorCount == 1 ? single : pair;
  uint8_t hitSlot = targetSlot;
  bool intercepted = false;
  for (int i = 0; i < interceptorCount; ++i) {
    // With chances 3000 and 2000 a draw of 4000 passes the first unit, leaves 1000 and is caught
    // by the second. The subtraction cannot wrap, because it runs only when the draw exceeds the
    // chance.
    if (draw <= chances[i]) {
      hitSlot = interceptors[i];
      intercepted = true;
      break;
    }
    draw -= chances[i];
  }
  CalcDamage(attacker, hitSlot, intercepted, true);
  // The second shot keeps the slot and interception of the first and makes no new interception
  // draw.
  if (attacker->IsAppliedBuff(eBuff_SecondShot)) CalcDamage(attacker, hitSlot, intercepted, false);
}
