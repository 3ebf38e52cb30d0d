#pragma once

#include <cstdint>

#include "battle/DeckBattleCalculator.h"
#include "battle/PvpReward.h"

struct _sPvpBattleInfo {
  _sDeckBattleInfo Decks{};
  uint16_t DeckCostBudget = 0;  // the deck cost the enemy's strength is measured against
};

// The calculator of player-versus-player battles: experience and resources by the player's
// level, the enemy's strength and the level difference.
class CBattleCalculatorForPVP : public CDeckBattleCalculator {
 public:
  using CBattleCalculator::InitCalculator;
  void InitCalculator(const CDataFileLoader* loader, const _sPvpBattleInfo& info);

  uint8_t EnemyStrength() const { return m_enemyStrength; }  // 30, 70 or 100
  uint8_t LevelFactor() const { return m_levelFactor; }      // 60 to 120

 protected:
  void CalcReward() override;
  void InitReward(uint8_t playerLevel, uint8_t enemyLevel, uint16_t costBudget);
  void CalcExp();

 private:
  _sPvpRewardRow m_reward;
  uint8_t m_enemyStrength = 0;
  uint8_t m_levelFactor = 0;
};
