/*
 * Puts two decks into the common battle calculator in two steps. The first fills both sides and
 * works out their bonuses, the second adds the opening contact and the enemy's commands, so a
 * derived kind can do its own set-up in between.
 */
#include "battle/DeckBattleCalculator.h"

namespace {

// Re-deployments a player has in a battle against a deck.
constexpr uint8_t kDeckBattleMissionByte = 3;

}  // namespace

void CDeckBattleCalculator::InitDeckBattle(const CDataFileLoader* loader,
                                           const _sDeckBattleInfo& info) {
  CBattleCalculator::InitCalculator(loader, info.BattleMode, info.SubKind, info.Seed, info.ExpRate,
                                    info.RewardRate, info.PlayerLevel, info.LevelCap,
                                    info.PlayerSupport);
  // Set after the base initialisation, so these values stand whatever it stored before.
  m_missionByte = kDeckBattleMissionByte;
  m_newUnitAllowance = 0;
  m_combatSupport[kEnemySide] = info.EnemySupport;
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    GenerateUnitRevision(kPlayerSide, slot, info.PlayerDeck[slot], info.LevelCap, false, true);
    GenerateUnitRevision(kEnemySide, slot, info.EnemyDeck[slot], info.LevelCap, false, true);
  }
  // Needs all units of the side in place, since the bonus depends on how many share a nation.
  ApplyNationalBonus(kPlayerSide);
  ApplyNationalBonus(kEnemySide);
  ClearOOBUnitRevisionMap();
  ClearCurrentAttack();
}

void CDeckBattleCalculator::FinishDeckBattleSetUp(const _sDeckBattleInfo& info) {
  FirstContactSceneDirecting();
  CreateBattleCommandRevisionData(kEnemySide, info.EnemyLevel, info.EnemyCommands);
}

// Gives 2 up to phase 9 and 1 from phase 10 on.
int CDeckBattleCalculator::CheckMissionComplete() { return m_phase < kLastPhase ? 2 : 1; }
