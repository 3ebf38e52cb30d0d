#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "data/records/BattleRecords.h"
#include "data/tables/RecordField.h"

#pragma pack(push, 1)

// Table 6: the campaigns of one step of one camp, stored at [first][camp][third][step].
struct _sCampaignListData {
  uint8_t first;             // 0 to 5; every lookup asks for 0
  uint8_t camp;              // 0 or 1
  uint8_t third;             // 0 to 2; every lookup asks for 0
  uint8_t step;              // 0 to 2
  uint16_t campaignIds[32];  // the first 0 ends the list
};

// The head of a campaign file.
struct _sCampaign_Data {
  uint16_t id;
  uint8_t reserved2[2];
  uint8_t achievementNumbering;
  uint8_t reserved5[2];
  uint8_t requiredLevel;
  uint8_t missionCount;
  uint8_t reserved9;
};

// A placement of an enemy or fixed friendly unit.
struct _sAIUnit_Deploy_Data {
  uint16_t unitId;  // 0 = none
  uint16_t level;
  uint16_t power;
  uint16_t pickWeight;  // 1/10000, cumulative over a slot's placements
};

// The candidates of one enemy slot.
struct _sMissionEnemySlot {
  uint8_t randomPick;
  uint8_t placementCount;
  _sAIUnit_Deploy_Data placements[64];
};

// An item reward entry: kind, item id byte, a third byte, quantity (maximum for repeat rewards).
struct _sMissionItemReward {
  uint8_t kind;
  uint8_t id;
  uint8_t detail;
  uint8_t quantity;
};

struct _sMissionRandomUnit {
  uint16_t unitId;
  uint16_t weight;
};

// One mission of a campaign.
struct _sMission_Data {
  uint16_t missionIndex;  // key within the campaign
  uint16_t background;
  uint8_t reserved4[4];
  uint8_t tacticPointCost;
  uint8_t objectiveKind;  // 0 all, 1 hold out, 2 target unit, 3 all within limit, 4 a number
  uint8_t phaseLimit;
  uint8_t objectiveValue;
  uint8_t adjutant;
  uint8_t nationLimit;  // 0 = any nation
  uint8_t allowedNations[12];
  uint8_t reserved26[2];
  uint32_t firstCredits;
  uint32_t firstExperience;
  uint32_t firstVP;
  uint16_t firstRP;
  uint8_t firstTickets;
  uint8_t reserved43;
  uint16_t firstGold;
  uint16_t firstRewardUnits[5];
  _sMissionItemReward firstItems[7];
  uint32_t repeatCredits;
  uint32_t repeatExperience;
  uint32_t repeatVP;
  uint16_t repeatRP;
  uint8_t repeatTickets;
  uint8_t reserved99;
  uint16_t repeatGold;
  uint8_t randomUnitDraws;
  uint8_t reserved103;
  _sMissionRandomUnit randomUnits[10];
  _sMissionItemReward repeatItems[7];
  uint8_t battleValue;
  uint8_t deployableNewUnits;
  uint8_t deckLimits[4];
  uint8_t reserved178[10];
  _sAIUnit_Deploy_Data fixedPlacements[9];  // by deck slot
  uint8_t enemyUnitCount;
  uint8_t reserved261;
  _sMissionEnemySlot enemySlots[9];
  int16_t enemyBapGainRate;
  uint16_t enemyCommandLevel;
  uint8_t enemyCommandSlots[32];

  // The enemy's battle command slots; a learned-level byte other than 0 reads as set.
  _sBattleCommandSlotInfoList EnemyCommandSlots() const;
};

// A mission that can be replayed for a resource (resource farming lists).
struct _sBattleID {
  uint16_t campaignId;
  uint16_t missionIndex;
};

struct _sJointOperation_AIUnit_Deploy_Data {
  uint16_t unitId;
  uint16_t level;
  uint16_t power;
  uint16_t pickWeight;
  uint16_t objective;  // 1 = a unit to destroy
  uint16_t points;
};

struct _sJointOperationStageCondition {
  uint8_t allRequired;  // 1 every condition must hold, else any
  uint8_t phasesToSurvive;
  uint8_t unitsToDestroy;
  uint8_t reserved3;
  uint32_t points;  // 0 = no points condition
};

