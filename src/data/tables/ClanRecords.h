#pragma once

#include <cstddef>
#include <cstdint>

#include "data/tables/RecordField.h"

// Clan shop goods and the six clan buildings. Package ids in the clan building records are
// 1-based positions in the clan shop package table (type 26), not keys; clan levels run 0 to 10.

#pragma pack(push, 1)

// Table 25: a clan shop item.
struct _sClanItemData {
  uint16_t id;
  uint8_t kind;          // 0 to 3: unit card, construction or resource icon
  uint8_t resourceKind;  // or the draft card type
  uint8_t gradeOrIndex;  // unit grade for units, resource index for resources
  uint8_t reserved5;
  uint16_t unitSpecId;  // 0 = not a unit
  uint32_t amount;
};

// Table 26: a clan shop package.
struct _sClanItemPackageData {
  uint16_t id;
  uint8_t reserved2[2];
  uint32_t price;
  uint16_t currency;      // 0 clan points, 1 gold, 2 credits
  uint16_t itemPosition;  // 1-based position in the clan shop item table
};

// Table 28: clan building 0.
struct _sClanBuilding0Data {
  uint8_t reserved0[224];
  uint8_t itemSlots[11];  // item goods slots open (of 8), by its own level
  uint8_t unitSlots[11];  // unit goods slots open (of 8), by its own level
  uint8_t reserved246[46];
};

// Table 29: clan building 1.
struct _sClanBuilding1Data {
  uint8_t reserved0[224];
  uint16_t tierWeights[11][5];          // resource tier weights by level and tier
  uint16_t constructionPackages[2][9];  // by bonus roll and quantity
  uint8_t reserved370[18];
  uint16_t resourcePackages[2][4][5][9];  // by bonus roll, resource kind, tier and quantity
  uint8_t reserved1108[360];
};

struct _sClanSpecialPackage {
  uint16_t package;
  uint16_t packageStep1;
  uint16_t packageStep2;
  uint16_t weight;
};

// Tables 30 to 33: clan buildings 2 to 5 (only building 3's grade weights are read).
struct _sClanUnitBuildingData {
  uint8_t reserved0[224];
  uint16_t gradeWeights[11][8];          // by level and unit grade
  uint16_t unitPackages[3][8];           // by step and unit grade
  _sClanSpecialPackage special[11][30];  // by level; levels 3 to 10 are read
};

#pragma pack(pop)

static_assert(sizeof(_sClanItemData) == 12);
static_assert(offsetof(_sClanItemData, kind) == 2);
static_assert(offsetof(_sClanItemData, resourceKind) == 3);
static_assert(offsetof(_sClanItemData, gradeOrIndex) == 4);
static_assert(offsetof(_sClanItemData, unitSpecId) == 6);
static_assert(offsetof(_sClanItemData, amount) == 8);
static_assert(sizeof(_sClanItemPackageData) == 12);
static_assert(offsetof(_sClanItemPackageData, price) == 4);
static_assert(offsetof(_sClanItemPackageData, currency) == 8);
static_assert(offsetof(_sClanItemPackageData, itemPosition) == 10);

static_assert(sizeof(_sClanBuilding0Data) == 292);
static_assert(offsetof(_sClanBuilding0Data, itemSlots) == 224);
static_assert(offsetof(_sClanBuilding0Data, unitSlots) == 235);
static_assert(sizeof(_sClanBuilding1Data) == 1468);
static_assert(offsetof(_sClanBuilding1Data, tierWeights) == 224);
static_assert(offsetof(_sClanBuilding1Data, constructionPackages) == 334);
static_assert(offsetof(_sClanBuilding1Data, resourcePackages) == 388);
static_assert(offsetof(_sClanBuilding1Data, resourcePackages[1][1][1][1]) ==
              388 + 360 + 90 + 18 + 2);
static_assert(sizeof(_sClanUnitBuildingData) == 3088);
static_assert(offsetof(_sClanUnitBuildingData, gradeWeights[1][1]) == 224 + 16 + 2);
static_assert(offsetof(_sClanUnitBuildingData, unitPackages[1][1]) == 400 + 2 + 16);
static_assert(offsetof(_sClanUnitBuildingData, special[3]) == 448 + 240 * 3);
