#pragma once

#include <cstddef>
#include <cstdint>

#include "data/tables/RecordField.h"

#pragma pack(push, 1)

// Table 4: a shop offer.
struct _sItemPackageData {
  uint16_t id;
  uint16_t icon;
  uint32_t price;
  uint8_t reserved8;
  uint8_t onSale;   // 0 = not listed
  uint8_t shopTab;  // 5 = VIP packages
  uint8_t hidden;
  uint8_t currency;  // 1 credits, 2 gold, 3 store money, 4 honour points
  uint8_t reserved13;
  uint16_t vipPoints;
  uint8_t requiredVipLevel;
  uint8_t purchaseCondition;  // 0 none, 1 count, 2 time, 3 both
  uint8_t purchaseLimit;
  uint8_t itemCount;  // up to 8
  uint16_t itemIds[8];
};

// Table 21: an item.
struct _sItemData {
  uint16_t id;
  uint16_t icon;
  int8_t kind;  // 16 a unit, 10 and 11 timed goods, 12 goods counted at offset 18
  uint8_t reserved5[3];
  uint32_t amount;
  uint32_t durationSeconds;  // kinds 10 and 11
  uint32_t detailValue;      // passed to the shop's item detail popup

  // These share their bytes with the duration and the detail value.
  uint16_t UnitSpecId() const { return ReadRecordField<uint16_t>(this, 14); }     // kind 16
  uint16_t CountedAmount() const { return ReadRecordField<uint16_t>(this, 18); }  // kind 12
};

// The recruit weight tables of a VIP benefit record (runs of uint16 weights in 1/10000).
enum eRecruitWeightTable {
  eRecruitWeight_Grade7,  // 3 weights
  eRecruitWeight_Grade6,  // 4 weights, row = the grade-7 count
  eRecruitWeight_Grade5,  // 4 weights
  eRecruitWeight_Grade4,  // 5 weights, row = the grade-5 count
  eRecruitWeight_Grade1,  // 4 weights
  eRecruitWeight_Grade0   // 4 weights, row = the grade-1 count
};

// Table 20: the benefits of one VIP level (record number = level, 0 to 15).
struct _sVIPBenefits {
  uint8_t bonusGold;
  uint8_t reserved1[3];
  uint32_t bonusGoldWaitSeconds;
  uint8_t tacticPointPurchases;
  uint8_t listCount9;
  uint8_t listBenefit10;
  uint8_t recruitRenewals;
  uint8_t listBenefit12;
  uint8_t reserved13;
  uint8_t recruitWeightBytes[118];  // the tables' last row runs on into the fields below
  uint8_t listRank;                 // shown as UI text 20 + value when at least 4
  uint8_t reserved133;
  int8_t dailyChallengeEntries;
  uint8_t reserved135;
  uint16_t creditBooster;      // 1/100 %
  uint16_t experienceBooster;  // 1/100 %
  uint32_t specialEffectSeconds;
  uint16_t developmentReduction;  // 1/100 %
  uint16_t listPercent146;        // 1/100 %
  uint16_t trainingReduction;     // 1/100 %
  int16_t listBenefit150;
  uint8_t reserved152[4];
  int16_t listBenefit156;
  uint8_t reserved158[8];
  int16_t listBenefit166;
  uint8_t reserved168[12];

  // The number of recruit slots of a grade: the first index whose running sum of weights
  // exceeds value (below 10000), or the number of weights when none does. Rows past the last
  // one given read the bytes that follow, as the file intends; a row past the record gives 0.
  unsigned DrawRecruitCount(eRecruitWeightTable table, unsigned row, unsigned value) const;
};

// Table 22: a daily quest (record number = quest id − 1).
struct _sDailyQuestData {
  uint8_t questId;
  uint8_t reserved1[2];
  uint8_t goal;
  uint16_t rewardItem;
};

// Table 23: loaded whole; nothing reads it.
struct _sDailyQuestListData {
  uint8_t bytes[69];
};

