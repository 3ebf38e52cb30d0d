/*
 * Pushes and pops counted bytes on a queue that grows by 1024 and checks its buffer size, head
 * offset and length after each step. Popping may only advance the head, so the tests also follow
 * when the remaining bytes move back to the front.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/core/StreamQueue.h"

namespace {

std::vector<uint8_t> Sequence(int count, int start = 0) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  std::iota(bytes.begin(), bytes.end(), static_cast<uint8_t>(start));
  return bytes;
}

class StreamQueueTest : public ::testing::Test {
 protected:
  void Push(int count, int start = 0) {
    const std::vector<uint8_t> bytes = Sequence(count, start);
    queue.PushBack_Copy(bytes.data(), count);
  }
  void ExpectState(int bufferSize, int head, int length) {
    EXPECT_EQ(queue.GetBufferSize(), bufferSize);
    EXPECT_EQ(queue.GetHeadOffset(), head);
    EXPECT_EQ(queue.GetLength(), length);
  }

  Net::CStreamQueue queue{1024};
};

TEST_F(StreamQueueTest, FirstAppendSizesTheBufferWithGrowBy) {
  Push(100);
  ExpectState(1124, 0, 100);
  EXPECT_EQ(queue.GetData()[99], 99);
}

// Popping 90 of 100 bytes moves the last 10 to the front. A request for more than is there returns
// the number actually removed.
TEST_F(StreamQueueTest, DrainingToAFewBytesMovesThemToTheFront) {
  Push(100);
  EXPECT_EQ(queue.PopFront(90), 90);
  ExpectState(1124, 0, 10);
  EXPECT_EQ(queue.GetData()[0], 90);
  EXPECT_EQ(queue.PopFront(1000), 10);
  ExpectState(1124, 0, 0);
}

TEST_F(StreamQueueTest, CompactsBeforeGrowingWhenAnAppendWouldReachTheEnd) {
  Push(100);
  EXPECT_EQ(queue.PopFront(50), 50);
  ExpectState(1124, 50, 50);
  // From head 50 the data would end at 50 + 50 + 1074 = 1174, past the buffer, but once moved to
  // the front it fills exactly 1124. One more byte then forces growth to 1124 + 1 + 1024 = 2149.
  Push(1074, 100);
  ExpectState(1124, 0, 1124);
  EXPECT_EQ(queue.GetData()[0], 50);
  EXPECT_EQ(queue.GetData()[1123], static_cast<uint8_t>(1123 + 50));
  Push(1);
  ExpectState(1124 + 1 + 1024, 0, 1125);
}

TEST_F(StreamQueueTest, FragmentListsSkipPiecesWithoutData) {
  const uint8_t a[] = {1, 2};
  const uint8_t b[] = {3};
  Net::CSendFragRefs fragments;
  fragments.Add(a, 2);
  // A null piece is left out whatever length it claims.
  fragments.Add(nullptr, 5);
  fragments.Add(b, 1);
  queue.PushBack_Copy(fragments);
  ASSERT_EQ(queue.GetLength(), 3);
  EXPECT_EQ(std::vector<uint8_t>(queue.GetData(), queue.GetData() + 3),
            (std::vector<uint8_t>{1, 2, 3}));
}

// An append of no bytes allocates no buffer either.
TEST_F(StreamQueueTest, ShrinkOfAnEmptyQueueOnlyResetsTheHead) {
  queue.Shrink();
  ExpectState(0, 0, 0);
  Push(0);
  ExpectState(0, 0, 0);
}

}  // namespace
