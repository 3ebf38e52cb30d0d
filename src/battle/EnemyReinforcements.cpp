#include "battle/BattleCalculator.h"

// Computer-controlled enemies arriving slot by slot while the battle kind has some to send.

void CBattleCalculator::DeployEnemyReinforcements() {
  for (uint8_t slot = 0; slot < kSlotCount && m_enemyReinforcements != 0; ++slot) {
    if (!GetUnit(kEnemySide, slot) && m_reinforcementsPerSlot[slot] != 0) {
      GenerateUnitRevision(kEnemySide, slot);
    }
  }
}

void CBattleCalculator::CountEnemyPlacement(uint8_t slot, bool withUnit) {
  if (slot >= kSlotCount) return;
  if (m_reinforcementsPerSlot[slot] != 0) --m_reinforcementsPerSlot[slot];
  if (withUnit && m_enemyReinforcements != 0) --m_enemyReinforcements;
}
