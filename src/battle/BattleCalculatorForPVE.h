#pragma once

#include <cstdint>

#include "battle/BattleCalculator.h"

struct _sMission_Data;

// What a campaign battle starts from.
struct _sCampaignBattleInfo {
  uint8_t BattleMode = 0;
  uint8_t SubKind = 0;  // 5 = the tutorial battle
  uint32_t Seed = 0;
  uint16_t ExpRate = 10000;  // 1/10000
  uint16_t RewardRate = 10000;
  BattleDeck Deck{};
  uint16_t CampaignId = 0;
  uint16_t MissionId = 0;
  _sCombatSupportInfo Support{};
  uint8_t PlayerLevel = 1;  // also the level of the player's battle commands
  uint8_t LevelCap = 0;
  uint8_t StatusLevel = 1;  // of the signal corps, 1 to 15 (outside: the nearest)
  bool TopStatus = false;   // status level 15 while the building's work still runs
  bool FirstClear = false;
};

// Mission objectives.
enum eMissionObjective : uint8_t {
  eMissionObjective_HoldOut = 1,       // won when the phase limit is reached
  eMissionObjective_TargetUnit = 2,    // destroy the unit of one enemy slot
  eMissionObjective_Annihilate = 3,    // destroy every enemy within the limit
  eMissionObjective_DestroyNumber = 4  // destroy a number of enemies within the limit
};

// The calculator of campaign missions (and the tutorial battle): the mission's enemies and
// reinforcements, its fixed friendly units, objective and phase limit, the enemy's battle
// commands and BAP gain, and the rewards: resources, experience, items, units and blueprints.
class CBattleCalculatorForPVE : public CBattleCalculator {
 public:
  using CBattleCalculator::InitCalculator;
  // False when the mission is not in the tables; the battle then has only the player's deck.
  bool InitCalculator(const CDataFileLoader* loader, const _sCampaignBattleInfo& info);

  const _sMission_Data* Mission() const { return m_mission; }
  // Enemy units still to destroy in a mission of objective 4.
  uint8_t KillCounter() const { return m_killCounter; }

 protected:
  const _sAIUnit_Deploy_Data* PickAIUnitForDeploy(uint8_t side, uint8_t slot) override;
  // The enemy does not repair with the slot it used in the phase before, and first looks after
  // a battered objective unit.
  int SelectBattleCommandRestore(_sUserCommand* command, uint8_t slot, bool go) override;
  int DestroyUnitProcess(uint8_t side, uint8_t slot) override;
  void AIUnitRealignmentStep() override;
  int CheckMissionComplete() override;
  void CalcReward() override;

  // The reward's fixed part, drawn once at set-up.
  void InitReward(bool firstClear);
  // One weighted draw over the mission's random reward units; 0 for none.
  uint16_t PickRewardUnit();
  // The reward unit an enemy's destruction shows (0 for none); draws only for enemies.
  uint16_t GetRewardUnitPopup(uint8_t side);
  void CalcExp();
  void CalcBluePrint();

 private:
  uint16_t m_campaignId = 0;
  uint16_t m_missionId = 0;
  const _sMission_Data* m_mission = nullptr;
  bool m_rewardUnitPending[_sBattleResult::kMaxRewardUnits] = {};
  uint8_t m_statusLevel = 1;
  bool m_topStatus = false;
  uint8_t m_killCounter = 0;
  uint32_t m_missionExperience = 0;
};
