#pragma once

#include <cstdint>

class CDataFileLoader;
struct _sUserBattleCommandInfo;
struct _sUserBattleCommandSlotInfo;

// The battle-command trees' rules, shared by the tree and the slots: commands (t 0..2, n 0..4)
// with their improvements (level 1..3), learned with the points the server grants.
constexpr uint8_t kCommandTrees = 3, kTreeCommands = 5, kCommandLevels = 4;

// Whether (t, n, l) can be learned now: not learned yet and with a record; a command needs the
// tree's previous command, its point cost in free points and its tree requirement in points
// spent in the tree; an improvement needs the command and its point cost. Out of range: false.
bool IsBattleCommandLearnable(const _sUserBattleCommandInfo& info, const CDataFileLoader& loader, uint8_t tree,
                              uint8_t command, uint8_t level);

// The BAP the command (t, n) costs in battle: its record's cost with its learned improvements
// merged as the battle calculator merges them (never below 0); 0 without a record.
uint16_t ShownBattleCommandBap(const _sUserBattleCommandInfo& info, const CDataFileLoader& loader, uint8_t tree,
                               uint8_t command);

// The learning of (t, n, l) the server confirmed: its flag, the free points it left and the
// points spent in the tree (saturated). Out of range: nothing.
void ApplyBattleCommandLearned(_sUserBattleCommandInfo& info, const CDataFileLoader& loader, uint8_t tree,
                               uint8_t command, uint8_t level, uint16_t freePoints);

// A reset the server confirmed: nothing learned or spent, the free points it gave, no command
// arranged in either deck kind.
void ApplyBattleCommandReset(_sUserBattleCommandInfo& info, _sUserBattleCommandSlotInfo& slots, uint16_t freePoints);
