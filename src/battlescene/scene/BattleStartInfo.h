#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/records/BaseCampRecords.h"
#include "data/records/BattleRecords.h"
#include "data/records/UnitRecords.h"

// Battle kinds as the start information names them.
enum eBattleKind : uint8_t {
  eBattleKind_Campaign = 0,
  eBattleKind_Versus = 1,
  eBattleKind_JointOperation = 2,
  eBattleKind_AllianceWar = 3
};

// Everything the updater hands the battle scene and its manager to start a battle.
struct _sBattleStartInfomation {
  static constexpr uint8_t kTutorialSubKind = 5;
  static constexpr uint8_t kDeckSubKind = 6;

  uint32_t Seed = 0;
  std::map<uint8_t, uint64_t> Deck;  // slot 0..8 -> the player's unit DB id
  uint16_t RewardRate = 10000;       // 1/10000
  uint16_t ExpRate = 10000;
  uint16_t ThirdRate = 10000;  // the alliance total war's score base
  uint8_t BattleKind = eBattleKind_Campaign;
  uint16_t CampaignId = 0;
  uint16_t MissionId = 0;
  uint8_t SubKind = 0;
  bool FirstClear = false;
  std::string EnemyName;
  uint8_t EnemyLevel = 1;
  uint8_t StartingFlags = 0;
  uint16_t DeckCostBudget = 0;  // held wider than a byte: budgets above 255 occur
  std::map<uint8_t, _sDBUnitInfo> EnemyUnits;  // slot -> unit
  _sCombatSupportInfo EnemySupport{};
  _sBattleCommandSlotInfoList EnemyCommands{};
  uint32_t OperationValue = 0;  // player versus player only; not read by the battle
};
