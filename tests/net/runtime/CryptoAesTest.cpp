/*
 * Tests AES on two levels: single 16-byte blocks, and whole messages, which Encrypt frames with
 * padding, a CRC-32 and a pad count before it runs them through ECB, CBC or CFB. Keys are expanded
 * from hex, and messages go out through EncryptFramed and back through DecryptFramed, to be
 * compared with published vectors, with OpenSSL or with the text that went in. The fixture
 * switches the implementation for the whole process and restores it afterwards. The length
 * argument carries the buffer's capacity in and the written size out, and calls refused for their
 * sizes must leave it alone.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "net/runtime/CryptoAes.h"
#include "support/Hex.h"

namespace {

using Net::CCryptoAes;
using Net::CCryptoAesKey;
using test_support::FromHex;
using test_support::ToHex;

// The key size follows from the text: 32, 48 or 64 hex digits give AES-128, AES-192 or AES-256.
// The last argument is the block size in bytes. A refused key records a failure but still returns
// the empty record.
CCryptoAesKey ExpandHex(const std::string& hexKey) {
  const std::vector<uint8_t> bytes = FromHex(hexKey);
  CCryptoAesKey key;
  EXPECT_TRUE(CCryptoAes::ExpandFrom(key, bytes.data(), static_cast<int32_t>(bytes.size()), 16));
  return key;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Frames and encrypts; empty on failure.
std::vector<uint8_t> EncryptFramed(const CCryptoAesKey& key, const std::vector<uint8_t>& plain,
                                   CCryptoAes::EncryptMode mode = CCryptoAes::ECB,
                                   const std::vector<uint8_t>& iv = {}) {
  // Framing adds between 6 and 21 bytes, a 5-byte trailer and 1 to 16 bytes of padding, so 64
  // spare bytes are enough for a message of any length.
  std::vector<uint8_t> out(plain.size() + 64);
  // Goes in as the capacity of out and comes back as the size of the cipher text, to which out is
  // then cut.
  int32_t length = static_cast<int32_t>(out.size());
  if (!CCryptoAes::Encrypt(key, plain.data(), static_cast<int32_t>(plain.size()), out.data(),
                           length, iv.data(), static_cast<int32_t>(iv.size()), mode)) {
    return {};
  }
  out.resize(length);
  return out;
}

// Success needs a flag of its own, because an empty message decrypts to an empty plain.
// EncryptFramed can do without one, since even an empty message gives 16 bytes.
struct Decrypted {
  bool ok;
  std::vector<uint8_t> plain;
};

Decrypted DecryptFramed(const CCryptoAesKey& key, const std::vector<uint8_t>& cipher,
                        CCryptoAes::EncryptMode mode = CCryptoAes::ECB,
                        const std::vector<uint8_t>& iv = {}) {
  // The plain text is shorter than its cipher text, so the cipher's size is capacity enough.
  std::vector<uint8_t> out(cipher.size());
  int32_t length = static_cast<int32_t>(out.size());
  const bool ok =
      CCryptoAes::Decrypt(key, cipher.data(), static_cast<int32_t>(cipher.size()), out.data(),
                          length, iv.data(), static_cast<int32_t>(iv.size()), mode);
  // After a failure out keeps its full size and whatever Decrypt left in it, so look at ok before
  // plain.
  if (ok) out.resize(length);
  return {ok, out};
}

// Every test runs once on each implementation the processor offers.
class CryptoAesTest : public testing::TestWithParam<CCryptoAes::Implementation> {
 protected:
  // The current implementation is saved before the switch, because TearDown also runs after a skip
  // and puts back whatever m_previous holds.
  void SetUp() override {
    m_previous = CCryptoAes::GetImplementation();
    if (!CCryptoAes::UseImplementation(GetParam())) GTEST_SKIP() << "no AES instructions here";
  }
  // The choice is global to the process; without this the tests that follow would run on the last
  // parameter's implementation.
  void TearDown() override { CCryptoAes::UseImplementation(m_previous); }

 private:
  CCryptoAes::Implementation m_previous = CCryptoAes::Implementation::Table;
};

INSTANTIATE_TEST_SUITE_P(Implementations, CryptoAesTest,
                         testing::Values(CCryptoAes::Implementation::Table,
                                         CCryptoAes::Implementation::ProcessorInstructions),
                         [](const testing::TestParamInfo<CCryptoAes::Implementation>& info) {
                           // The name becomes the last part of the test's full name, as in
                           // Implementations/CryptoAesTest.FrameLayout/Table. GoogleTest wants
                           // these names unique and free of spaces and punctuation.
                           return info.param == CCryptoAes::Implementation::Table
                                      ? std::string("Table")
                                      : std::string("ProcessorInstructions");
                         });

// The example keys of NIST SP 800-38A for the three key sizes. They belong to the vectors below,
// and also serve tests that just need a valid key of a given length.
const char kAes128Key[] = "2b7e151628aed2a6abf7158809cf4f3c";
const char kAes192Key[] = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const char kAes256Key[] = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

struct BlockVector {
  const char* name;
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS-197 Appendix C.1 to C.3.
const BlockVector kFips197[] = {
    {"C.1 AES-128", "009e604a6e419cd6a010ed980eea3d8a", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"C.2 AES-192", "009e604a6e419cd6a010ed980eea3d8a1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"C.3 AES-256", "009e604a6e419cd6a010ed980eea3d8a101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST_P(CryptoAesTest, BlocksMatchFips197AppendixC) {
  for (const BlockVector& v : kFips197) {
    SCOPED_TRACE(v.name);
    const CCryptoAesKey key = ExpandHex(v.key);
    std::vector<uint8_t> block = FromHex(v.plain);
    uint8_t out[16];
    // Goes to a separate buffer first, so that block still holds the plain text for the in-place
    // call.
    ASSERT_TRUE(CCryptoAes::EncryptBlock(key, block.data(), out));
    EXPECT_EQ(ToHex(out, 16), v.cipher);
    // In place, as the framing uses it.
    ASSERT_TRUE(CCryptoAes::EncryptBlock(key, block.data(), block.data()));
    EXPECT_EQ(ToHex(block), v.cipher);
    ASSERT_TRUE(CCryptoAes::DecryptBlock(key, block.data(), block.data()));
    EXPECT_EQ(ToHex(block), v.plain);
  }
}

// NIST SP 800-38A, Appendix F: four example blocks, one vector for the chaining modes.
const char kSp80038aPlain[] =
    "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
    " 30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710";
const char kSp80038aIv[] = "009e604a6e419cd6a010ed980eea3d8a";

// cipher holds the 64 bytes for the four blocks of kSp80038aPlain only. The frame's trailer is not
// part of the published vector.
struct ModeVector {
  const char* name;
  CCryptoAes::EncryptMode mode;
  const char* key;
  const char* cipher;
};

// ChainingModesUseOnlyTheFirstBlockOfALongVector picks the AES-128 CBC row by its index, 3, so new
// rows belong at the end.
const ModeVector kSp80038a[] = {
    {"F.1.1 ECB-AES128", CCryptoAes::ECB, kAes128Key,
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"F.1.3 ECB-AES192", CCryptoAes::ECB, kAes192Key,
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {"F.1.5 ECB-AES256", CCryptoAes::ECB, kAes256Key,
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {"F.2.1 CBC-AES128", CCryptoAes::CBC, kAes128Key,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"F.2.3 CBC-AES192", CCryptoAes::CBC, kAes192Key,
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"F.2.5 CBC-AES256", CCryptoAes::CBC, kAes256Key,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    {"F.3.13 CFB128-AES128", CCryptoAes::CFB, kAes128Key,
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
    {"F.3.15 CFB128-AES192", CCryptoAes::CFB, kAes192Key,
     "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a"
     "2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff"},
    {"F.3.17 CFB128-AES256", CCryptoAes::CFB, kAes256Key,
     "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
     "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
};

TEST_P(CryptoAesTest, EcbBlocksMatchSp80038a) {
  const std::vector<uint8_t> plain = FromHex(kSp80038aPlain);
  for (const ModeVector& v : kSp80038a) {
    // ECB encrypts each block independently, so its vectors can be checked one block at a time. In
    // CBC and CFB a block depends on the one before it, which EncryptBlock knows nothing of.
    if (v.mode != CCryptoAes::ECB) continue;
    SCOPED_TRACE(v.name);
    const CCryptoAesKey key = ExpandHex(v.key);
    const std::vector<uint8_t> cipher = FromHex(v.cipher);
    for (size_t offset = 0; offset < plain.size(); offset += 16) {
      uint8_t block[16];
      ASSERT_TRUE(CCryptoAes::EncryptBlock(key, plain.data() + offset, block));
      EXPECT_EQ(ToHex(block, 16), ToHex(cipher.data() + offset, 16));
      ASSERT_TRUE(CCryptoAes::DecryptBlock(key, cipher.data() + offset, block));
      EXPECT_EQ(ToHex(block, 16), ToHex(plain.data() + offset, 16));
    }
  }
}

// The four whole plain blocks come first in the frame, so under every mode the first 64 cipher
// bytes are the standard's; the trailer block follows them.
TEST_P(CryptoAesTest, FramedModesMatchSp80038aAndRoundTrip) {
  const std::vector<uint8_t> plain = FromHex(kSp80038aPlain);
  const std::vector<uint8_t> iv = FromHex(kSp80038aIv);
  for (const ModeVector& v : kSp80038a) {
    SCOPED_TRACE(v.name);
    const CCryptoAesKey key = ExpandHex(v.key);
    // The ECB rows are given the vector too and must still match the standard, so that mode has to
    // ignore it.
    const std::vector<uint8_t> cipher = EncryptFramed(key, plain, v.mode, iv);
    // 64 plain bytes and the 5 trailer bytes make 69, which rounds up to 80: four blocks of text
    // and one with the padding and trailer.
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(ToHex(cipher.data(), 64), v.cipher);
    const Decrypted back = DecryptFramed(key, cipher, v.mode, iv);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.plain, plain);
  }
}

TEST_P(CryptoAesTest, ChainingModesUseOnlyTheFirstBlockOfALongVector) {
  const CCryptoAesKey key = ExpandHex(kAes128Key);
  const std::vector<uint8_t> plain = FromHex(kSp80038aPlain);
  std::vector<uint8_t> longIv = FromHex(kSp80038aIv);
  // The 16 real bytes are followed by 24 bytes of 0xee. If these took any part in the chaining,
  // the result would no longer match the published cipher text.
  longIv.resize(40, 0xee);
  EXPECT_EQ(ToHex(EncryptFramed(key, plain, CCryptoAes::CBC, longIv).data(), 64),
            kSp80038a[3].cipher);
  // No vector chains from zeros.
  const std::vector<uint8_t> zeroIv(16, 0);
  // Here the default argument passes a vector of length 0, which must count as sixteen zero bytes
  // rather than as an error.
  EXPECT_EQ(EncryptFramed(key, plain, CCryptoAes::CFB),
            EncryptFramed(key, plain, CCryptoAes::CFB, zeroIv));
}

// OpenSSL's AES-128-ECB of the whole frame gives it back, for frames of every block count the
// bulk path splits differently.
TEST_P(CryptoAesTest, FramesOfEveryLengthMatchOpenSsl) {
  const std::vector<uint8_t> keyBytes = FromHex(kAes128Key);
  const CCryptoAesKey key = ExpandHex(kAes128Key);
  // The frames come to 16, 32, 48, 80, 80, 96, 208, 1040 and 4112 bytes. For 11, 27, 59, 75 and
  // 1019, length + 5 is a multiple of 16, so these gain a whole block of padding.
  for (size_t length : {0u, 11u, 27u, 59u, 64u, 75u, 200u, 1019u, 4096u}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> plain(length);
    // The pattern makes neighbouring blocks differ, so that blocks swapped or encrypted twice
    // would show in the comparison.
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 131 + 7);
    const std::vector<uint8_t> cipher = EncryptFramed(key, plain);
    ASSERT_FALSE(cipher.empty());
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_DecryptInit_ex(context, EVP_aes_128_ecb(), nullptr, keyBytes.data(), nullptr), 1);
    // The frame carries its own padding. With OpenSSL's padding left on, EVP_DecryptUpdate would
    // hold back the last block and written would fall short of the cipher's size.
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::vector<uint8_t> frame(cipher.size());
    int written = 0;
    ASSERT_EQ(EVP_DecryptUpdate(context, frame.data(), &written, cipher.data(),
                                static_cast<int>(cipher.size())),
              1);
    EVP_CIPHER_CTX_free(context);
    ASSERT_EQ(static_cast<size_t>(written), cipher.size());
    // Only the first length bytes are the message; the padding and trailer behind them are left to
    // the round trip below.
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + static_cast<long>(length)),
              plain);
    const Decrypted back = DecryptFramed(key, cipher);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.plain, plain);
  }
}

// plain | zero padding | CRC-32 of the plain text, least significant byte first | pad count.
TEST_P(CryptoAesTest, FrameLayout) {
  const CCryptoAesKey key = ExpandHex(kAes128Key);
  std::vector<uint8_t> cipher = EncryptFramed(key, Bytes("abc"));
  ASSERT_EQ(cipher.size(), 16u);
  // Decrypts the bare block, since Decrypt would check the trailer and strip it. The 3 bytes of
  // text and 5 of trailer leave 8 bytes of padding in a block of 16.
  ASSERT_TRUE(CCryptoAes::DecryptBlock(key, cipher.data(), cipher.data()));
  // CRC-32 of "abc" is 0x352441c2.
  EXPECT_EQ(ToHex(cipher),
            "616263"
            "0000000000000000"
            "c2412435"
            "08");
}

TEST_P(CryptoAesTest, FramedLengths) {
  struct Case {
    int32_t plain;
    int32_t cipher;
  };
  // A plain length with n + 5 a multiple of 16 gains a whole block of padding.
  const Case cases[] = {{0, 16}, {10, 16}, {11, 32}, {12, 32}, {27, 48}, {43, 64}, {100, 112}};
  const CCryptoAesKey key = ExpandHex(kAes256Key);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    // The size foretold must equal the size written, as callers may allocate from it. For 10
    // bytes, 10 + 5 = 15 takes one byte of padding to reach 16; for 11 the sum is 16 already, so
    // 16 more bytes make it 32.
    EXPECT_EQ(CCryptoAes::GetEncryptSize(key, c.plain), c.cipher);
    std::vector<uint8_t> plain(c.plain);
    for (int32_t i = 0; i < c.plain; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
    const std::vector<uint8_t> cipher = EncryptFramed(key, plain);
    EXPECT_EQ(static_cast<int32_t>(cipher.size()), c.cipher);
    const Decrypted back = DecryptFramed(key, cipher);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.plain, plain);
  }
}

TEST_P(CryptoAesTest, DecryptRejectsBadLengthsWithoutTouchingTheOutput) {
  const CCryptoAesKey key = ExpandHex(kAes128Key);
  const std::vector<uint8_t> cipher(64, 0x5a);
  struct Case {
    int32_t cipherLength;
    int32_t capacity;
  };
  // A cipher text must be a positive multiple of 16 bytes. The last row has a good length but a
  // capacity of 31: the buffer has to hold the whole decrypted frame of 32, though its text could
  // be 26 bytes at most.
  const Case cases[] = {{0, 64}, {15, 64}, {17, 64}, {33, 64}, {-16, 64}, {32, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cipherLength);
    // The 0xcc filling is a marker: a single byte written before the refusal would break the
    // comparison below.
    std::vector<uint8_t> out(64, 0xcc);
    int32_t length = c.capacity;
    EXPECT_FALSE(CCryptoAes::Decrypt(key, cipher.data(), c.cipherLength, out.data(), length,
                                     nullptr, 0, CCryptoAes::ECB));
    EXPECT_EQ(length, c.capacity);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xcc));
  }
}

TEST_P(CryptoAesTest, WrongKeyOrDamageFails) {
  const CCryptoAesKey key = ExpandHex(kAes128Key);
  const CCryptoAesKey other = ExpandHex("009e604a6e419cd6a010ed980eea3d8a");
  for (const int32_t n : {0, 1, 11, 12, 40, 300}) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> cipher = EncryptFramed(key, std::vector<uint8_t>(n, 0x41));
    EXPECT_FALSE(DecryptFramed(other, cipher).ok);
    // In ECB a flipped bit garbles its own block and no other. Damaging one block after another
    // therefore shows that the check covers the whole frame, trailer block included.
    for (size_t at = 0; at < cipher.size(); at += 16) {
      std::vector<uint8_t> damaged = cipher;
      damaged[at] ^= 0x01;
      EXPECT_FALSE(DecryptFramed(key, damaged).ok) << "damaged byte " << at;
    }
  }
}

TEST_P(CryptoAesTest, PadCountBeyondTheCipherFails) {
  const CCryptoAesKey key = ExpandHex(kAes128Key);
  // 16 - 12 - 5 is the first negative plain length of a one-block cipher text.
  for (const uint8_t padCount : {uint8_t{12}, uint8_t{0xff}}) {
    SCOPED_TRACE(padCount);
    std::vector<uint8_t> block(16, 0);
    // The last byte of the frame is the pad count, and the plain length is the cipher length less
    // that count and 5. Here that gives 16 - 12 - 5 = -1 and 16 - 255 - 5 = -244, which must be
    // refused before they are used as sizes.
    block[15] = padCount;
    ASSERT_TRUE(CCryptoAes::EncryptBlock(key, block.data(), block.data()));
    EXPECT_FALSE(DecryptFramed(key, block).ok);
  }
}

TEST_P(CryptoAesTest, ExpandFromRejectsOtherSizesAndKeepsTheRecord) {
  // 32 bytes cover the longest keyLength in the table, so no row makes ExpandFrom read past the
  // end.
  const std::vector<uint8_t> bytes(32, 0x11);
  struct Case {
    int32_t keyLength;
    int32_t blockSize;
  };
  // Rijndael's 24- and 32-byte blocks are not supported.
  const Case cases[] = {{20, 16}, {16, 8}, {0, 16}, {16, 24}, {32, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keyLength << "/" << c.blockSize);
    CCryptoAesKey empty;
    EXPECT_FALSE(CCryptoAes::ExpandFrom(empty, bytes.data(), c.keyLength, c.blockSize));
    EXPECT_FALSE(empty.KeyExists());
    EXPECT_EQ(empty.GetKeyLength(), -1);

    // The sizes must be checked before the record is changed: a refused call leaves the earlier
    // AES-192 key in place, with its 24 bytes and 12 rounds.
    CCryptoAesKey held = ExpandHex(kAes192Key);
    EXPECT_FALSE(CCryptoAes::ExpandFrom(held, bytes.data(), c.keyLength, c.blockSize));
    EXPECT_EQ(held.GetKeyLength(), 24);
    EXPECT_EQ(held.GetRounds(), 12);
  }
  CCryptoAesKey key;
  // Both sizes are valid here, so the null key pointer alone must cause the refusal.
  EXPECT_FALSE(CCryptoAes::ExpandFrom(key, nullptr, 16, 16));
}

TEST_P(CryptoAesTest, NoKeyMakesEveryOperationFail) {
  CCryptoAesKey key = ExpandHex(kAes128Key);
  EXPECT_EQ(key.GetBlockSize(), 16);
  EXPECT_EQ(key.GetRounds(), 10);
  // Made while the key is still there, so that the failed decryption further down can only come
  // from the cleared key.
  const std::vector<uint8_t> cipher = EncryptFramed(key, Bytes("secret"));
  key.Clear();
  EXPECT_FALSE(key.KeyExists());
  EXPECT_EQ(key.GetKeyLength(), -1);
  EXPECT_EQ(key.GetBlockSize(), -1);
  EXPECT_EQ(key.GetRounds(), -1);
  EXPECT_EQ(CCryptoAes::GetEncryptSize(key, 10), -1);
  EXPECT_TRUE(EncryptFramed(key, Bytes("secret")).empty());
  EXPECT_FALSE(DecryptFramed(key, cipher).ok);
  uint8_t block[16] = {};
  EXPECT_FALSE(CCryptoAes::EncryptBlock(key, block, block));
  EXPECT_FALSE(CCryptoAes::DecryptBlock(key, block, block));
  // A record that never held a key must behave like a cleared one.
  EXPECT_FALSE(CCryptoAes::EncryptBlock(CCryptoAesKey(), block, block));
}

TEST_P(CryptoAesTest, EncryptRejectsSmallOutputAndUnknownModeBeforeWriting) {
  const CCryptoAesKey key = ExpandHex(kAes128Key);
  const std::vector<uint8_t> plain = Bytes("twelve bytes");
  struct Case {
    int32_t capacity;
    int32_t mode;
  };
  // The 12 bytes of text need 12 + 5 = 17, rounded up to 32, so a capacity of 31 is one byte
  // short. The modes 3 and -1 come with ample room, which leaves the mode as the reason for the
  // refusal.
  const Case cases[] = {{31, CCryptoAes::ECB}, {0, CCryptoAes::ECB}, {64, 3}, {64, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << "/" << c.mode);
    std::vector<uint8_t> out(64, 0xcc);
    int32_t length = c.capacity;
    EXPECT_FALSE(CCryptoAes::Encrypt(key, plain.data(), static_cast<int32_t>(plain.size()),
                                     out.data(), length, nullptr, 0,
                                     static_cast<CCryptoAes::EncryptMode>(c.mode)));
    EXPECT_EQ(length, c.capacity);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xcc));
  }
  std::vector<uint8_t> out(64);
  int32_t length = 64;
  // A negative plain length is refused even though key, buffer and mode are good.
  EXPECT_FALSE(
      CCryptoAes::Encrypt(key, plain.data(), -1, out.data(), length, nullptr, 0, CCryptoAes::ECB));
  EXPECT_FALSE(CCryptoAes::Decrypt(key, out.data(), 16, out.data(), length, nullptr, 0,
                                   static_cast<CCryptoAes::EncryptMode>(3)));
}

TEST_P(CryptoAesTest, ByteArrayForms) {
  const CCryptoAesKey key = ExpandHex(kAes192Key);
  const std::vector<uint8_t> text = Bytes("byte arrays of any length");
  const Net::ByteArray plain(text.data(), static_cast<int>(text.size()));
  Net::ByteArray cipher;
  ASSERT_TRUE(CCryptoAes::EncryptByteArray(key, plain, cipher));
  // 25 bytes of text and 5 of trailer take 2 bytes of padding to fill two blocks.
  EXPECT_EQ(cipher.GetCount(), 32);
  Net::ByteArray back;
  ASSERT_TRUE(CCryptoAes::DecryptByteArray(key, cipher, back));
  EXPECT_EQ(back, plain);

  // In place, one array for both sides.
  Net::ByteArray same = plain;
  // The array grows from 25 to 32 bytes here and shrinks back on decryption, while it is input and
  // output at once.
  ASSERT_TRUE(CCryptoAes::EncryptByteArray(key, same, same));
  EXPECT_EQ(same, cipher);
  ASSERT_TRUE(CCryptoAes::DecryptByteArray(key, same, same));
  EXPECT_EQ(same, plain);

  // A failed decryption leaves the output at the cipher's length.
  Net::ByteArray damaged = cipher;
  // Index 31 is the last byte of the cipher text, in the block that carries the CRC and the pad
  // count.
  damaged[31] ^= 0x80;
  EXPECT_FALSE(CCryptoAes::DecryptByteArray(key, damaged, back));
  EXPECT_EQ(back.GetCount(), 32);

  // Unlike the failed decryption above, an encryption without a key must not even resize its
  // output, which keeps its 3 bytes.
  Net::ByteArray untouched(text.data(), 3);
  EXPECT_FALSE(CCryptoAes::EncryptByteArray(CCryptoAesKey(), plain, untouched));
  EXPECT_EQ(untouched.GetCount(), 3);
}

}  // namespace