// An enemy battle command of a stage (20 bytes read from a 16-byte stride: the file's entries
// overlap by four unread bytes).
struct _sJointOperationEnemyCommand {
  uint8_t reserved0[4];
  uint8_t firstPhase;
  uint8_t warningLead;
  uint8_t repeatInterval;
  uint8_t reserved7;
  uint16_t commandLevel;
  uint8_t reserved10[2];
  uint8_t commandSlot[8];

  // The command slot entry; a learned-level byte other than 0 reads as set.
  _sBattleCommandSlotInfoList::Entry CommandSlot() const;
};

// Table 35: a joint operation. Its enemy slots and commands overlap in the file (the last enemy
// slot of stage 2 ends two bytes into the first command entry), so they are read by offset.
struct _sJointOperation_Data {
  static constexpr std::size_t kEnemySlotsOffset = 44;
  static constexpr std::size_t kStageStride = 6930;
  static constexpr std::size_t kEnemySlotStride = 770;
  static constexpr std::size_t kCommandsOffset = 20832;

  uint16_t id;
  uint16_t background;
  uint8_t reserved4[4];
  uint8_t phaseLimit;
  uint8_t reserved9[3];
  _sJointOperationStageCondition stageConditions[3];
  uint8_t battleValue;
  uint8_t deployableNewUnits;
  uint8_t deckLimits[4];
  uint8_t enemyUnitCount;
  uint8_t reserved43;
  uint8_t body[20888];

  // Stage 0 to 2, enemy slot 0 to 8, placement 0 to 63.
  uint8_t EnemyRandomPick(unsigned stage, unsigned slot) const {
    return ReadRecordField<uint8_t>(this, EnemySlotOffset(stage, slot));
  }
  uint8_t EnemyPlacementCount(unsigned stage, unsigned slot) const {
    return ReadRecordField<uint8_t>(this, EnemySlotOffset(stage, slot) + 1);
  }
  _sJointOperation_AIUnit_Deploy_Data EnemyPlacement(unsigned stage, unsigned slot,
                                                     unsigned placement) const {
    return ReadRecordField<_sJointOperation_AIUnit_Deploy_Data>(
        this, EnemySlotOffset(stage, slot) + 2 + 12 * placement);
  }
  // Stage 0 to 2, command 0 or 1.
  _sJointOperationEnemyCommand EnemyCommand(unsigned stage, unsigned command) const {
    return ReadRecordField<_sJointOperationEnemyCommand>(
        this, kCommandsOffset + 32 * stage + 16 * command);
  }

 private:
  static std::size_t EnemySlotOffset(unsigned stage, unsigned slot) {
    return kEnemySlotsOffset + kStageStride * stage + kEnemySlotStride * slot;
  }
};

#pragma pack(pop)

// A battle command slot entry from its 8 file bytes (flags are whatever bytes the file holds,
// so they are not read as bools directly).
_sBattleCommandSlotInfoList::Entry BattleCommandSlotFromBytes(const uint8_t* bytes);

// A loaded campaign: its head and its missions by mission index.
struct _sCampaign_Node {
  _sCampaign_Data head;
  std::map<uint16_t, std::unique_ptr<uint8_t[]>> missions;

  const _sMission_Data* GetMission(uint16_t missionIndex) const;
};

static_assert(sizeof(_sCampaignListData) == 68);
static_assert(offsetof(_sCampaignListData, campaignIds) == 4);

static_assert(sizeof(_sCampaign_Data) == 10);
static_assert(offsetof(_sCampaign_Data, achievementNumbering) == 4);
static_assert(offsetof(_sCampaign_Data, requiredLevel) == 7);
static_assert(offsetof(_sCampaign_Data, missionCount) == 8);

