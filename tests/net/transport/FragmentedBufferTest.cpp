/*
 * Feeds slices of one constant array into a fragment list and reads them back joined, joined up to
 * a byte limit, and as the scatter list of a sendmsg header. The tests fix how empty pieces count,
 * that a piece is taken whole or not at all, and that a refused Add leaves the list as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/runtime/Exception.h"
#include "net/transport/FragmentedBuffer.h"

namespace Net {
namespace {

std::vector<uint8_t> Bytes(const ByteArrayPtr& array) {
  return std::vector<uint8_t>(array->GetData(), array->GetData() + array->GetCount());
}

class FragmentedBufferTest : public ::testing::Test {
 protected:
  // Pieces of 4, 4 and 4 bytes: 0..3, 4..7, 8..11.
  void AddThreeOfFour() {
    for (int i = 0; i < 3; ++i) buffer.Add(data + 4 * i, 4);
  }

  const uint8_t data[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  CFragmentedBuffer buffer;
};

TEST_F(FragmentedBufferTest, AssemblesPiecesInOrder) {
  buffer.Add(data, 3);
  // A piece of zero bytes adds nothing to the total (3 + 0 + 2 = 5) but still counts as a
  // fragment.
  buffer.Add(data + 9, 0);
  buffer.Add(data + 10, 2);
  EXPECT_EQ(buffer.GetTotalLength(), 5);
  EXPECT_EQ(buffer.GetFragmentCount(), 3);
  EXPECT_EQ(Bytes(buffer.Assemble()), (std::vector<uint8_t>{0, 1, 2, 10, 11}));
  buffer.Clear();
  EXPECT_EQ(buffer.GetTotalLength(), 0);
  EXPECT_EQ(buffer.Assemble()->GetCount(), 0);
}

TEST_F(FragmentedBufferTest, AssemblesWholePiecesUpToALimit) {
  AddThreeOfFour();
  struct Case {
    int maxLength, firstIndex;
    std::vector<uint8_t> bytes;
    int count;
  };
  // With a limit of 10 the first two pieces give 8 bytes and the third would make 12, so it stays
  // out. A start index at or past the end yields nothing and does not throw.
  const Case cases[] = {
      {10, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 2},
      {12, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3},
      {3, 0, {}, 0},
      {0, 0, {}, 0},
      {8, 1, {4, 5, 6, 7, 8, 9, 10, 11}, 2},
      {100, 2, {8, 9, 10, 11}, 1},
      {100, 3, {}, 0},
      {100, 7, {}, 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(Bytes(buffer.AssembleUpTo(c.maxLength, c.firstIndex, count)), c.bytes)
        << c.maxLength << " from " << c.firstIndex;
    EXPECT_EQ(count, c.count) << c.maxLength << " from " << c.firstIndex;
  }
  // An empty piece fits even a limit of 0, so it is counted although it brings no bytes.
  buffer.Add(data, 0);
  int count = 0;
  EXPECT_EQ(buffer.AssembleUpTo(0, 3, count)->GetCount(), 0);
  EXPECT_EQ(count, 1);
}

TEST_F(FragmentedBufferTest, RefusesBadArguments) {
  AddThreeOfFour();
  int count = 0;
  EXPECT_THROW(buffer.AssembleUpTo(-1, 0, count), Exception);
  EXPECT_THROW(buffer.AssembleUpTo(4, -1, count), Exception);
  EXPECT_THROW(buffer.Add(data, -1), Exception);
  // 12 bytes are already held, so this length would overflow a signed 32-bit total.
  EXPECT_THROW(buffer.Add(data, 0x7FFFFFFF), Exception);
  EXPECT_EQ(buffer.GetTotalLength(), 12);
  EXPECT_EQ(buffer.GetFragmentCount(), 3);
}

TEST_F(FragmentedBufferTest, ConvertsToMessageHeader) {
  IovecArray elements;
  msghdr header;
  FragmentedBufferToMsgHdr(buffer, elements, header);
  EXPECT_EQ(header.msg_iov, nullptr);
  EXPECT_EQ(header.msg_iovlen, 0u);
  EXPECT_EQ(header.msg_name, nullptr);

  AddThreeOfFour();
  FragmentedBufferToMsgHdr(buffer, elements, header);
  ASSERT_EQ(header.msg_iovlen, 3u);
  EXPECT_EQ(header.msg_iov, elements.data());
  // The entry points into the fixture's own array: pieces are referenced, not copied, so their
  // memory must outlive the header.
  EXPECT_EQ(elements[2].iov_base, data + 8);
  EXPECT_EQ(elements[2].iov_len, 4u);

  for (int i = 3; i < kMaxSendFragments; ++i) buffer.Add(data, 1);
  FragmentedBufferToMsgHdr(buffer, elements, header);
  EXPECT_EQ(header.msg_iovlen, static_cast<size_t>(kMaxSendFragments));
  buffer.Add(data, 1);
  try {
    FragmentedBufferToMsgHdr(buffer, elements, header);
    ADD_FAILURE() << "more pieces than one sendmsg takes";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Array index out of range!");
  }
}

}  // namespace
}  // namespace Net
