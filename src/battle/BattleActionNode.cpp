/*
 * Reads and writes the fields of a fixed-size node byte by byte behind one bounds check, and
 * builds nodes with their header bytes set.
 */
#include "battle/BattleActionNode.h"

namespace {

constexpr std::size_t kSlotListLength = 9;

bool Fits(std::size_t offset, std::size_t width) {
  // Comparing with the room left avoids an overflowing sum: offset 18 leaves 2 bytes, so a width
  // of 4 is refused.
  return offset <= _sBattleActionNode::kSize && width <= _sBattleActionNode::kSize - offset;
}

}  // namespace

void _sBattleActionNode::Write(std::size_t offset, uint32_t value, std::size_t width) {
  if (!Fits(offset, width)) return;
  // The low byte goes first: 0x1234 at width 2 is stored as 0x34, 0x12.
  for (std::size_t i = 0; i < width; ++i) Data[offset + i] = uint8_t(value >> (8 * i));
}

uint32_t _sBattleActionNode::Read(std::size_t offset, std::size_t width) const {
  if (!Fits(offset, width)) return 0;
  uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= uint32_t(Data[offset + i]) << (8 * i);
  return value;
}

void _sBattleActionNode::SetSlotList(std::size_t offset, std::span<const uint8_t> slots) {
  for (std::size_t i = 0; i < kSlotListLength; ++i) {
    SetU8(offset + i, i < slots.size() ? slots[i] : kNoSlot);
  }
}

std::unique_ptr<_sBattleActionNode> MakeActionNode(eBattleActionType type, uint8_t side,
                                                   uint8_t slot) {
  auto node = std::make_unique<_sBattleActionNode>();
  node->Data[0] = type;
  node->Data[1] = side;
  node->Data[2] = slot;
  return node;
}
