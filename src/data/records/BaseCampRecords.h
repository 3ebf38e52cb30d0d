#pragma once

#include <cstddef>
#include <cstdint>

#include "data/records/RecordLayout.h"

// The base camp: buildings, combat support, training, the intelligence agency and the operation
// area. Times are server seconds.

struct _sBuildingBasicInfo {
  uint8_t Kind = 0;   // 0 to 8, the building's index in the base camp
  uint8_t Level = 0;  // 15 at most
  uint8_t Padding0[2] = {};
  uint32_t Experience = 0;
  int64_t SpecialEffectEndTime = 0;  // of a level-15 building
};
static_assert(records::kIsFixedLayout<_sBuildingBasicInfo>);
static_assert(sizeof(_sBuildingBasicInfo) == 16);
static_assert(offsetof(_sBuildingBasicInfo, Level) == 1);
static_assert(offsetof(_sBuildingBasicInfo, Experience) == 4);
static_assert(offsetof(_sBuildingBasicInfo, SpecialEffectEndTime) == 8);

// The support bonuses of one side, handed whole to the battle calculator; all zero = none.
struct _sCombatSupportInfo {
  uint32_t DurabilityBonus = 0;  // hit points
  uint16_t EvasionBonus = 0;     // this and the next two in 1/10000
  uint16_t AccuracyBonus = 0;
  uint16_t CriticalBonus = 0;
  uint8_t Padding0[6] = {};
  uint64_t SupportUnitDBIDs[4] = {};  // 0 = empty
};
static_assert(records::kIsFixedLayout<_sCombatSupportInfo>);
static_assert(sizeof(_sCombatSupportInfo) == 48);
static_assert(offsetof(_sCombatSupportInfo, SupportUnitDBIDs) == 16);

// One training centre slot.
struct _sTrainingInfo {
  uint8_t TrainingType = 0;  // the unit type trained, 0 to 3
  uint8_t TimeOption = 0;    // 0 to 2
  uint8_t Padding0[6] = {};
  uint64_t TraineeUnitDBIDs[3] = {};  // 0 = none
  int64_t EndTime = 0;                // 0 = slot empty
};
static_assert(records::kIsFixedLayout<_sTrainingInfo>);
static_assert(sizeof(_sTrainingInfo) == 40);
static_assert(offsetof(_sTrainingInfo, TraineeUnitDBIDs) == 8);

struct _sUserBaseCampInfo {
  // The first slot is the development under way.
  struct DevelopmentSlot {
    uint8_t BuildingIndex = 0;
    uint8_t Development = 0;
    uint8_t Padding0[6] = {};
    int64_t CompletionTime = 0;  // 0 = none
  };
  // One blueprint slot of the intelligence agency.
  struct AnalysisSlot {
    uint16_t BlueprintUnitID = 0;  // 0 = empty
    uint8_t AttemptsLeft = 0;
    uint8_t Field3 = 0;
    uint16_t FailureCount = 0;
    uint8_t Padding0[2] = {};
    int64_t EndTime = 0;  // 0 = not analysing
  };

  DevelopmentSlot Developments[4];
  _sBuildingBasicInfo Buildings[9];  // by building index
  _sCombatSupportInfo CombatSupport;
  _sTrainingInfo Trainings[5];
  AnalysisSlot Analyses[5];
};
static_assert(records::kIsFixedLayout<_sUserBaseCampInfo::DevelopmentSlot>);
static_assert(sizeof(_sUserBaseCampInfo::DevelopmentSlot) == 16);
static_assert(records::kIsFixedLayout<_sUserBaseCampInfo::AnalysisSlot>);
static_assert(sizeof(_sUserBaseCampInfo::AnalysisSlot) == 16);
static_assert(records::kIsFixedLayout<_sUserBaseCampInfo>);
static_assert(sizeof(_sUserBaseCampInfo) == 536);
static_assert(offsetof(_sUserBaseCampInfo, Developments[0].CompletionTime) == 8);

struct _sUserOperationAreaInfo {
  int64_t OccupationRewardTime = 0;
  uint8_t Cells[23][20] = {};  // [row][column]; states 2 and 3 are occupied
  uint8_t Padding0[4] = {};
};
static_assert(records::kIsFixedLayout<_sUserOperationAreaInfo>);
static_assert(sizeof(_sUserOperationAreaInfo) == 472);
static_assert(offsetof(_sUserOperationAreaInfo, Cells) == 8);

struct _sOperationAreaIndex {
  uint8_t Row = 0;     // 0 to 22
  uint8_t Column = 0;  // 0 to 19
};
static_assert(records::kIsFixedLayout<_sOperationAreaIndex>);
static_assert(sizeof(_sOperationAreaIndex) == 2);