static_assert(sizeof(_sAIUnit_Deploy_Data) == 8);
static_assert(sizeof(_sMissionEnemySlot) == 514);
static_assert(sizeof(_sMission_Data) == 4924);
static_assert(offsetof(_sMission_Data, background) == 2);
static_assert(offsetof(_sMission_Data, tacticPointCost) == 8);
static_assert(offsetof(_sMission_Data, objectiveKind) == 9);
static_assert(offsetof(_sMission_Data, phaseLimit) == 10);
static_assert(offsetof(_sMission_Data, objectiveValue) == 11);
static_assert(offsetof(_sMission_Data, adjutant) == 12);
static_assert(offsetof(_sMission_Data, nationLimit) == 13);
static_assert(offsetof(_sMission_Data, allowedNations) == 14);
static_assert(offsetof(_sMission_Data, firstCredits) == 28);
static_assert(offsetof(_sMission_Data, firstExperience) == 32);
static_assert(offsetof(_sMission_Data, firstVP) == 36);
static_assert(offsetof(_sMission_Data, firstRP) == 40);
static_assert(offsetof(_sMission_Data, firstTickets) == 42);
static_assert(offsetof(_sMission_Data, firstGold) == 44);
static_assert(offsetof(_sMission_Data, firstRewardUnits) == 46);
static_assert(offsetof(_sMission_Data, firstItems) == 56);
static_assert(offsetof(_sMission_Data, repeatCredits) == 84);
static_assert(offsetof(_sMission_Data, repeatExperience) == 88);
static_assert(offsetof(_sMission_Data, repeatVP) == 92);
static_assert(offsetof(_sMission_Data, repeatRP) == 96);
static_assert(offsetof(_sMission_Data, repeatTickets) == 98);
static_assert(offsetof(_sMission_Data, repeatGold) == 100);
static_assert(offsetof(_sMission_Data, randomUnitDraws) == 102);
static_assert(offsetof(_sMission_Data, randomUnits) == 104);
static_assert(offsetof(_sMission_Data, repeatItems) == 144);
static_assert(offsetof(_sMission_Data, battleValue) == 172);
static_assert(offsetof(_sMission_Data, deployableNewUnits) == 173);
static_assert(offsetof(_sMission_Data, deckLimits) == 174);
static_assert(offsetof(_sMission_Data, fixedPlacements) == 188);
static_assert(offsetof(_sMission_Data, enemyUnitCount) == 260);
static_assert(offsetof(_sMission_Data, enemySlots) == 262);
static_assert(offsetof(_sMission_Data, enemyBapGainRate) == 4888);
static_assert(offsetof(_sMission_Data, enemyCommandLevel) == 4890);
static_assert(offsetof(_sMission_Data, enemyCommandSlots) == 4892);

static_assert(sizeof(_sBattleID) == 4);
static_assert(sizeof(_sJointOperation_AIUnit_Deploy_Data) == 12);
static_assert(sizeof(_sJointOperationStageCondition) == 8);
static_assert(sizeof(_sJointOperationEnemyCommand) == 20);
static_assert(offsetof(_sJointOperationEnemyCommand, firstPhase) == 4);
static_assert(offsetof(_sJointOperationEnemyCommand, warningLead) == 5);
static_assert(offsetof(_sJointOperationEnemyCommand, repeatInterval) == 6);
static_assert(offsetof(_sJointOperationEnemyCommand, commandLevel) == 8);
static_assert(offsetof(_sJointOperationEnemyCommand, commandSlot) == 12);
static_assert(sizeof(_sJointOperation_Data) == 20932);
static_assert(offsetof(_sJointOperation_Data, background) == 2);
static_assert(offsetof(_sJointOperation_Data, phaseLimit) == 8);
static_assert(offsetof(_sJointOperation_Data, stageConditions) == 12);
static_assert(offsetof(_sJointOperation_Data, battleValue) == 36);
static_assert(offsetof(_sJointOperation_Data, deployableNewUnits) == 37);
static_assert(offsetof(_sJointOperation_Data, deckLimits) == 38);
static_assert(offsetof(_sJointOperation_Data, enemyUnitCount) == 42);
static_assert(offsetof(_sJointOperation_Data, body) == _sJointOperation_Data::kEnemySlotsOffset);
static_assert(_sJointOperation_Data::kEnemySlotsOffset + 2 * _sJointOperation_Data::kStageStride +
                  9 * _sJointOperation_Data::kEnemySlotStride ==
              _sJointOperation_Data::kCommandsOffset + 2);
static_assert(_sJointOperation_Data::kCommandsOffset + 32 * 2 + 16 +
                  sizeof(_sJointOperationEnemyCommand) ==
              sizeof(_sJointOperation_Data));
