#pragma once

#include <cstdint>

#include "data/records/ClanRecords.h"
#include "data/records/RecordLayout.h"

// Alliance total war seasons, clan rankings and battle logs. Texts are zero-terminated UTF-8.

struct _sATW_SeasonInfo {
  uint16_t Season = 0;
  bool Running = false;
  uint8_t Padding0 = 0;
};
static_assert(records::kIsFixedLayout<_sATW_SeasonInfo>);
static_assert(sizeof(_sATW_SeasonInfo) == 4);

// One clan of a ranking; the row whose clan name is the player's own is marked.
struct _sATW_RankingInfo {
  char ClanName[64] = {};
  char SecondName[64] = {};
  _sClanMarkInfo Mark;
  uint8_t Padding0 = 0;
  uint16_t Field4 = 0;
  uint8_t Padding1[2] = {};
  uint32_t Rank = 0;
  uint32_t Score = 0;
};
static_assert(records::kIsFixedLayout<_sATW_RankingInfo>);
static_assert(sizeof(_sATW_RankingInfo) == 144);

struct _sATW_BattleLog_Node {
  char FirstName[64] = {};
  char SecondName[64] = {};
  uint8_t Kind = 0;
  uint8_t Count = 0;
  uint8_t Padding0[6] = {};
  int64_t Time = 0;
};
static_assert(records::kIsFixedLayout<_sATW_BattleLog_Node>);
static_assert(sizeof(_sATW_BattleLog_Node) == 144);
