/*
 * Unpacks battle command slots from their byte form into typed entries, and finds a campaign
 * node's mission by index; both slot getters share one converter.
 */
#include <cstring>
#include <iterator>

#include "data/tables/CampaignRecords.h"

_sBattleCommandSlotInfoList::Entry BattleCommandSlotFromBytes(const uint8_t* bytes) {
  _sBattleCommandSlotInfoList::Entry entry;
  std::memcpy(&entry.Command, bytes, sizeof entry.Command);
  for (size_t n = 0; n < std::size(entry.LearnedLevels); ++n) {
    // The flags follow the command bytes directly, and any nonzero byte counts as set.
    entry.LearnedLevels[n] = bytes[sizeof entry.Command + n] != 0;
  }
  return entry;
}

_sBattleCommandSlotInfoList _sMission_Data::EnemyCommandSlots() const {
  _sBattleCommandSlotInfoList slots;
  for (size_t n = 0; n < std::size(slots.Entries); ++n) {
    // Slots lie 8 bytes apart: slot 2 starts at byte 16.
    slots.Entries[n] = BattleCommandSlotFromBytes(enemyCommandSlots + 8 * n);
  }
  return slots;
}

_sBattleCommandSlotInfoList::Entry _sJointOperationEnemyCommand::CommandSlot() const {
  return BattleCommandSlotFromBytes(commandSlot);
}

const _sMission_Data* _sCampaign_Node::GetMission(uint16_t missionIndex) const {
  const auto found = missions.find(missionIndex);
  // The result points into bytes the map entry holds, so it must not outlive that entry.
  return found == missions.end() ? nullptr
                                 : reinterpret_cast<const _sMission_Data*>(found->second.get());
}
