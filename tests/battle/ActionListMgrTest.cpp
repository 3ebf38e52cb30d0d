/*
 * Checks the queue of battle actions and the 20-byte layout of one action node. PutAction takes
 * ownership of a node and refuses null; GetAction peeks when given false and, given true, moves
 * the front node to the played list, which keeps it alive until ClearActionList.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/ActionListMgr.h"

namespace {

std::unique_ptr<_sBattleActionNode> Node(uint8_t slot) {
  return MakeActionNode(eBattleAction_Fire, kPlayerSide, slot);
}

TEST(ActionListMgr, EmptyListGivesNullAndKeepsThePlayedList) {
  CActionListMgr list;
  EXPECT_EQ(list.GetAction(false), nullptr);
  EXPECT_EQ(list.GetAction(true), nullptr);
  EXPECT_EQ(list.PlayedCount(), 0u);
  EXPECT_FALSE(list.PutAction(nullptr));
  EXPECT_EQ(list.PendingCount(), 0u);
}

TEST(ActionListMgr, NodesComeOutInOrderAndPeeksDoNotTake) {
  CActionListMgr list;
  // Raw pointers are noted before ownership moves to the list, and they stay valid until the list
  // is cleared.
  std::vector<_sBattleActionNode*> put;
  for (uint8_t slot = 0; slot < 5; ++slot) {
    auto node = Node(slot);
    put.push_back(node.get());
    ASSERT_TRUE(list.PutAction(std::move(node)));
  }
  for (_sBattleActionNode* expected : put) {
    EXPECT_EQ(list.GetAction(false), expected);
    EXPECT_EQ(list.GetAction(false), expected);
    EXPECT_EQ(list.GetAction(true), expected);
  }
  EXPECT_EQ(list.GetAction(true), nullptr);
  EXPECT_EQ(list.PlayedCount(), put.size());
  // Taken nodes stay alive until the list is cleared.
  EXPECT_EQ(put.front()->Slot(), 0);
  list.ClearActionList();
  EXPECT_EQ(list.PendingCount(), 0u);
  EXPECT_EQ(list.PlayedCount(), 0u);
}

TEST(ActionNode, FieldsAreLittleEndianAtTheirOffsets) {
  auto node = MakeActionNode(eBattleAction_ShotHit, kEnemySide, 7);
  node->SetU8(4, 0);
  node->SetU8(5, 3);
  node->SetU16(6, eBattleHit_Critical);
  node->SetU32(8, 0x01020304);
  // Type, side and slot fill bytes 0 to 2. The low byte comes first, so 0x01020304 at offset 8 is
  // stored as 4, 3, 2, 1.
  const uint8_t expected[20] = {12, 1, 7, 0, 0, 3, 4, 0, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(node->Data[i], expected[i]) << "byte " << i;
  EXPECT_EQ(node->U32(8), 0x01020304u);
  EXPECT_EQ(node->U16(6), 4u);
  // Past the end: nothing written, 0 read.
  node->SetU32(18, 0xFFFFFFFF);
  // A 32-bit write at 18 would need bytes 18 to 21, so not even the two that fit are written.
  EXPECT_EQ(node->U16(18), 0u);
  EXPECT_EQ(node->U32(17), 0u);
}

TEST(ActionNode, SlotListsFillWithNoSlot) {
  auto node = MakeActionNode(eBattleAction_SelectTarget, kPlayerSide, 4);
  const uint8_t slots[] = {1, 4, 8};
  node->SetSlotList(5, slots);
  const uint8_t expected[9] = {1, 4, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(node->U8(5 + i), expected[i]);
  EXPECT_EQ(node->U8(14), 0);
}

}  // namespace
