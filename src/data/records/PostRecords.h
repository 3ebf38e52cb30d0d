#pragma once

#include <cstdint>

#include "data/records/RecordLayout.h"

// One mail of the post box; events carry their reward mail in it too.
struct _sPostInfo {
  uint8_t Kind = 0;        // the post box tab; kind 2 is treated apart
  uint8_t State = 0;       // 1 selects another status caption
  uint16_t ItemID = 0;     // the enclosed item
  uint16_t TitleKind = 0;  // 0 Title, 1 the item's name, else a fixed caption
  char Title[128] = {};
  uint16_t SenderKind = 0;  // 0 Sender, else a fixed caption
  char Sender[64] = {};
  int64_t ExpiryTime = 0;  // listed while the server clock has not passed it
};
static_assert(records::kIsFixedLayout<_sPostInfo>);
static_assert(sizeof(_sPostInfo) == 208);
