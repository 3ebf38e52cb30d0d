#pragma once

#include <cstddef>
#include <cstdint>

#include "data/records/PostRecords.h"
#include "data/records/RecordLayout.h"

// Event definitions and the player's progress in them. Times are server seconds.

struct _sToolEventInfo {
  uint16_t EventIndex = 0;  // also the key of the player's _sUserEventInfo
  uint8_t Location = 0;     // 4 = the event battle list
  uint8_t Padding0 = 0;
  int32_t Kind = 0;          // 8 event battle; 7, 9 and 11 item offers
  uint32_t EventBattle = 0;  // the battle (event battles) or the item (offers)
  uint32_t MaxCount = 0;     // the clear limit; for kind 11 the offer's seconds
  uint32_t Values[3] = {};   // [0] is 1 when the missions must be played in order
  uint8_t Padding1[4] = {};
  int64_t StartTime = 0;
  int64_t EndTime = 0;
  uint64_t Field9[2] = {};
  _sPostInfo Reward;
};
static_assert(records::kIsFixedLayout<_sToolEventInfo>);
static_assert(sizeof(_sToolEventInfo) == 272);
static_assert(offsetof(_sToolEventInfo, Location) == 2);
static_assert(offsetof(_sToolEventInfo, Kind) == 4);
static_assert(offsetof(_sToolEventInfo, EventBattle) == 8);
static_assert(offsetof(_sToolEventInfo, MaxCount) == 12);
static_assert(offsetof(_sToolEventInfo, Values) == 16);
static_assert(offsetof(_sToolEventInfo, StartTime) == 32);
static_assert(offsetof(_sToolEventInfo, EndTime) == 40);

struct _sStampEventHeader {
  uint16_t EventIndex = 0;
  uint16_t TitleStyle = 0;  // picks the title picture
  uint8_t Values[4] = {};
  int64_t StartTime = 0;
  int64_t EndTime = 0;
  uint64_t Field6 = 0;
  _sPostInfo Reward;
};
static_assert(records::kIsFixedLayout<_sStampEventHeader>);
static_assert(sizeof(_sStampEventHeader) == 240);

struct _sStampEventInfo {
  struct Stamp {
    uint8_t RewardKind = 0;  // 3 an event item, else an item of the item table
    uint8_t Field2 = 0;
    uint16_t ItemID = 0;
  };
  _sStampEventHeader Header;
  Stamp Stamps[14];
};
static_assert(records::kIsFixedLayout<_sStampEventInfo::Stamp>);
static_assert(sizeof(_sStampEventInfo::Stamp) == 4);
static_assert(records::kIsFixedLayout<_sStampEventInfo>);
static_assert(sizeof(_sStampEventInfo) == 296);

struct _sUserEventInfo {
  uint16_t Field1 = 0;
  uint8_t Padding0[6] = {};
  int64_t Field2 = 0;
  int64_t RefreshTime = 0;  // once passed, the client asks for fresh progress
  uint32_t Count = 0;       // clears, against the event's MaxCount
  uint32_t Progress = 0;    // missions cleared in order
};
static_assert(records::kIsFixedLayout<_sUserEventInfo>);
static_assert(sizeof(_sUserEventInfo) == 32);
static_assert(offsetof(_sUserEventInfo, RefreshTime) == 16);
static_assert(offsetof(_sUserEventInfo, Count) == 24);
static_assert(offsetof(_sUserEventInfo, Progress) == 28);
