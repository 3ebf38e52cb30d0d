/*
 * Describes the building tables byte by byte, so that raw record data can be read through named
 * fields. Eight records embed the common part as their first member: requirements, development
 * costs and the special effect sit at the same offsets in each of them, and the building's own
 * figures start at byte 616. With one-byte packing the compiler adds no padding, so gaps are
 * declared as reserved fields, each numbered by its offset in its own struct. The checks at the
 * end turn a moved field or changed size into a build error.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/tables/RecordField.h"

// The nine base-camp buildings (table type = 8 + building number). Levels run from 1 to 15;
// arrays by level are indexed level − 1. Costs name counters of the player's resource record.

#pragma pack(push, 1)

struct _sBuildingLevelRequirement {
  uint8_t requirement;  // headquarters: the player level; others: the headquarters level
  uint8_t reserved1;
  uint16_t experience;  // building experience needed to leave the level
};

struct _sBuildingDevelopment {
  uint32_t seconds;
  uint32_t credits;
  uint16_t resource1;  // building resource 1 (counter 8)
  uint16_t resource2;  // building resource 2 (counter 9)
};

// The part every building record begins with; the whole headquarters record.
struct _sBuildingBasicData {
  uint8_t building;
  uint8_t reserved1;
  _sBuildingLevelRequirement levels[15];
  // Fills bytes 62 and 63, so the developments start at 64 and their 32-bit values fall on
  // multiples of four from the record's start.
  uint8_t reserved62[2];
  // Both indexes are one less than the number they stand for: level 3, kind 2 is [2][1], at byte
  // 64 + 2 * 36 + 12 = 148.
  _sBuildingDevelopment developments[15][3];  // by level and development kind 1 to 3
  _sBuildingDevelopment specialEffect;
};

struct _sBarracksData {
  _sBuildingBasicData basic;
  uint8_t unitSlots[15];
  // Signed, unlike the slot counts before it; reading it as uint8_t would turn −1 into 255.
  int8_t specialDeploymentPoints;  // added in battle while the special effect runs
};

struct _sArmoryData {
  _sBuildingBasicData basic;
  uint8_t reserved616[96];
};

struct _sCombatSupportData {
  _sBuildingBasicData basic;
  // Only the level is shifted by one, the unit type is used as it is: level 5, type 2 is [4][2],
  // at byte 616 + 16 + 2 = 634.
  uint8_t supportBonus[15][4];  // percent, by level and supporting unit type 0 to 3
  uint8_t specialSupportBonus[4];
};

struct _sSignalCorpsData {
  _sBuildingBasicData basic;
  uint8_t friendCapacity[15];
  uint8_t reserved631;
  uint16_t blueprintThresholds[15][9];  // 1/10000, ascending, by status level 1 to 15
  // A separate row right after the fifteen above; it must be read by this name, since index 15 is
  // outside blueprintThresholds.
  uint16_t topStatusThresholds[9];
};

struct _sResearchLabGrade {
  // A value of 3 means the main unit and two others.
  uint8_t unitsConsumed;  // the main unit included
  uint8_t minMainLevel;
  uint8_t resource6Cost;
  uint8_t reserved3;
  uint32_t credits;
  // Stored in falling order, so the position is 3 − retry index: index 3 reads [0] and index 1
  // reads [2].
  uint8_t retryGold[3];  // for the retry index 3, 2 and 1
  uint8_t reserved11;
};

struct _sResearchLabLevel {
  uint8_t minLevelReduction;
  uint8_t creditPercent;
  uint8_t retryPercent;
  uint8_t resource6Percent;
};

struct _sResearchLabData {
  _sBuildingBasicData basic;
  _sResearchLabGrade grades[7];  // unit grades 0 to 6
  _sResearchLabLevel levels[15];
  uint8_t reserved760[4];
};

struct _sTrainingOption {
  uint8_t reserved0[4];
  uint32_t experiencePercent;
  uint32_t rewardPercent;
};

struct _sTrainingLevel {
  uint8_t slots;
  uint8_t reserved1[7];
};

struct _sTrainingCenterData {
  _sBuildingBasicData basic;
  // Neither index is shifted: type 1, time option 2 is [1][2], at byte 616 + 36 + 24 = 676.
  _sTrainingOption options[4][3];  // by unit type 0 to 3 and time option 0 to 2
  _sTrainingLevel levels[15];
  uint8_t specialSlots;
  uint8_t reserved881[3];
};

struct _sIntelligenceGrade {
  uint32_t normalCredits;
  uint8_t reserved4[6];
  // Add one when reading: 0 stands for one analysis, 9 for ten.
  uint16_t analysesMinusOne;
  uint16_t advancedGold;
  uint8_t reserved14[2];
};

struct _sIntelligenceLevel {
  uint8_t slots;  // at most 4
  uint8_t reserved1[17];
};

struct _sIntelligenceAgencyData {
  _sBuildingBasicData basic;
  _sIntelligenceGrade grades[8];
  _sIntelligenceLevel levels[15];
  uint8_t reserved1014[18];
};

// The record does not hold its conversion kind, so a reader must keep the kind it used to reach
// this output in order to interpret grant.
struct _sSupplyOutput {
  uint16_t reserved0;
  uint16_t grant;  // a resource index from 1, building resource 1 or 2, or (kind 7) a unit id
  uint32_t amount;
};

struct _sSupplyVpConversion {
  uint16_t vp;
  uint16_t gold;
  _sSupplyOutput outputs[5];
};

struct _sSupplyResourceConversion {
  uint8_t unitsConsumed;
  uint8_t reserved1[3];
  uint32_t credits;
};

struct _sSupplyEntry {
  uint32_t amount0;
  uint8_t amounts[4];
};

struct _sSupplyDepotData {
  _sBuildingBasicData basic;
  // Indexed kind − 1, so the kind whose grants are unit ids is the last element, [6].
  _sSupplyVpConversion vpConversions[7];  // kinds 1 to 7
  _sSupplyResourceConversion resourceConversions[5];
  _sSupplyEntry supply[15];
  _sSupplyEntry specialSupply;
};

#pragma pack(pop)

static_assert(sizeof(_sBuildingLevelRequirement) == 4);
static_assert(sizeof(_sBuildingDevelopment) == 12);
// 2 + 15 * 4 + 2 + 15 * 3 * 12 + 12 = 616. Growing the common part would shift the own fields of
// all the other building records.
static_assert(sizeof(_sBuildingBasicData) == 616);
static_assert(offsetof(_sBuildingBasicData, levels) == 2);
static_assert(offsetof(_sBuildingBasicData, levels[1].experience) == 4 * 2);
static_assert(offsetof(_sBuildingBasicData, developments) == 64);
static_assert(offsetof(_sBuildingBasicData, specialEffect) == 604);
static_assert(offsetof(_sBuildingBasicData, specialEffect.credits) == 608);
static_assert(offsetof(_sBuildingBasicData, specialEffect.resource1) == 612);
static_assert(offsetof(_sBuildingBasicData, specialEffect.resource2) == 614);

static_assert(sizeof(_sBarracksData) == 632);
static_assert(offsetof(_sBarracksData, unitSlots) == 616);
static_assert(offsetof(_sBarracksData, specialDeploymentPoints) == 631);
static_assert(sizeof(_sArmoryData) == 712);
static_assert(sizeof(_sCombatSupportData) == 680);
static_assert(offsetof(_sCombatSupportData, supportBonus) == 616);
static_assert(offsetof(_sCombatSupportData, specialSupportBonus) == 676);
static_assert(sizeof(_sSignalCorpsData) == 920);
static_assert(offsetof(_sSignalCorpsData, friendCapacity) == 616);
static_assert(offsetof(_sSignalCorpsData, blueprintThresholds) == 632);
// Fifteen rows of nine 2-byte values take 270 bytes: 632 + 270 = 902.
static_assert(offsetof(_sSignalCorpsData, topStatusThresholds) == 902);

static_assert(sizeof(_sResearchLabGrade) == 12);
static_assert(offsetof(_sResearchLabGrade, credits) == 4);
static_assert(offsetof(_sResearchLabGrade, retryGold) == 8);
static_assert(sizeof(_sResearchLabData) == 764);
static_assert(offsetof(_sResearchLabData, grades) == 616);
static_assert(offsetof(_sResearchLabData, levels) == 700);

static_assert(sizeof(_sTrainingOption) == 12);
static_assert(offsetof(_sTrainingOption, experiencePercent) == 4);
static_assert(offsetof(_sTrainingOption, rewardPercent) == 8);
static_assert(sizeof(_sTrainingCenterData) == 884);
static_assert(offsetof(_sTrainingCenterData, options) == 616);
static_assert(offsetof(_sTrainingCenterData, levels) == 760);
static_assert(offsetof(_sTrainingCenterData, specialSlots) == 880);

static_assert(sizeof(_sIntelligenceGrade) == 16);
static_assert(offsetof(_sIntelligenceGrade, analysesMinusOne) == 10);
static_assert(offsetof(_sIntelligenceGrade, advancedGold) == 12);
static_assert(sizeof(_sIntelligenceAgencyData) == 1032);
static_assert(offsetof(_sIntelligenceAgencyData, grades) == 616);
// Eight grades of 16 bytes end at 744; the levels then advance by 18 bytes, so level 3 starts at
// 780.
static_assert(offsetof(_sIntelligenceAgencyData, levels) == 744);

static_assert(sizeof(_sSupplyVpConversion) == 44);
static_assert(offsetof(_sSupplyVpConversion, outputs) == 4);
static_assert(offsetof(_sSupplyOutput, grant) == 2);
static_assert(offsetof(_sSupplyOutput, amount) == 4);
static_assert(sizeof(_sSupplyResourceConversion) == 8);
static_assert(offsetof(_sSupplyResourceConversion, credits) == 4);
static_assert(sizeof(_sSupplyDepotData) == 1092);
static_assert(offsetof(_sSupplyDepotData, vpConversions) == 616);
// Checks the stride as well as the start: 616 + 6 * 44 + 4 + 2 = 886.
static_assert(offsetof(_sSupplyDepotData, vpConversions[6].outputs[0].grant) == 886);
static_assert(offsetof(_sSupplyDepotData, resourceConversions) == 924);
static_assert(offsetof(_sSupplyDepotData, supply) == 964);
// Fifteen 8-byte entries follow 964, which also fixes the size of _sSupplyEntry, not checked by
// itself.
static_assert(offsetof(_sSupplyDepotData, specialSupply) == 1084);
