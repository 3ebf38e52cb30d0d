/*
 * Covers the storage side of CMessage: messages without a buffer, with an internal one, and with
 * memory attached from outside, and the raw reads and writes on top of them. Content is appended
 * at the end while a separate read position moves through it, and the tests check both after each
 * kind of failure. Running out of input returns false and moves nothing, while misuse such as a
 * missing buffer, a negative length or the wrong buffer kind throws. ThrownText turns the thrown
 * exception into a string, so the exact wording is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "MessageTestUtil.h"
#include "net/Message.h"
#include "net/runtime/ByteArray.h"

namespace {

using namespace message_test;

// These constants have to match the library's messages character for character, since the tests
// compare whole strings.
constexpr char kNullArray[] = "error: ArrayPtr is null!";
constexpr char kOutOfBound[] = "Array index out of range!";
constexpr char kInvalidArgument[] = "An invalid argument is detected!";
constexpr char kInternalTaken[] =
    "Cannot use internal buffer because the other typed buffer already exists. Consider using "
    "UninitBuffer().";
constexpr char kExternalTaken[] =
    "Cannot use external buffer because the other typed buffer already exists. Consider using "
    "UninitBuffer().";

TEST(MessageBuffer, WithoutBufferEveryByteAccessThrows) {
  Net::CMessage message;
  EXPECT_FALSE(message.HasBuffer());
  EXPECT_EQ(ThrownText([&] { message.GetLength(); }), kNullArray);
  EXPECT_EQ(ThrownText([&] { message.GetData(); }), kNullArray);
  EXPECT_EQ(ThrownText([&] { message << 1; }), kNullArray);
  EXPECT_EQ(ThrownText([&] {
              uint8_t b;
              message.Read(b);
            }),
            kNullArray);
  EXPECT_EQ(ThrownText([&] { message.SetLength(1); }), kNullArray);
  message.SetLength(0);  // allowed, changes nothing
  EXPECT_FALSE(message.HasBuffer());
}

TEST(MessageBuffer, InternalBufferHasRoomForHeadersAndSurvivesReuse) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.UseInternalBuffer();  // keeps the array it has
  EXPECT_TRUE(message.IsInternalBuffer());
  EXPECT_EQ(message.GetLength(), 0);
  // Appends far more than a few headers' worth of bytes to show that the content survives any
  // growth. The values wrap at 256, so the last one, 999, is stored as 231.
  for (int i = 0; i < 1000; ++i) message << static_cast<uint8_t>(i);
  ASSERT_EQ(message.GetLength(), 1000);
  EXPECT_EQ(message.GetData()[999], static_cast<uint8_t>(999));
}

TEST(MessageBuffer, ExternalBufferNeverGrowsPastItsCapacity) {
  uint8_t memory[4] = {};
  Net::CMessage message;
  // Attached memory counts as free room and not as content: the length starts at 0 and the 4 bytes
  // are the capacity.
  message.AttachExternalBuffer(memory, sizeof memory);
  message << static_cast<uint16_t>(0x0201);
  // Two bytes are used and an int32 needs four more, which makes 6 against a capacity of 4. The
  // check comes before the write, so no partial value is left.
  EXPECT_EQ(ThrownText([&] { message << static_cast<int32_t>(7); }), kOutOfBound);
  EXPECT_EQ(message.GetLength(), 2);  // the failed append changed nothing
  EXPECT_EQ(memory[0], 0x01);
  EXPECT_EQ(ThrownText([&] { message.UseInternalBuffer(); }), kInternalTaken);

  Net::CMessage nothing;
  // A null pointer or a zero capacity attaches nothing and does not throw, so the message remains
  // without a buffer.
  nothing.AttachExternalBuffer(nullptr, 10);
  EXPECT_FALSE(nothing.HasBuffer());
  nothing.AttachExternalBuffer(memory, 0);
  EXPECT_FALSE(nothing.HasBuffer());
}

TEST(MessageBuffer, FixedWidthValuesAreLittleEndian) {
  Net::CMessage message = EmptyMessage();
  // The casts choose the overload and with it the width on the wire. The ten values take
  // 1+1+2+4+4+4+8+8+1+2 = 35 bytes, with no padding or type marks between them.
  message << true << static_cast<uint8_t>(0xAB) << static_cast<uint16_t>(0x1234)
          << static_cast<int32_t>(-2) << static_cast<uint32_t>(0xA1B2C3D4u) << 1.0f
          << static_cast<long long>(0x0102030405060708LL) << -0.5;
  message.Write_NoTestSplitter_POD(static_cast<signed char>(-1));
  message.Write_POD(static_cast<unsigned short>(7));
  EXPECT_EQ(ContentOf(message),
            (Bytes{0x01, 0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1,
                   0x00, 0x00, 0x80, 0x3F, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xBF, 0xFF, 0x07, 0x00}));

  bool flag = false;
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  int32_t i32 = 0;
  uint32_t u32 = 0;
  float f = 0;
  long long i64 = 0;
  double d = 0;
  signed char s8 = 0;
  unsigned short tail = 0;
  // The reads have to follow the order and widths of the writes, because nothing on the wire tells
  // the types apart. The && chain stops at the first read that fails.
  ASSERT_TRUE(message.Read(flag) && message.Read(u8) && message.Read(u16) && message.Read(i32) &&
              message.Read(u32) && message.Read_POD(f) && message.Read(i64) && message.Read(d) &&
              message.Read_NoTestSplitter_POD(s8) && message.Read(tail));
  EXPECT_TRUE(flag);
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u32, 0xA1B2C3D4u);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(i64, 0x0102030405060708LL);
  EXPECT_EQ(d, -0.5);
  EXPECT_EQ(s8, -1);
  EXPECT_EQ(tail, 7);
  EXPECT_EQ(message.GetRemainingLength(), 0);
}

TEST(MessageBuffer, ShortReadLeavesTargetAndPositionAlone) {
  Net::CMessage message = MessageOf({0x05});
  uint16_t wide = 0xBEEF;
  EXPECT_FALSE(message.Read(wide));
  EXPECT_EQ(wide, 0xBEEF);
  EXPECT_EQ(message.GetReadOffset(), 0);
  uint8_t narrow = 0;
  EXPECT_TRUE(message.Read(narrow));
  EXPECT_EQ(narrow, 5);

  // A bool is one byte, and a value other than 1, here 2, still reads as true.
  Net::CMessage anyNonZero = MessageOf({0x02});
  bool flag = false;
  EXPECT_TRUE(anyNonZero.Read(flag));
  EXPECT_TRUE(flag);

  Net::CMessage raw = MessageOf({1, 2, 3});
  uint8_t out[4] = {9, 9, 9, 9};
  // Asking for 4 of 3 bytes copies nothing at all, so the same bytes can still be read with the
  // right length.
  EXPECT_FALSE(raw.Read_NoTestSplitter(out, 4));
  EXPECT_EQ(out[0], 9);
  EXPECT_TRUE(raw.Read_NoTestSplitter(out, 3));
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(ThrownText([&] { raw.Write_NoTestSplitter(out, -1); }), kInvalidArgument);
}

TEST(MessageBuffer, ReadOffsetStaysInsideTheContent) {
  Net::CMessage message = MessageOf({1, 2, 3});
  // An offset equal to the length is valid and means that everything has been read; one more
  // throws and leaves the position as it was.
  message.SetReadOffset(3);
  EXPECT_EQ(message.GetRemainingLength(), 0);
  EXPECT_EQ(ThrownText([&] { message.SetReadOffset(4); }),
            "Cannot set the read offset out of the range! Length=3, Offset=4");
  EXPECT_EQ(message.GetReadOffset(), 3);

  message.SetReadOffset(1);
  // From position 1, skipping 3 would end at 4, past the length of 3, so it fails; skipping 2 ends
  // exactly at the end.
  EXPECT_FALSE(message.SkipRead(3));
  EXPECT_EQ(message.GetReadOffset(), 1);
  EXPECT_TRUE(message.SkipRead(2));
  EXPECT_EQ(message.GetReadOffset(), 3);

  // Shrinking the content does not move the read position.
  message.SetLength(1);
  // The position can therefore lie beyond the content, here 3 against a length of 1, and code that
  // shrinks a message has to adjust it itself.
  EXPECT_EQ(message.GetReadOffset(), 3);
}

TEST(MessageBuffer, ReadWithShareBufferHandsOverBytesWithoutCopying) {
  Net::CMessage message = MessageOf({1, 2, 3, 4});
  uint8_t first;
  ASSERT_TRUE(message.Read(first));

  Net::CMessage none;
  // A zero length succeeds without attaching a buffer, so a caller must not expect one on the
  // target.
  EXPECT_TRUE(message.ReadWithShareBuffer(none, 0));
  EXPECT_FALSE(none.HasBuffer());

  Net::CMessage tooMuch;
  // Only 3 bytes are unread after the first one, so a request for 4 fails and leaves both messages
  // as they were.
  EXPECT_FALSE(message.ReadWithShareBuffer(tooMuch, 4));
  EXPECT_FALSE(tooMuch.HasBuffer());
  EXPECT_EQ(message.GetReadOffset(), 1);

  Net::CMessage part;
  ASSERT_TRUE(message.ReadWithShareBuffer(part, 2));
  // Equal pointers show that both messages look at the same memory, the part starting at index 1.
  EXPECT_EQ(part.GetData(), message.GetData() + 1);
  EXPECT_EQ(ContentOf(part), (Bytes{2, 3}));
  EXPECT_EQ(message.GetReadOffset(), 3);

  Net::CMessage internal = EmptyMessage();
  // The target must not have a buffer yet. One with an internal buffer and one that already shares
  // memory are both refused, each with its own text.
  EXPECT_EQ(ThrownText([&] { message.ReadWithShareBuffer(internal, 1); }), kExternalTaken);
  EXPECT_EQ(ThrownText([&] { message.ReadWithShareBuffer(part, 1); }), kInternalTaken);
  EXPECT_EQ(ThrownText([&] { message.ReadWithShareBuffer(none, -1); }), kInvalidArgument);
}

TEST(MessageBuffer, CopyToTakesTheWholeContentWhateverTheReadPosition) {
  Net::CMessage message = MessageOf({7, 8, 9});
  ASSERT_TRUE(message.SkipRead(2));
  Net::ByteArrayPtr copy;
  message.CopyToT(copy);
  ASSERT_FALSE(copy.IsNull());
  EXPECT_EQ(*copy, Net::ByteArray(message.GetData(), 3));
  EXPECT_EQ((*copy)[0], 7);
}

TEST(MessageBuffer, ThrowOnWrongLengthNamesTheLimit) {
  // The limit is inclusive: 5 of 5 passes, while a negative length fails like one that is too
  // large.
  EXPECT_EQ(ThrownText([] { Net::ThrowOnWrongLength("Message.WriteString", 5, 5); }),
            "(no exception)");
  EXPECT_EQ(ThrownText([] { Net::ThrowOnWrongLength("Message.WriteString", -1, 5); }),
            "Message.WriteString failed! length=-1,max=5");
}

}  // namespace
