/*
 * Checks the fast cipher against hand-worked bytes, round trips and exact failure reports. Raw
 * bytes go through ExpandFrom into a key; the Encrypt and Decrypt helpers size the output, run the
 * cipher and pack flag, bytes and error into one Result for the tests to compare. Cipher text is
 * the plain text's length plus a two-byte checksum trailer. ZeroKey takes the key out of the
 * arithmetic, so expected bytes can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/runtime/CryptoFast.h"
#include "net/runtime/ErrorType.h"
#include "net/runtime/Exception.h"
#include "support/Hex.h"

namespace {

using Net::CCryptoFast;
using Net::CCryptoFastKey;
using Net::ErrorInfoPtr;
using Net::ErrorType;
using test_support::FromHex;
using test_support::ToHex;

// EXPECT rather than ASSERT, because gtest's fatal assertions compile only in functions returning
// void. A refused key marks the test failed and is still returned.
CCryptoFastKey ExpandRaw(const std::vector<uint8_t>& raw) {
  CCryptoFastKey key;
  EXPECT_TRUE(CCryptoFast::ExpandFrom(key, raw.data(), static_cast<int32_t>(raw.size())));
  return key;
}

// Raw bytes that expand to an all-zero key: the addend brings each of them to 0.
CCryptoFastKey ZeroKey(int32_t length = 64) {
  return ExpandRaw(
      std::vector<uint8_t>(length, static_cast<uint8_t>(0x100 - CCryptoFast::KeyExpansionAddend)));
}

struct Result {
  bool ok;
  std::vector<uint8_t> bytes;
  ErrorInfoPtr err;
};

// Offers exactly two bytes more than the plain text, the room the trailer needs. On failure bytes
// comes back empty.
Result Encrypt(const CCryptoFastKey& key, const std::vector<uint8_t>& plain) {
  Result r;
  r.bytes.resize(plain.size() + 2);
  int32_t length = static_cast<int32_t>(r.bytes.size());
  r.ok = CCryptoFast::Encrypt(key, plain.data(), static_cast<int32_t>(plain.size()), r.bytes.data(),
                              length, r.err);
  r.bytes.resize(r.ok ? length : 0);
  return r;
}

// Offers a buffer as long as the cipher text and trims it to the length the call reports. The trim
// is made on failure too, so a test can see that a checksum failure still reports the plain
// length.
Result Decrypt(const CCryptoFastKey& key, const std::vector<uint8_t>& cipher) {
  Result r;
  r.bytes.resize(cipher.size());
  int32_t length = static_cast<int32_t>(r.bytes.size());
  r.ok = CCryptoFast::Decrypt(key, cipher.data(), static_cast<int32_t>(cipher.size()),
                              r.bytes.data(), length, r.err);
  r.bytes.resize(length);
  return r;
}

// ASSERT_NE leaves this helper early when err is null, which keeps the lines below from
// dereferencing it; the calling test carries on.
void ExpectError(const Result& r, ErrorType type, const std::string& comment) {
  EXPECT_FALSE(r.ok);
  ASSERT_NE(r.err.get(), nullptr);
  EXPECT_EQ(r.err->errorType, type);
  EXPECT_EQ(r.err->remote, Net::HostID_None);
  EXPECT_EQ(std::string(r.err->comment), comment);
  EXPECT_EQ(r.err->lastReceivedMessage.GetCount(), 0);
}

// Under an all-zero key each byte is rotated right by one bit and added to the previous cipher
// byte; the trailer is the negated 16-bit sum of the plain bytes, high byte first.
TEST(CryptoFastTest, ZeroKeyWorkedCases) {
  struct Case {
    const char* plain;
    const char* cipher;
  };
  // For 010203: 01 rotates to 80; 02 rotates to 01, plus 80 is 81; 03 rotates to 81, plus 81 is
  // 102, of which the byte 02 is kept. The plain sum 6 negates to fffa.
  const Case cases[] = {
      {"00", "000000"},
      {"01", "80ffff"},
      {"010203", "808102fffa"},
      {"ffff", "ff fe fe02"},
  };
  const CCryptoFastKey key = ZeroKey();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const Result encrypted = Encrypt(key, FromHex(c.plain));
    ASSERT_TRUE(encrypted.ok);
    EXPECT_EQ(encrypted.bytes, FromHex(c.cipher));
    EXPECT_EQ(encrypted.err.get(), nullptr);
    const Result decrypted = Decrypt(key, encrypted.bytes);
    ASSERT_TRUE(decrypted.ok);
    EXPECT_EQ(ToHex(decrypted.bytes), ToHex(FromHex(c.plain)));
  }
}

// The trailer sums the plain bytes without the key, so both keys must give the same last two bytes
// while the first n differ.
TEST(CryptoFastTest, KeyChangesTheBytesButNotTheTrailer) {
  std::vector<uint8_t> raw(128);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::vector<uint8_t> plain = FromHex("48656c6c6f2c20776f726c6421");
  const Result a = Encrypt(ZeroKey(128), plain);
  const Result b = Encrypt(ExpandRaw(raw), plain);
  ASSERT_TRUE(a.ok && b.ok);
  const size_t n = plain.size();
  EXPECT_NE(std::vector<uint8_t>(a.bytes.begin(), a.bytes.begin() + n),
            std::vector<uint8_t>(b.bytes.begin(), b.bytes.begin() + n));
  EXPECT_EQ(std::vector<uint8_t>(a.bytes.begin() + n, a.bytes.end()),
            std::vector<uint8_t>(b.bytes.begin() + n, b.bytes.end()));
}

// With zero plain bytes the difference of neighbouring cipher bytes is the rotated key byte, so
// equal differences show equal key bytes.
TEST(CryptoFastTest, KeyIndexWraps) {
  std::vector<uint8_t> raw(64, static_cast<uint8_t>(0x100 - CCryptoFast::KeyExpansionAddend));
  raw[0] = 0x42;
  // 66 zero bytes run past the 64-byte key: index 64 meets key byte 0 again, so its step equals
  // the first cipher byte, which has 0 before it. Steps 63 and 65 use key bytes 63 and 1, both
  // expanded to zero.
  const Result r = Encrypt(ExpandRaw(raw), std::vector<uint8_t>(66, 0));
  ASSERT_TRUE(r.ok);
  const auto step = [&](size_t i) { return static_cast<uint8_t>(r.bytes[i] - r.bytes[i - 1]); };
  EXPECT_NE(r.bytes[0], 0);
  EXPECT_EQ(step(64), r.bytes[0]);
  EXPECT_EQ(step(63), 0);
  EXPECT_EQ(step(65), 0);
}

TEST(CryptoFastTest, DamageToTheTrailerOrLastByteFailsTheChecksum) {
  std::vector<uint8_t> raw(256);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(255 - i);
  const CCryptoFastKey key = ExpandRaw(raw);
  const std::vector<uint8_t> plain = FromHex("000102030405060708090a0b0c0d0e0f10");
  const Result encrypted = Encrypt(key, plain);
  ASSERT_TRUE(encrypted.ok);
  const size_t n = plain.size();
  // With 17 plain bytes these are indices 16, 17 and 18. Nothing chains from the last cipher byte,
  // so damage there changes one plain byte and the sum must move. Damage further back changes two
  // neighbours, whose changes can cancel out.
  for (const size_t at : {n - 1, n, n + 1}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> damaged = encrypted.bytes;
    damaged[at] ^= 0x10;
    const Result r = Decrypt(key, damaged);
    ExpectError(r, ErrorType::DecryptFail, "checksum failure.");
    EXPECT_EQ(r.bytes.size(), n);
  }
}

TEST(CryptoFastTest, RoundTripsRandomLengthsAndKeys) {
  // The fixed seed repeats the same keys and texts on each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  for (const int32_t keyLength : {64, 128, 256}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> raw(keyLength);
      for (auto& b : raw) b = static_cast<uint8_t>(random());
      std::vector<uint8_t> plain(1 + random() % 700);
      for (auto& b : plain) b = static_cast<uint8_t>(random());
      const CCryptoFastKey key = ExpandRaw(raw);
      const Result encrypted = Encrypt(key, plain);
      ASSERT_TRUE(encrypted.ok);
      ASSERT_EQ(encrypted.bytes.size(), plain.size() + 2);
      const Result decrypted = Decrypt(key, encrypted.bytes);
      ASSERT_TRUE(decrypted.ok) << keyLength << " " << plain.size();
      EXPECT_EQ(decrypted.bytes, plain);
    }
  }
}

// Each check in its order: every case passes the checks before the one it fails.
TEST(CryptoFastTest, FailuresInTheirOrder) {
  using Operation =
      bool (*)(const CCryptoFastKey&, const uint8_t*, int32_t, uint8_t*, int32_t&, ErrorInfoPtr&);
  const Operation encrypt = CCryptoFast::Encrypt;
  const Operation decrypt = CCryptoFast::Decrypt;
  const CCryptoFastKey key = ZeroKey();
  const CCryptoFastKey none;
  // Cipher text of 010203 under the zero key: three cipher bytes, then the trailer fffa.
  const uint8_t in[5] = {0x80, 0x81, 0x02, 0xff, 0xfa};
  uint8_t out[8];
  struct Case {
    Operation operation;
    const CCryptoFastKey* key;
    const uint8_t* in;
    int32_t inLength;
    uint8_t* out;
    int32_t capacity;
    const char* comment;
  };
  // Later arguments are often wrong as well, which pins the order: key, input pointer, input
  // length, output pointer, capacity. Encrypting 4 bytes needs 6, so 5 is refused; decrypting 5
  // yields 3, so 2 is refused. A decrypt input of 2 would be a trailer with no text.
  const Case cases[] = {
      {encrypt, &none, nullptr, 0, nullptr, 0, "key for fast encryption does not exist."},
      {encrypt, &key, nullptr, 0, nullptr, 0, "input is NULL."},
      {encrypt, &key, in, 0, nullptr, 0, "invalid input length."},
      {encrypt, &key, in, -3, out, 8, "invalid input length."},
      {encrypt, &key, in, 4, nullptr, 8, "output is NULL."},
      {encrypt, &key, in, 4, out, 5, "insufficient output buffer."},
      {decrypt, &none, nullptr, 0, nullptr, 0, "key for fast encryption does not exist."},
      {decrypt, &key, nullptr, 0, nullptr, 0, "input is NULL."},
      {decrypt, &key, in, 2, nullptr, 0, "input length is invalid."},
      {decrypt, &key, in, -1, out, 8, "input length is invalid."},
      {decrypt, &key, in, 5, nullptr, 8, "output is NULL."},
      {decrypt, &key, in, 5, out, 2, "output length is invalid."},
      {decrypt, &key, in, 5, out, 0, "output length is invalid."},
  };
  for (const Case& c : cases) {
    const bool isEncrypt = c.operation == encrypt;
    SCOPED_TRACE(testing::Message() << (isEncrypt ? "encrypt: " : "decrypt: ") << c.comment);
    Result r;
    int32_t length = c.capacity;
    r.ok = c.operation(*c.key, c.in, c.inLength, c.out, length, r.err);
    ExpectError(r, isEncrypt ? ErrorType::EncryptFail : ErrorType::DecryptFail, c.comment);
    // These refusals leave the caller's length as it was, unlike a checksum failure.
    EXPECT_EQ(length, c.capacity);
  }
  // Room for exactly the plain text suffices.
  Result r;
  int32_t length = 3;
  EXPECT_TRUE(CCryptoFast::Decrypt(key, in, 5, out, length, r.err));
  EXPECT_EQ(length, 3);
  EXPECT_EQ(ToHex(out, 3), "010203");
}

TEST(CryptoFastTest, ExpandFromAcceptsOnlyTheThreeLengths) {
  const std::vector<uint8_t> raw(256, 0x33);
  // The key starts out valid so that refused expansions can be seen to leave its length and bytes
  // alone.
  CCryptoFastKey key = ZeroKey(64);
  const Result before = Encrypt(key, {7, 7, 7});
  for (const int32_t length : {0, 32, 63, 100, 255, 512}) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(CCryptoFast::ExpandFrom(key, raw.data(), length));
    EXPECT_EQ(key.GetKeyLength(), 64);
  }
  EXPECT_FALSE(CCryptoFast::ExpandFrom(key, nullptr, 128));
  EXPECT_EQ(Encrypt(key, {7, 7, 7}).bytes, before.bytes);

  EXPECT_TRUE(CCryptoFast::ExpandFrom(key, raw.data(), 128));
  EXPECT_EQ(key.GetKeyLength(), 128);
  EXPECT_NE(Encrypt(key, {7, 7, 7}).bytes, before.bytes);

  key.Clear();
  EXPECT_FALSE(key.KeyExists());
  EXPECT_EQ(key.GetKeyLength(), -1);
  EXPECT_EQ(CCryptoFastKey().GetKeyLength(), -1);
}

TEST(CryptoFastTest, GetEncryptSize) {
  EXPECT_EQ(CCryptoFast::GetEncryptSize(1), 3);
  EXPECT_EQ(CCryptoFast::GetEncryptSize(1000), 1002);
  EXPECT_EQ(CCryptoFast::GetEncryptSize(0), -1);
  EXPECT_EQ(CCryptoFast::GetEncryptSize(-5), -1);
}

TEST(CryptoFastTest, ByteArrayForms) {
  const CCryptoFastKey key = ZeroKey(256);
  const std::vector<uint8_t> text = FromHex("0102030405");
  const Net::ByteArray plain(text.data(), static_cast<int>(text.size()));
  Net::ByteArray cipher;
  ErrorInfoPtr err;
  ASSERT_TRUE(CCryptoFast::EncryptByteArray(key, plain, cipher, err));
  EXPECT_EQ(cipher.GetCount(), 7);
  Net::ByteArray back;
  ASSERT_TRUE(CCryptoFast::DecryptByteArray(key, cipher, back, err));
  EXPECT_EQ(back, plain);
  EXPECT_EQ(err.get(), nullptr);

  // One array is both input and output; the results must equal those from separate arrays, growing
  // to 7 bytes and shrinking back to 5.
  Net::ByteArray same = plain;
  ASSERT_TRUE(CCryptoFast::EncryptByteArray(key, same, same, err));
  EXPECT_EQ(same, cipher);
  ASSERT_TRUE(CCryptoFast::DecryptByteArray(key, same, same, err));
  EXPECT_EQ(same, plain);

  Net::ByteArray damaged = cipher;
  // Index 6 is the low byte of the trailer. On this failure back is left at the cipher length of 7
  // rather than trimmed to 5.
  damaged[6] ^= 1;
  EXPECT_FALSE(CCryptoFast::DecryptByteArray(key, damaged, back, err));
  EXPECT_EQ(back.GetCount(), 7);
  ASSERT_NE(err.get(), nullptr);
  EXPECT_EQ(err->comment, "checksum failure.");

  // Empty input is reported by throwing, not through err and a false result.
  EXPECT_THROW(CCryptoFast::EncryptByteArray(key, Net::ByteArray(), cipher, err), Net::Exception);
}

}  // namespace
