/*
 * Builds lists of pieces that point into other memory and appends them to messages, checking
 * order, lengths and failures. A list copies no bytes, so the messages and arrays behind it have
 * to outlive its use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MessageTestUtil.h"
#include "net/core/SendFragRefs.h"

namespace {

using namespace message_test;

// An empty message still counts as a piece; appending it adds nothing.
TEST(SendFragRefs, EmptyMessageIsOnePieceOfLengthZero) {
  Net::CMessage empty = EmptyMessage();
  Net::CSendFragRefs list(empty);
  EXPECT_EQ(list.GetFragmentCount(), 1);
  EXPECT_EQ(list.GetTotalLength(), 0);
  Net::CMessage target = MessageOf({9});
  Net::Message_AppendFragments(target, list);
  EXPECT_EQ(ContentOf(target), Bytes{9});
}

TEST(SendFragRefs, PiecesReferToTheWholeMessageAndAppendInOrder) {
  Net::CMessage ab = MessageOf({0x41, 0x42});
  uint8_t skipped;
  ASSERT_TRUE(ab.Read(skipped));  // the read position does not matter
  Net::CMessage c = MessageOf({0x43});
  Net::CSendFragRefs list(ab);
  list.Add(c);
  // The piece starts at the first byte although one byte of ab has been read, so the total is 2 +
  // 1 = 3.
  EXPECT_EQ(list[0].data, ab.GetData());
  EXPECT_EQ(list.GetTotalLength(), 3);

  Net::CMessage target = EmptyMessage();
  Net::Message_AppendFragments(target, list);
  EXPECT_EQ(ContentOf(target), (Bytes{0x41, 0x42, 0x43}));
}

TEST(SendFragRefs, GrowsBeyondItsInlinePiecesKeepingOrder) {
  std::vector<uint8_t> bytes(40);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  Net::CSendFragRefs list;
  for (size_t i = 0; i < bytes.size(); i += 2) list.Add(&bytes[i], 2);
  // The 20 pieces of 2 bytes become 40 pieces and 80 bytes, so the list has to read its own pieces
  // while it grows.
  list.Add(list);  // a list appended to itself repeats its pieces
  ASSERT_EQ(list.GetFragmentCount(), 40);
  Net::CSendFragRefs copy = list;
  Net::CMessage target = EmptyMessage();
  Net::Message_AppendFragments(target, copy);
  Bytes expected = bytes;
  expected.insert(expected.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(ContentOf(target), expected);
}

TEST(SendFragRefs, AppendFailuresLeaveTheMessageAsItWas) {
  const uint8_t data[] = {1, 2, 3};
  Net::CSendFragRefs negative;
  negative.Add(data, 3);
  // The valid piece in front must not be appended either, which is why the target still holds just
  // the 7 afterwards.
  negative.Add(data, -1);
  Net::CMessage target = MessageOf({7});
  EXPECT_EQ(ThrownText([&] { Net::Message_AppendFragments(target, negative); }),
            "An invalid argument is detected!");
  EXPECT_EQ(ContentOf(target), Bytes{7});

  uint8_t memory[2];
  Net::CMessage external;
  // Two bytes of fixed memory cannot take three, and no part of the piece is written.
  external.AttachExternalBuffer(memory, sizeof memory);
  Net::CSendFragRefs three;
  three.Add(data, 3);
  EXPECT_EQ(ThrownText([&] { Net::Message_AppendFragments(external, three); }),
            "Array index out of range!");
  EXPECT_EQ(external.GetLength(), 0);

  Net::CMessage none;
  EXPECT_EQ(ThrownText([&] { Net::CSendFragRefs fromNothing(none); }), "error: ArrayPtr is null!");
}

TEST(SendFragRefs, SmallStackAllocMessageIsReadyForAHeader) {
  Net::CSmallStackAllocMessage header;
  EXPECT_TRUE(header.IsInternalBuffer());
  EXPECT_EQ(header.GetLength(), 0);
  // The low byte goes first, so 0x5713 becomes 13 57.
  header << static_cast<uint16_t>(0x5713);
  EXPECT_EQ(ContentOf(header), (Bytes{0x13, 0x57}));
}

}  // namespace
