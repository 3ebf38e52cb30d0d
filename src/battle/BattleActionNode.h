#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Kinds of action node: every visible consequence of a battle rule, in the order the battle
// manager plays them.
enum eBattleActionType : uint8_t {
  eBattleAction_None = 0,
  eBattleAction_ShotAnnouncement = 1,
  eBattleAction_Delay = 2,
  eBattleAction_DeployUnit = 3,
  eBattleAction_DeployComplete = 4,
  eBattleAction_UnitStateRefresh = 5,
  eBattleAction_Realignment = 6,
  eBattleAction_SelectTarget = 7,
  eBattleAction_BattleCommandTargets = 8,
  eBattleAction_BattleCommandCutScene = 9,
  eBattleAction_BattleCommandDone = 10,
  eBattleAction_Fire = 11,
  eBattleAction_ShotHit = 12,
  eBattleAction_Hit = 13,
  eBattleAction_PersistentDamage = 14,
  eBattleAction_AttachBuff = 15,
  eBattleAction_DetachBuff = 16,
  eBattleAction_RemoveDebuffs = 17,
  eBattleAction_UnitDestroyed = 18,
  eBattleAction_PhaseStart = 19,
  eBattleAction_PhaseEnd = 20,
  eBattleAction_Turn = 21,
  eBattleAction_WaitForRealignment = 22,
  eBattleAction_BattleEnd = 24,
  eBattleAction_Directing = 25,
  eBattleAction_CommandWarningEnd = 26,
  eBattleAction_PrologueDirecting = 27,
  eBattleAction_BattleResult = 28
};

// Result of a hit node (types 12 and 13).
enum eBattleHitResult : uint16_t {
  eBattleHit_Miss = 0,
  eBattleHit_Restored = 1,
  eBattleHit_Hit = 2,
  eBattleHit_CriticalRestore = 3,
  eBattleHit_Critical = 4,
  eBattleHit_Intercepted = 5,
  eBattleHit_Blocked = 6,
  eBattleHit_FullyBlocked = 7
};

// Side byte of a node: the player's side, the enemy side, or no unit.
inline constexpr uint8_t kPlayerSide = 0;
inline constexpr uint8_t kEnemySide = 1;
inline constexpr uint8_t kBothSides = 2;
inline constexpr uint8_t kNoSlot = 0xFF;

// One 20-byte action node, zero-filled before its fields are written: byte 0 the type, 1 the
// side, 2 the slot, 3 unused, 4 to 19 the payload of the type. Values are written little-endian
// whatever the host, so a node stream is the same bytes on every machine. Offsets are from the
// start of the node.
struct _sBattleActionNode {
  static constexpr std::size_t kSize = 20;

  uint8_t Data[kSize] = {};

  uint8_t Type() const { return Data[0]; }
  uint8_t Side() const { return Data[1]; }
  uint8_t Slot() const { return Data[2]; }

  // Writes past the node's end are dropped; reads past it give 0.
  void SetU8(std::size_t offset, uint8_t value) { Write(offset, value, 1); }
  void SetU16(std::size_t offset, uint16_t value) { Write(offset, value, 2); }
  void SetU32(std::size_t offset, uint32_t value) { Write(offset, value, 4); }
  // Nine slot bytes from offset: the given slots in order (at most nine), the rest 0xFF.
  void SetSlotList(std::size_t offset, std::span<const uint8_t> slots);

  uint8_t U8(std::size_t offset) const { return uint8_t(Read(offset, 1)); }
  uint16_t U16(std::size_t offset) const { return uint16_t(Read(offset, 2)); }
  uint32_t U32(std::size_t offset) const { return Read(offset, 4); }

 private:
  void Write(std::size_t offset, uint32_t value, std::size_t width);
  uint32_t Read(std::size_t offset, std::size_t width) const;
};
static_assert(sizeof(_sBattleActionNode) == _sBattleActionNode::kSize);

std::unique_ptr<_sBattleActionNode> MakeActionNode(eBattleActionType type, uint8_t side,
                                                   uint8_t slot);
