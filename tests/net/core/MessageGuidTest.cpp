/*
 * Checks that a GUID travels as its 16 bytes in memory and that a truncated one is refused whole.
 */
#include <gtest/gtest.h>

#include "MessageTestUtil.h"
#include "net/core/MessageGuid.h"

namespace {

using namespace message_test;

const Net::Guid kGuid(Net::PNGUID{
    0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}});

TEST(MessageGuid, SixteenBytesInMemoryOrder) {
  Net::CMessage message = EmptyMessage();
  message << kGuid;
  // The first three fields appear low byte first, so 0x00112233 becomes 33 22 11 00, while the
  // last eight bytes keep their order.
  EXPECT_EQ(ContentOf(message), (Bytes{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99,
                                       0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
  Net::Guid read;
  ASSERT_TRUE(Net::Read(message, read));
  EXPECT_EQ(read, kGuid);
}

TEST(MessageGuid, FifteenBytesLeaveGuidAndPosition) {
  Net::CMessage message = MessageOf(Bytes(15, 0x01));
  // Starts from a known value, so that a partial overwrite would show.
  Net::Guid read = kGuid;
  EXPECT_FALSE(Net::Read(message, read));
  EXPECT_EQ(read, kGuid);
  EXPECT_EQ(message.GetReadOffset(), 0);
}

}  // namespace
