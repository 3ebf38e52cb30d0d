#pragma once

#include <cstdint>

#include "battle/BattleCalculator.h"

// What a fight against another player's deck starts from.
struct _sDeckBattleInfo {
  uint8_t BattleMode = 1;
  uint8_t SubKind = 6;
  uint32_t Seed = 0;
  uint16_t ExpRate = 10000;  // 1/10000
  uint16_t RewardRate = 10000;
  BattleDeck PlayerDeck{};
  _sCombatSupportInfo PlayerSupport{};
  uint8_t PlayerLevel = 1;  // also the level of the player's battle commands
  uint8_t LevelCap = 0;
  BattleDeck EnemyDeck{};
  _sCombatSupportInfo EnemySupport{};
  uint8_t EnemyLevel = 1;  // also the level of the enemy's battle commands
  _sBattleCommandSlotInfoList EnemyCommands{};
};

// The common ground of the battles against another player's deck: both sides are built from
// player units with their national bonus and combat support, there are no reinforcements, and a
// player who has not annihilated the enemy by the end of phase 10 loses.
class CDeckBattleCalculator : public CBattleCalculator {
 public:
  static constexpr uint16_t kLastPhase = 10;

 protected:
  // Both decks on the field with their bonuses; the kind then adds its own set-up and calls
  // FinishDeckBattleSetUp.
  void InitDeckBattle(const CDataFileLoader* loader, const _sDeckBattleInfo& info);
  void FinishDeckBattleSetUp(const _sDeckBattleInfo& info);
  int CheckMissionComplete() override;
};
