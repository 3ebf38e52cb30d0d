/*
 * Checks both directions of CAcrMessageRecovery: which sent frames stay stored after an
 * acknowledgement, and which received message IDs count as new. IDs are signed 32-bit numbers that
 * wrap, so the cases sit around INT32_MAX and 0, where a plain comparison would give the wrong
 * order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "net/transport/AcrMessageRecovery.h"

namespace Net {
namespace {

std::vector<int32_t> StoredIds(const CAcrMessageRecovery& store) {
  std::vector<int32_t> ids;
  for (const auto& stored : store.Unguarantees()) ids.push_back(stored.id);
  return ids;
}

// Stores count frames under consecutive IDs. Each frame is split into two fragments, so a store
// that kept only the first would lose the byte 3.
void AddFrames(CAcrMessageRecovery& store, int count) {
  const uint8_t bytes[3] = {1, 2, 3};
  for (int i = 0; i < count; ++i) {
    CSendFragRefs frame;
    frame.Add(bytes, 2);
    frame.Add(bytes + 2, 1);
    store.Unguarantee_Add(store.PopNextMessageIDToSend(), frame);
  }
}

TEST(AcrMessageRecoveryTest, AcknowledgementsDropWhatCameBeforeThemAcrossTheWrap) {
  struct Case {
    int32_t first;
    int32_t ack;  // as an offset from first; INT32_MIN: 0 itself
    std::vector<int32_t> kept;  // offsets from first
  };
  const Case cases[] = {
      {100, INT32_MIN, {0, 1, 2, 3}},  // 0 acknowledges nothing
      {100, 2, {2, 3}},                // n keeps n
      {100, 4, {}},
      {INT32_MAX - 1, 3, {3}},         // the numbers wrap past INT32_MAX
      {-2, 2, {2, 3}},                 // and past 0
  };
  for (const Case& c : cases) {
    CAcrMessageRecovery store(c.first, 0);
    AddFrames(store, 4);
    // Adds as unsigned because signed overflow is undefined: INT32_MAX - 1 plus 3 becomes
    // INT32_MIN + 1.
    const auto at = [&](int32_t offset) {
      return static_cast<int32_t>(static_cast<uint32_t>(c.first) + static_cast<uint32_t>(offset));
    };
    // An ack of 0 drops nothing when the IDs start at 100, but in the last row -2 + 2 is also 0
    // and there it drops -2 and -1.
    store.Unguarantees_RemoveUntil(c.ack == INT32_MIN ? 0 : at(c.ack));
    std::vector<int32_t> expected;
    for (const int32_t offset : c.kept) expected.push_back(at(offset));
    EXPECT_EQ(StoredIds(store), expected) << "first " << c.first << " ack " << c.ack;
  }
}

TEST(AcrMessageRecoveryTest, StoresWholeFramesAndDropsDuplicatesAcceptingGaps) {
  CAcrMessageRecovery store(7, INT32_MAX);
  AddFrames(store, 1);
  ASSERT_EQ(store.Unguarantees().size(), 1u);
  EXPECT_EQ(store.Unguarantees().front().frame, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(store.PeekNextMessageIDToSend(), 8);
  EXPECT_TRUE(store.ProcessReceivedMessageID(INT32_MAX));
  EXPECT_EQ(store.PeekNextMessageIDToReceive(), INT32_MIN);
  EXPECT_FALSE(store.ProcessReceivedMessageID(INT32_MAX));  // again: a duplicate
  // Skips INT32_MIN to INT32_MIN + 4. The next expected ID becomes INT32_MIN + 6, so the skipped
  // INT32_MIN + 4 is refused afterwards although it never arrived.
  EXPECT_TRUE(store.ProcessReceivedMessageID(INT32_MIN + 5));  // a gap
  EXPECT_FALSE(store.ProcessReceivedMessageID(INT32_MIN + 4));
  EXPECT_EQ(store.PeekNextMessageIDToReceive(), INT32_MIN + 6);
}

}  // namespace
}  // namespace Net
