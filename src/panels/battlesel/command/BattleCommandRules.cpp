/*
 * Decides which battle commands can be learned and applies what the server has confirmed to the
 * player's state. Level 0 of the flags is the command itself and the higher levels are its
 * improvements. Each function that takes a tree and a command tests them before it indexes the
 * fixed tables.
 */
#include "panels/battlesel/command/BattleCommandRules.h"

#include <algorithm>

#include "battle/BattleCommandRevision.h"
#include "data/DataFileLoader.h"
#include "data/records/BattleRecords.h"

namespace {

bool InRange(uint8_t tree, uint8_t command, uint8_t level) {
  return tree < kCommandTrees && command < kTreeCommands && level < kCommandLevels;
}

}  // namespace

bool IsBattleCommandLearnable(const _sUserBattleCommandInfo& info, const CDataFileLoader& loader, uint8_t tree,
                              uint8_t command, uint8_t level) {
  if (!InRange(tree, command, level) || info.Learned[tree][command][level]) return false;
  const _sBattleCommandData* record = loader.GetBattleCommandData(tree, command, level);
  if (record == nullptr) return false;
  // Improvements do not depend on each other: level 3 can be learned without 1 and 2.
  if (level > 0) return info.Learned[tree][command][0] && info.FreePoints >= record->requiredTotalPoints;
  // The first command has no predecessor; testing for 0 also keeps the index from becoming -1.
  const bool previous = command == 0 || info.Learned[tree][command - 1][0];
  return previous && info.FreePoints >= record->requiredTotalPoints &&
         info.TreePoints[tree] >= record->requiredCommandPoints;
}

uint16_t ShownBattleCommandBap(const _sUserBattleCommandInfo& info, const CDataFileLoader& loader, uint8_t tree,
                               uint8_t command) {
  if (!InRange(tree, command, 0)) return 0;
  // A slot entry is made up for the calculation, so that a command in no slot has a cost too.
  _sBattleCommandSlotInfoList::Entry entry;
  entry.Command = {tree, command, 0, 1};
  std::copy(std::begin(info.Learned[tree][command]), std::end(info.Learned[tree][command]), entry.LearnedLevels);
  return BuildBattleCommandRevision(loader, 0, entry).BapCost;
}

void ApplyBattleCommandLearned(_sUserBattleCommandInfo& info, const CDataFileLoader& loader, uint8_t tree,
                               uint8_t command, uint8_t level, uint16_t freePoints) {
  if (!InRange(tree, command, level)) return;
  info.Learned[tree][command][level] = true;
  info.FreePoints = freePoints;
  const _sBattleCommandData* record = loader.GetBattleCommandData(tree, command, level);
  // Added in a wider type, then limited: 65530 + 10 is stored as 65535. A missing record adds
  // nothing.
  const unsigned spent = unsigned(info.TreePoints[tree]) + (record ? record->requiredTotalPoints : 0);
  info.TreePoints[tree] = static_cast<uint16_t>(std::min(spent, 0xFFFFu));
}

void ApplyBattleCommandReset(_sUserBattleCommandInfo& info, _sUserBattleCommandSlotInfo& slots, uint16_t freePoints) {
  info = {};
  // Set after the clearing, which would wipe it.
  info.FreePoints = freePoints;
  slots = {};
}