struct _sAchievementStep {
  uint16_t rewardItem;
  uint16_t reserved2;
  uint32_t goal;
};

// Table 24: an achievement, keyed by its id.
struct _sAchievementData {
  uint8_t reserved0;
  uint8_t id;
  uint8_t lastStep;  // steps run 0 to this
  uint8_t progressKind;
  _sAchievementStep steps[15];
};

#pragma pack(pop)

static_assert(sizeof(_sItemPackageData) == 36);
static_assert(offsetof(_sItemPackageData, icon) == 2);
static_assert(offsetof(_sItemPackageData, price) == 4);
static_assert(offsetof(_sItemPackageData, onSale) == 9);
static_assert(offsetof(_sItemPackageData, shopTab) == 10);
static_assert(offsetof(_sItemPackageData, hidden) == 11);
static_assert(offsetof(_sItemPackageData, currency) == 12);
static_assert(offsetof(_sItemPackageData, vipPoints) == 14);
static_assert(offsetof(_sItemPackageData, requiredVipLevel) == 16);
static_assert(offsetof(_sItemPackageData, purchaseCondition) == 17);
static_assert(offsetof(_sItemPackageData, purchaseLimit) == 18);
static_assert(offsetof(_sItemPackageData, itemCount) == 19);
static_assert(offsetof(_sItemPackageData, itemIds) == 20);

static_assert(sizeof(_sItemData) == 20);
static_assert(offsetof(_sItemData, icon) == 2);
static_assert(offsetof(_sItemData, kind) == 4);
static_assert(offsetof(_sItemData, amount) == 8);
static_assert(offsetof(_sItemData, durationSeconds) == 12);
static_assert(offsetof(_sItemData, detailValue) == 16);

static_assert(sizeof(_sVIPBenefits) == 180);
static_assert(offsetof(_sVIPBenefits, bonusGoldWaitSeconds) == 4);
static_assert(offsetof(_sVIPBenefits, tacticPointPurchases) == 8);
static_assert(offsetof(_sVIPBenefits, listCount9) == 9);
static_assert(offsetof(_sVIPBenefits, listBenefit10) == 10);
static_assert(offsetof(_sVIPBenefits, recruitRenewals) == 11);
static_assert(offsetof(_sVIPBenefits, listBenefit12) == 12);
static_assert(offsetof(_sVIPBenefits, recruitWeightBytes) == 14);
static_assert(offsetof(_sVIPBenefits, listRank) == 132);
static_assert(offsetof(_sVIPBenefits, dailyChallengeEntries) == 134);
static_assert(offsetof(_sVIPBenefits, creditBooster) == 136);
static_assert(offsetof(_sVIPBenefits, experienceBooster) == 138);
static_assert(offsetof(_sVIPBenefits, specialEffectSeconds) == 140);
static_assert(offsetof(_sVIPBenefits, developmentReduction) == 144);
static_assert(offsetof(_sVIPBenefits, listPercent146) == 146);
static_assert(offsetof(_sVIPBenefits, trainingReduction) == 148);
static_assert(offsetof(_sVIPBenefits, listBenefit150) == 150);
static_assert(offsetof(_sVIPBenefits, listBenefit156) == 156);
static_assert(offsetof(_sVIPBenefits, listBenefit166) == 166);

static_assert(sizeof(_sDailyQuestData) == 6);
static_assert(offsetof(_sDailyQuestData, goal) == 3);
static_assert(offsetof(_sDailyQuestData, rewardItem) == 4);
static_assert(sizeof(_sDailyQuestListData) == 69);

static_assert(sizeof(_sAchievementStep) == 8);
static_assert(offsetof(_sAchievementStep, goal) == 4);
static_assert(sizeof(_sAchievementData) == 124);
static_assert(offsetof(_sAchievementData, id) == 1);
static_assert(offsetof(_sAchievementData, lastStep) == 2);
static_assert(offsetof(_sAchievementData, progressKind) == 3);
static_assert(offsetof(_sAchievementData, steps) == 4);
