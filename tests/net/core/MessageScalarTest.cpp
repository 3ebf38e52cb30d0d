/*
 * Tests the variable-length integer coding that messages use for counts and lengths, and the fixed
 * 8-byte form that replaces it in simple packet mode. One table of values and bytes drives both
 * the writers and the readers, at 32 and 64 bits. Other tests feed truncated and overlong input
 * and require that neither the target nor the read position changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "MessageTestUtil.h"
#include "net/Message.h"

namespace {

using namespace message_test;

struct ScalarCase {
  int64_t value;
  Bytes bytes;
};

// Bytes with 0x80 set carry 7 bits, lowest first, and more follow. The final byte carries 6 bits,
// and its 0x40 marks a negative number, stored as its complement. So 300 is AC 02 (44 + 2*128), 64
// needs a second byte, and -65 is stored as 64 with the sign: C0 40.
const ScalarCase kScalarCases[] = {
    {0, {0x00}},
    {1, {0x01}},
    {63, {0x3F}},
    {64, {0xC0, 0x00}},
    {127, {0xFF, 0x00}},
    {128, {0x80, 0x01}},
    {300, {0xAC, 0x02}},
    {8191, {0xFF, 0x3F}},
    {8192, {0x80, 0xC0, 0x00}},
    {1048576, {0x80, 0x80, 0xC0, 0x00}},
    {-1, {0x40}},
    {-64, {0x7F}},
    {-65, {0xC0, 0x40}},
    {-128, {0xFF, 0x40}},
    {std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    {std::numeric_limits<int32_t>::min(), {0xFF, 0xFF, 0xFF, 0xFF, 0x47}},
    {4294967296, {0x80, 0x80, 0x80, 0x80, 0x10}},
    {std::numeric_limits<int64_t>::max(),
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
    {std::numeric_limits<int64_t>::min(),
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x40}},
};

// Keeps values that an int cannot hold away from the 32-bit writer, where the cast would change
// them.
bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

TEST(CompactScalar, WritesAndReadsTheVectorTable) {
  for (const ScalarCase& c : kScalarCases) {
    SCOPED_TRACE(c.value);
    Net::CMessage wide = EmptyMessage();
    Net::Message_WriteScalar(wide, static_cast<long long>(c.value));
    EXPECT_EQ(ContentOf(wide), c.bytes);
    if (FitsInt32(c.value)) {
      Net::CMessage narrow = EmptyMessage();
      Net::Message_WriteScalar(narrow, static_cast<int>(c.value));
      EXPECT_EQ(ContentOf(narrow), c.bytes);
    }

    long long read64 = 99;
    ASSERT_TRUE(Net::Message_ReadScalar(wide, read64));
    EXPECT_EQ(read64, c.value);
    EXPECT_EQ(wide.GetReadOffset(), static_cast<int>(c.bytes.size()));

    // The 32-bit reader keeps the low half of the same result.
    Net::CMessage again = MessageOf(c.bytes);
    int read32 = 99;
    ASSERT_TRUE(Net::Message_ReadScalar(again, read32));
    // For 4294967296 this gives 0 and for the largest int64 it gives -1. The reader still reports
    // success, so a caller that needs the full range has to use the 64-bit form.
    EXPECT_EQ(read32, static_cast<int32_t>(c.value));
    EXPECT_EQ(again.GetReadOffset(), static_cast<int>(c.bytes.size()));
  }
}

TEST(CompactScalar, IncompleteOrOverlongInputFailsWithoutMoving) {
  const Bytes kFailing[] = {
      {},
      {0x80},
      {0xFF, 0xFF, 0xFF},
      {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00},  // no final in 10
  };
  for (const Bytes& bytes : kFailing) {
    // A byte read beforehand puts the scalar at position 1, so a reader that fell back to 0 on
    // failure would be noticed.
    Net::CMessage message = MessageOf(Bytes{0x07});
    message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
    uint8_t lead;
    ASSERT_TRUE(message.Read(lead));
    long long value = 42;
    EXPECT_FALSE(Net::Message_ReadScalar(message, value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(message.GetReadOffset(), 1);
  }
  // A final byte in tenth place is still a scalar.
  Net::CMessage tenBytes =
      MessageOf({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x05});
  long long value = 42;
  EXPECT_TRUE(Net::Message_ReadScalar(tenBytes, value));
  // Nine continuation bytes without value bits and a final 00 make 0; the trailing 05 stays
  // unread.
  EXPECT_EQ(value, 0);
  EXPECT_EQ(tenBytes.GetReadOffset(), 10);
}

TEST(CompactScalar, SimplePacketModeUsesRawEightBytes) {
  Net::CMessage message = EmptyMessage(true);
  // The int is sign-extended to 8 bytes, hence the run of FF after FE.
  Net::Message_WriteScalar(message, -2);
  Net::Message_WriteScalar(message, 0x123456789LL);
  EXPECT_EQ(ContentOf(message), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                       0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00}));
  int first = 0;
  ASSERT_TRUE(Net::Message_ReadScalar(message, first));
  EXPECT_EQ(first, -2);
  int low = 0;
  // Reads all 8 bytes and keeps the low 32 bits, dropping the leading 1 of 0x123456789.
  ASSERT_TRUE(Net::Message_ReadScalar(message, low));
  EXPECT_EQ(low, 0x23456789);

  // Seven bytes are one short of the fixed form, so the read fails even though a compact scalar
  // would have fitted.
  Net::CMessage shortMessage = MessageOf({1, 2, 3, 4, 5, 6, 7}, true);
  long long value = 42;
  EXPECT_FALSE(Net::Message_ReadScalar(shortMessage, value));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(shortMessage.GetReadOffset(), 0);
}

}  // namespace
