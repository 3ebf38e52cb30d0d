#pragma once

#include <cstddef>
#include <cstdint>

#include "data/tables/RecordField.h"

#pragma pack(push, 1)

// Table 19: one cell of the 23 × 20 operation-area grid.
struct _sOperationAreaData {
  uint8_t row;     // 0 to 22
  uint8_t column;  // 0 to 19; row and column read as a uint16 tag the map tile
  uint8_t kind;    // 0 plain, 1 can be occupied, 2 home tile, 3 or more no tile
  uint8_t reserved3;
  uint8_t rewardResource;  // 0 none, 1 gold, 2 credits, 3 to 5 further resources
  uint8_t reserved5;
  uint16_t rewardAmount;  // per occupied cell
};

#pragma pack(pop)

static_assert(sizeof(_sOperationAreaData) == 8);
static_assert(offsetof(_sOperationAreaData, kind) == 2);
static_assert(offsetof(_sOperationAreaData, rewardResource) == 4);
static_assert(offsetof(_sOperationAreaData, rewardAmount) == 6);
