/*
 * Settles the reward of a player-versus-player battle in two steps. At set-up InitReward stores
 * the level's reward row and two percentages, one for the enemy deck's strength and one for the
 * level difference. At the end CalcExp combines them with the outcome and writes m_battleResult.
 */
#include "battle/BattleCalculatorForPVP.h"

#include <algorithm>

#include "battle/BattleExperience.h"
#include "battle/BattleMath.h"
#include "data/tables/UnitRecords.h"

namespace {

constexpr float kLossFactor = 0.1f;
constexpr uint16_t kLossFurtherValue = 20;

}  // namespace

void CBattleCalculatorForPVP::InitCalculator(const CDataFileLoader* loader,
                                             const _sPvpBattleInfo& info) {
  InitDeckBattle(loader, info.Decks);
  // Needs the enemy units that InitDeckBattle places, since their costs are added up here. Units
  // lost later in the battle therefore still count.
  InitReward(info.Decks.PlayerLevel, info.Decks.EnemyLevel, info.DeckCostBudget);
  FinishDeckBattleSetUp(info.Decks);
}

void CBattleCalculatorForPVP::InitReward(uint8_t playerLevel, uint8_t enemyLevel,
                                         uint16_t costBudget) {
  m_reward = PvpRewardForLevel(playerLevel);
  uint32_t enemyCost = 0;
  for (const CBattleUnitRevision* unit : SideUnits(kEnemySide)) {
    if (unit && unit->Spec()) enemyCost += unit->Spec()->supplyCost;
  }
  m_enemyStrength = PvpEnemyStrength(enemyCost, costBudget);
  m_levelFactor = PvpLevelFactor(playerLevel, enemyLevel);
}

void CBattleCalculatorForPVP::CalcReward() { CalcExp(); }

void CBattleCalculatorForPVP::CalcExp() {
  const uint32_t base = ApplyRate(m_reward.Experience, m_expRate);
  // Both values are percentages: strength 70 and level factor 120 give 0.84.
  float factor = float(m_enemyStrength) * float(m_levelFactor) / 100.0f / 100.0f;
  uint32_t resources = m_reward.Resources;
  uint32_t furtherValue = m_reward.FurtherValue;
  if (!m_playerWon) {
    // A loss cuts experience and resources to a tenth and replaces the further value with a fixed
    // one.
    factor = factor * kLossFactor;
    resources /= 10;
    furtherValue = kLossFurtherValue;
  }
  _sBattleResult& result = m_battleResult;
  result.Resources = ApplyRate(resources, m_rewardRate);
  result.FurtherValues[0] = furtherValue;
  _sUnitExperienceShares shares = ShareUnitExperience(m_attackRecords, m_totalDamage, base, factor);
  result.UnitExp = std::move(shares.Units);
  result.FurtherValues[1] = shares.FullyLevelledBonus;
  // The division by 10 drops the remainder before the factor applies: 1505 becomes 150, and a
  // factor of 1.2 makes it 180.
  result.Experience = TruncToU32(float((uint64_t(base) + shares.ShareSum) / 10) * factor);
}
