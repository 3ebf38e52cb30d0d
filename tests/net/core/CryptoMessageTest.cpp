/*
 * Exercises EncryptMessage and DecryptMessage with AES and Fast keys, mostly on a message made of
 * a header followed by a payload, where the offset argument marks the start of the payload. The
 * byte-array functions serve as the reference for the expected cipher bytes. The later tests fix
 * how failures show: an empty input returns false and leaves the output alone, a failed decryption
 * returns false but has already resized the output, and misuse by the caller throws. Outputs start
 * as MessageOf({}) or with content, because an output without a buffer is itself misuse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MessageTestUtil.h"
#include "net/core/CryptoMessage.h"
#include "net/runtime/ErrorType.h"
#include "net/runtime/Exception.h"

namespace {

using message_test::Bytes;
using message_test::ContentOf;
using message_test::MessageOf;
using Net::ByteArray;
using Net::CCryptoAes;
using Net::CCryptoAesKey;
using Net::CCryptoFast;
using Net::CCryptoFastKey;
using Net::CMessage;
using Net::ErrorInfoPtr;

// A received message: a header that the receiver has read, then the encrypted payload.
const Bytes kHeader = {0x13, 0x57, 0x9b};

// Produces a repeatable pattern, 5, 16, 27 and so on modulo 256. As 11 is odd, the bytes repeat
// only after 256 positions, so a shifted or swapped block shows up in a comparison.
Bytes Payload(size_t length) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 11 + 5);
  return bytes;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

ByteArray ToByteArray(const Bytes& bytes) {
  return ByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

Bytes ToBytes(const ByteArray& array) {
  return Bytes(array.GetData(), array.GetData() + array.GetCount());
}

// The seed slides a 16-byte window along the pattern: seed 0 starts at byte 5, seed 1 at byte 16.
// Different small seeds therefore give different keys, and the raw buffer is sized so that the
// window ends exactly at its end.
CCryptoAesKey AesKey(uint8_t seed) {
  const Bytes raw = Payload(16 + seed);
  CCryptoAesKey key;
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns a key.
  EXPECT_TRUE(CCryptoAes::ExpandFrom(key, raw.data() + seed, 16, 16));
  return key;
}

CCryptoFastKey FastKey() {
  const Bytes raw = Payload(128);
  CCryptoFastKey key;
  EXPECT_TRUE(CCryptoFast::ExpandFrom(key, raw.data(), 128));
  return key;
}

// The message forms give what the byte-array forms give for the bytes after the offset.
TEST(CryptoMessageTest, AesMatchesTheByteArrayFormAfterTheOffset) {
  const CCryptoAesKey key = AesKey(0);
  for (const size_t n : {1, 11, 12, 100}) {
    SCOPED_TRACE(n);
    const Bytes payload = Payload(n);
    ByteArray expected;
    ASSERT_TRUE(CCryptoAes::EncryptByteArray(key, ToByteArray(payload), expected));

    CMessage cipher = MessageOf({});
    // The expected bytes come from the payload alone, so this fails if a header byte is encrypted
    // or copied to the output.
    ASSERT_TRUE(Net::EncryptMessage(key, MessageOf(Concat(kHeader, payload)), cipher,
                                    static_cast<int>(kHeader.size())));
    EXPECT_EQ(ContentOf(cipher), ToBytes(expected));

    CMessage received = MessageOf(Concat(kHeader, ContentOf(cipher)));
    received.SetReadOffset(static_cast<int>(kHeader.size()));
    CMessage plain = MessageOf({});
    // Passes the read position as the offset, as a receiver does that has just consumed the
    // header.
    ASSERT_TRUE(Net::DecryptMessage(key, received, plain, received.GetReadOffset()));
    EXPECT_EQ(ContentOf(plain), payload);
  }
}

TEST(CryptoMessageTest, FastMatchesTheByteArrayFormAfterTheOffset) {
  const CCryptoFastKey key = FastKey();
  const Bytes payload = Payload(300);
  ErrorInfoPtr err;
  ByteArray expected;
  ASSERT_TRUE(CCryptoFast::EncryptByteArray(key, ToByteArray(payload), expected, err));

  CMessage cipher = MessageOf({});
  ASSERT_TRUE(Net::EncryptMessage(key, MessageOf(Concat(kHeader, payload)), cipher,
                                  static_cast<int>(kHeader.size()), err));
  EXPECT_EQ(ContentOf(cipher), ToBytes(expected));

  CMessage plain = MessageOf({});
  ASSERT_TRUE(Net::DecryptMessage(key, MessageOf(Concat(kHeader, ContentOf(cipher))), plain,
                                  static_cast<int>(kHeader.size()), err));
  EXPECT_EQ(ContentOf(plain), payload);
  // Both successful calls must leave the error pointer unset.
  EXPECT_EQ(err.get(), nullptr);
}

TEST(CryptoMessageTest, ShorterContentLowersTheReadOffset) {
  const CCryptoAesKey key = AesKey(1);
  CMessage out = MessageOf(Payload(64));
  // Position 40 lies inside the old 64 bytes but outside the 16 bytes that encrypting 3 bytes
  // yields. The call has to pull it back to the new end, or the position would point past the
  // content.
  out.SetReadOffset(40);
  ASSERT_TRUE(Net::EncryptMessage(key, MessageOf(Payload(3)), out, 0));
  EXPECT_EQ(out.GetLength(), 16);
  EXPECT_EQ(out.GetReadOffset(), 16);

  const CMessage cipher = out;
  CMessage plain = MessageOf(Payload(64));
  plain.SetReadOffset(10);
  ASSERT_TRUE(Net::DecryptMessage(key, MessageOf(ContentOf(cipher)), plain, 0));
  EXPECT_EQ(ContentOf(plain), Payload(3));
  EXPECT_EQ(plain.GetReadOffset(), 3);

  // A read position inside the new content stays.
  CMessage longer = MessageOf(Payload(8));
  longer.SetReadOffset(5);
  ASSERT_TRUE(Net::EncryptMessage(key, MessageOf(Payload(30)), longer, 0));
  EXPECT_EQ(longer.GetReadOffset(), 5);
}

TEST(CryptoMessageTest, NothingAfterTheOffsetFailsWithoutTouchingAnything) {
  const CCryptoAesKey aes = AesKey(2);
  const CCryptoFastKey fast = FastKey();
  const CMessage in = MessageOf(kHeader);
  // The header is 3 bytes long, so offset 3 leaves exactly nothing and 4 and 100 lie past the end.
  // All three return false, whereas a negative offset throws.
  for (const int offset : {3, 4, 100}) {
    SCOPED_TRACE(offset);
    CMessage out = MessageOf({9, 9});
    ErrorInfoPtr err;
    EXPECT_FALSE(Net::EncryptMessage(aes, in, out, offset));
    EXPECT_FALSE(Net::DecryptMessage(aes, in, out, offset));
    EXPECT_FALSE(Net::EncryptMessage(fast, in, out, offset, err));
    EXPECT_FALSE(Net::DecryptMessage(fast, in, out, offset, err));
    // The error pointer stays null although the calls failed, so a caller has to check the return
    // value and not the error.
    EXPECT_EQ(err.get(), nullptr);
    EXPECT_EQ(ContentOf(out), (Bytes{9, 9}));
  }
  CMessage out = MessageOf({});
  // A default-constructed key that was never expanded makes encryption return false, and the
  // output stays empty.
  EXPECT_FALSE(Net::EncryptMessage(CCryptoAesKey(), MessageOf(Payload(5)), out, 0));
  EXPECT_EQ(out.GetLength(), 0);
}

TEST(CryptoMessageTest, FailedDecryptionKeepsTheCipherLength) {
  const CCryptoAesKey key = AesKey(3);
  CMessage cipher = MessageOf({});
  ASSERT_TRUE(Net::EncryptMessage(key, MessageOf(Payload(20)), cipher, 0));
  CMessage plain = MessageOf({});
  EXPECT_FALSE(Net::DecryptMessage(AesKey(4), cipher, plain, 0));
  // The 20-byte payload became 32 cipher bytes, and the output keeps that length after the
  // failure. Its length therefore says nothing about success.
  EXPECT_EQ(plain.GetLength(), 32);
  // Not a whole number of blocks after the offset.
  EXPECT_FALSE(Net::DecryptMessage(key, cipher, plain, 1));
  // Offset 1 leaves 31 of the 32 cipher bytes, and the output was resized to that before the call
  // failed.
  EXPECT_EQ(plain.GetLength(), 31);

  const CCryptoFastKey fast = FastKey();
  ErrorInfoPtr err;
  CMessage fastCipher = MessageOf({});
  ASSERT_TRUE(Net::EncryptMessage(fast, MessageOf(Payload(20)), fastCipher, 0, err));
  Bytes damaged = ContentOf(fastCipher);
  // Flipping one bit of the last byte is enough for the checksum to reject the message.
  damaged.back() ^= 1;
  EXPECT_FALSE(Net::DecryptMessage(fast, MessageOf(damaged), plain, 0, err));
  // The Fast cipher of these 20 bytes is 22 bytes long, and the output is left at that length.
  EXPECT_EQ(plain.GetLength(), 22);
  ASSERT_NE(err.get(), nullptr);
  EXPECT_EQ(err->errorType, Net::ErrorType::DecryptFail);
  EXPECT_EQ(err->comment, "checksum failure.");
}

TEST(CryptoMessageTest, CallerErrorsThrow) {
  const CCryptoAesKey key = AesKey(5);
  const CMessage in = MessageOf(Payload(10));
  CMessage out = MessageOf({});
  EXPECT_THROW(Net::EncryptMessage(key, in, out, -1), Net::Exception);
  // A copy shares the buffer of the message it was made from.
  CMessage shared = in;
  EXPECT_THROW(Net::EncryptMessage(key, in, shared, 0), Net::Exception);
  // A default-constructed message has no buffer to write the result into, which counts as a caller
  // error and not as a failed encryption.
  CMessage noBuffer;
  EXPECT_THROW(Net::EncryptMessage(key, in, noBuffer, 0), Net::Exception);
}

}  // namespace
