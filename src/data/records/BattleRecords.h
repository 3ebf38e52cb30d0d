#pragma once

#include <cstddef>
#include <cstdint>

#include "data/records/RecordLayout.h"

// Campaign progress, decks, battle commands and the commands of a battle phase.

struct _sUserBattleClearInfo {
  uint8_t States[256] = {};  // per campaign mission index, 0 = not cleared
};
static_assert(records::kIsFixedLayout<_sUserBattleClearInfo>);
static_assert(sizeof(_sUserBattleClearInfo) == 256);

// The decks (order of battle). Deck kind 0 serves campaign battles, 1 player-versus-player and
// alliance total war battles.
struct _sUserOOBInfo {
  uint64_t UnitDBIDs[2][4][9] = {};  // [deck kind][deck][slot], 0 = empty
};
static_assert(records::kIsFixedLayout<_sUserOOBInfo>);
static_assert(sizeof(_sUserOOBInfo) == 576);

// Tree, command and level form the key of the battle command table:
// Tree | Command << 8 | Level << 16.
struct _sBattleCommandIndex {
  uint8_t Tree = 0;
  uint8_t Command = 0;
  uint8_t Level = 0;
  uint8_t IsSet = 0;  // nonzero when a command is placed in the slot
};
static_assert(records::kIsFixedLayout<_sBattleCommandIndex>);
static_assert(sizeof(_sBattleCommandIndex) == 4);
static_assert(offsetof(_sBattleCommandIndex, Command) == 1);
static_assert(offsetof(_sBattleCommandIndex, IsSet) == 3);

// The battle command slots taken into a battle, handed whole to the battle calculator.
struct _sBattleCommandSlotInfoList {
  struct Entry {
    _sBattleCommandIndex Command;
    bool LearnedLevels[4] = {};  // the command's learned-command entry
  };
  Entry Entries[4];
};
static_assert(records::kIsFixedLayout<_sBattleCommandSlotInfoList::Entry>);
static_assert(sizeof(_sBattleCommandSlotInfoList::Entry) == 8);
static_assert(offsetof(_sBattleCommandSlotInfoList::Entry, LearnedLevels) == 4);
static_assert(records::kIsFixedLayout<_sBattleCommandSlotInfoList>);
static_assert(sizeof(_sBattleCommandSlotInfoList) == 32);

// The player's saved battle command slots.
struct _sUserBattleCommandSlotInfo {
  _sBattleCommandIndex Slots[2][4];  // [deck kind][slot]
};
static_assert(records::kIsFixedLayout<_sUserBattleCommandSlotInfo>);
static_assert(sizeof(_sUserBattleCommandSlotInfo) == 32);

// The player's battle command trees.
struct _sUserBattleCommandInfo {
  uint16_t FreePoints = 0;
  uint16_t TreePoints[3] = {};  // points spent per tree
  bool Learned[3][5][4] = {};   // [tree][command][level]
};
static_assert(records::kIsFixedLayout<_sUserBattleCommandInfo>);
static_assert(sizeof(_sUserBattleCommandInfo) == 68);
static_assert(offsetof(_sUserBattleCommandInfo, TreePoints) == 2);
static_assert(offsetof(_sUserBattleCommandInfo, Learned) == 8);

// One command the player gave during a battle phase.
struct _sUserCommand {
  uint8_t Kind = 0;         // 1 attack target, 2 battle command
  uint8_t Side = 0;         // the side that gives the command
  uint8_t TargetSide = 0;   // 0 or 1
  uint8_t TargetSlot = 0;   // 0 to 8, 255 = no target
  uint8_t CommandSlot = 0;  // battle command slot 0 to 3 for kind 2, else 0
};
static_assert(records::kIsFixedLayout<_sUserCommand>);
static_assert(sizeof(_sUserCommand) == 5);
static_assert(offsetof(_sUserCommand, Side) == 1);
static_assert(offsetof(_sUserCommand, TargetSide) == 2);
static_assert(offsetof(_sUserCommand, TargetSlot) == 3);
static_assert(offsetof(_sUserCommand, CommandSlot) == 4);
