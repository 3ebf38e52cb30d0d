/*
 * Encrypts and decrypts messages with AES in ECB, CBC or CFB, and single blocks without framing. A
 * key record must first go through ExpandFrom, which fills the round keys for both directions.
 * Encrypt lays out text, padding and trailer in the output buffer and then encrypts that buffer in
 * place; Decrypt reverses the blocks first and reads the trailer afterwards. Block work goes
 * either to the table rounds here or to the processor's instructions, as one process-wide flag
 * says. Both take the same round keys, so changing the flag needs no new expansion.
 */
#include "net/runtime/CryptoAes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "net/runtime/Crc32.h"
#include "net/runtime/CryptoAesHardware.h"
#include "net/runtime/CryptoAesTables.h"

namespace Net {

namespace {

using namespace aes_tables;

constexpr int32_t kBlockSize = CCryptoAes::kBlockLength;
constexpr int32_t kTrailerSize = CCryptoAes::kTrailerLength;

uint32_t LoadBigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

void StoreBigEndian(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w >> 24);
  p[1] = static_cast<uint8_t>(w >> 16);
  p[2] = static_cast<uint8_t>(w >> 8);
  p[3] = static_cast<uint8_t>(w);
}

uint32_t SubWord(uint32_t w) {
  return static_cast<uint32_t>(m_s[w >> 24]) << 24 |
         static_cast<uint32_t>(m_s[(w >> 16) & 0xff]) << 16 |
         static_cast<uint32_t>(m_s[(w >> 8) & 0xff]) << 8 | static_cast<uint32_t>(m_s[w & 0xff]);
}

// Passes a round key word through InvMixColumns without any byte substitution, which is why it
// uses m_u and not the decryption round tables.
uint32_t InverseMixColumn(uint32_t w) {
  return m_u[0][w >> 24] ^ m_u[1][(w >> 16) & 0xff] ^ m_u[2][(w >> 8) & 0xff] ^ m_u[3][w & 0xff];
}

// One block through every round. The cipher and the equivalent inverse cipher differ in their
// tables and in the direction of the row shift; the inverse cipher keeps state columns 1 and 3
// in each other's places (and takes their round keys and bytes likewise), which turns its row
// shift into the cipher's, so that one unrolled round serves both.
template <bool Inverse>
void TransformBlock(const uint32_t (*roundKeys)[CCryptoAesKey::kBlockWords], int rounds,
                    const uint8_t* in, uint8_t* out) {
  constexpr const RoundTables& t = Inverse ? m_tInverse : m_t;
  constexpr const ByteTable& box = Inverse ? m_si : m_s;
  // Index of the column held in s1, and c3 that of s3. For the inverse cipher s1 holds column 3,
  // so the row shift that takes row 1 from the column to the left reads s1, just as the cipher
  // does.
  constexpr int c1 = Inverse ? 3 : 1;
  constexpr int c3 = Inverse ? 1 : 3;
  const auto mix = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
    return t[0][a >> 24] ^ t[1][(b >> 16) & 0xff] ^ t[2][(c >> 8) & 0xff] ^ t[3][d & 0xff] ^ key;
  };
  // The last round substitutes and shifts but does not mix.
  const auto substitute = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
    return (static_cast<uint32_t>(box[a >> 24]) << 24 |
            static_cast<uint32_t>(box[(b >> 16) & 0xff]) << 16 |
            static_cast<uint32_t>(box[(c >> 8) & 0xff]) << 8 |
            static_cast<uint32_t>(box[d & 0xff])) ^
           key;
  };

  // All four columns are loaded before the first store below, so in and out may be the same
  // buffer.
  uint32_t s0 = LoadBigEndian(in) ^ roundKeys[0][0];
  uint32_t s1 = LoadBigEndian(in + 4 * c1) ^ roundKeys[0][c1];
  uint32_t s2 = LoadBigEndian(in + 8) ^ roundKeys[0][2];
  uint32_t s3 = LoadBigEndian(in + 4 * c3) ^ roundKeys[0][c3];
  for (int r = 1; r < rounds; ++r) {
    // Each new column reads all four old ones, so the results wait in t0 to t3 until the round is
    // complete.
    const uint32_t t0 = mix(s0, s1, s2, s3, roundKeys[r][0]);
    const uint32_t t1 = mix(s1, s2, s3, s0, roundKeys[r][c1]);
    const uint32_t t2 = mix(s2, s3, s0, s1, roundKeys[r][2]);
    const uint32_t t3 = mix(s3, s0, s1, s2, roundKeys[r][c3]);
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  StoreBigEndian(out, substitute(s0, s1, s2, s3, roundKeys[rounds][0]));
  StoreBigEndian(out + 4 * c1, substitute(s1, s2, s3, s0, roundKeys[rounds][c1]));
  StoreBigEndian(out + 8, substitute(s2, s3, s0, s1, roundKeys[rounds][2]));
  StoreBigEndian(out + 4 * c3, substitute(s3, s0, s1, s2, roundKeys[rounds][c3]));
}

bool IsKnownMode(CCryptoAes::EncryptMode mode) {
  return mode == CCryptoAes::ECB || mode == CCryptoAes::CBC || mode == CCryptoAes::CFB;
}

bool IsKeyLength(int32_t length) { return length == 16 || length == 24 || length == 32; }

// Set during static initialization from the processor's abilities; afterwards UseImplementation is
// what changes it.
std::atomic<bool> g_useInstructions{aes_hardware::Available()};

// Relaxed order is enough: the flag publishes no other data, and a thread that sees an old value
// still produces the same bytes.
bool UseInstructions() { return g_useInstructions.load(std::memory_order_relaxed); }

// Chain of the chaining modes: the vector's first bytes, zeros after them.
void InitChain(uint8_t (&chain)[kBlockSize], const uint8_t* iv, int32_t ivLength) {
  std::memset(chain, 0, sizeof chain);
  if (iv != nullptr && ivLength > 0) std::memcpy(chain, iv, std::min(ivLength, kBlockSize));
}

}  // namespace

CCryptoAesKey::~CCryptoAesKey() { Clear(); }

// Uses explicit_bzero because a plain memset just before destruction could be optimized away.
// Zeroing keyLength is what makes KeyExists false.
void CCryptoAesKey::Clear() {
  explicit_bzero(encryptRoundKeys, sizeof encryptRoundKeys);
  explicit_bzero(decryptRoundKeys, sizeof decryptRoundKeys);
  keyLength = 0;
  blockSize = 0;
  rounds = 0;
}

bool CCryptoAes::ExpandFrom(CCryptoAesKey& key, const uint8_t* keyBytes, int32_t keyLength,
                            int32_t blockSize) {
  // Every check comes before key.Clear(), so a refused call keeps the previous key usable.
  if (keyBytes == nullptr || !IsKeyLength(keyLength) || !IsKeyLength(blockSize)) return false;
  // Rijndael's wider blocks have no user in the engine.
  if (blockSize != kBlockSize) return false;

  key.Clear();
  const int keyWords = keyLength / 4;
  // Key lengths of 16, 24 and 32 bytes give 10, 12 and 14 rounds, hence 44, 52 and 60 schedule
  // words. The last exactly fills the kMaxRounds + 1 rows.
  const int rounds = keyWords + 6;
  const int totalWords = CCryptoAesKey::kBlockWords * (rounds + 1);
  uint32_t* w = &key.encryptRoundKeys[0][0];
  for (int i = 0; i < keyWords; ++i) w[i] = LoadBigEndian(keyBytes + 4 * i);
  for (int i = keyWords; i < totalWords; ++i) {
    uint32_t temp = w[i - 1];
    // The first word of each key-sized group is rotated, substituted and given a round constant.
    // For a 16-byte key this happens at i = 4, 8, up to 40, which use m_rcon[0] to m_rcon[9], the
    // whole table.
    if (i % keyWords == 0) {
      temp = SubWord(std::rotl(temp, 8)) ^ m_rcon[i / keyWords - 1];
    } else if (keyWords > 6 && i % keyWords == 4) {
      temp = SubWord(temp);
    }
    w[i] = w[i - keyWords] ^ temp;
  }

  // Equivalent inverse cipher: the rounds in reverse, inner ones through InvMixColumns.
  for (int r = 0; r <= rounds; ++r) {
    const uint32_t* source = key.encryptRoundKeys[rounds - r];
    // The inverse rounds mix the state before the key is added, so their keys must be mixed too.
    // The initial key addition and the last round have no mixing, so their keys are copied as they
    // are.
    const bool mixed = r != 0 && r != rounds;
    for (int c = 0; c < CCryptoAesKey::kBlockWords; ++c) {
      key.decryptRoundKeys[r][c] = mixed ? InverseMixColumn(source[c]) : source[c];
    }
  }

  key.blockSize = blockSize;
  key.rounds = rounds;
  key.keyLength = keyLength;
  return true;
}

// Adds at least one padding byte. 10 bytes of text make 15 with the trailer and get 1, for a total
// of 16; 11 bytes make exactly 16 and still get a whole block, for a total of 32. Empty text is
// valid and takes 16. The sum is done in 64 bits so that lengths near the int32_t limit are
// refused and do not wrap.
int32_t CCryptoAes::GetEncryptSize(const CCryptoAesKey& key, int32_t plainLength) {
  if (!key.KeyExists() || key.blockSize <= 0 || plainLength < 0) return -1;
  const int64_t framed = static_cast<int64_t>(plainLength) + kTrailerSize;
  const int64_t pad = (key.blockSize - framed % key.blockSize) & 0xff;
  const int64_t total = framed + pad;
  if (total > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(total);
}

bool CCryptoAes::Encrypt(const CCryptoAesKey& key, const uint8_t* plain, int32_t plainLength,
                         uint8_t* out, int32_t& outLength, const uint8_t* iv, int32_t ivLength,
                         EncryptMode mode) {
  if (out == nullptr || outLength <= 0 || !IsKnownMode(mode)) return false;
  if (plainLength < 0 || (plain == nullptr && plainLength > 0)) return false;
  // Also catches a missing key, which gives -1. Nothing is written to out until this test has
  // passed.
  const int32_t total = GetEncryptSize(key, plainLength);
  if (total < 0 || outLength < total) return false;

  const int32_t pad = total - plainLength - kTrailerSize;
  // The text moves first, with memmove since the buffers may overlap; writing padding or trailer
  // earlier could destroy text not yet copied.
  if (plainLength > 0) std::memmove(out, plain, plainLength);
  std::memset(out + plainLength, 0, pad);
  // Taken over the copy in out, because the move may have overwritten an overlapping plain.
  const uint32_t crc = Crc32(out, plainLength);
  uint8_t* trailer = out + plainLength + pad;
  for (int i = 0; i < 4; ++i) trailer[i] = static_cast<uint8_t>(crc >> (8 * i));
  trailer[4] = static_cast<uint8_t>(pad);
  outLength = total;

  // ECB blocks do not depend on each other, so the whole buffer can go in one call. The chaining
  // modes need the previous cipher block and take the loop.
  if (mode == ECB && UseInstructions()) {
    aes_hardware::EncryptBlocks(key.encryptRoundKeys, key.rounds, out, total / kBlockSize);
    return true;
  }
  uint8_t chain[kBlockSize];
  InitChain(chain, iv, ivLength);
  for (uint8_t* block = out; block < out + total; block += kBlockSize) {
    switch (mode) {
      case ECB:
        DefaultEncryptBlock(key, block, block);
        break;
      case CBC:
        Xor(block, chain, kBlockSize);
        DefaultEncryptBlock(key, block, block);
        std::memcpy(chain, block, kBlockSize);
        break;
      case CFB:
        // The chain is encrypted into a key stream; XORed with the text it becomes the cipher
        // block, which is both the output and the next chain value.
        DefaultEncryptBlock(key, chain, chain);
        Xor(chain, block, kBlockSize);
        std::memcpy(block, chain, kBlockSize);
        break;
    }
  }
  return true;
}

bool CCryptoAes::Decrypt(const CCryptoAesKey& key, const uint8_t* cipher, int32_t cipherLength,
                         uint8_t* out, int32_t& outLength, const uint8_t* iv, int32_t ivLength,
                         EncryptMode mode) {
  // The key test must precede the modulo below, because a cleared key has a block size of 0.
  if (!key.KeyExists() || cipher == nullptr || out == nullptr || !IsKnownMode(mode)) return false;
  if (cipherLength <= 0 || cipherLength % key.blockSize != 0 || outLength < cipherLength) {
    return false;
  }

  uint8_t chain[kBlockSize];
  uint8_t received[kBlockSize];
  InitChain(chain, iv, ivLength);
  const bool bulk = mode == ECB && UseInstructions();
  if (bulk) {
    // DecryptBlocks works in place, so the cipher text has to be in out beforehand.
    if (out != cipher) std::memmove(out, cipher, cipherLength);
    aes_hardware::DecryptBlocks(key.decryptRoundKeys, key.rounds, out, cipherLength / kBlockSize);
  }
  for (int32_t offset = 0; !bulk && offset < cipherLength; offset += kBlockSize) {
    // Kept aside because writing the block destroys the cipher text when out is cipher, and the
    // chaining modes still need it for the next block.
    std::memcpy(received, cipher + offset, kBlockSize);
    uint8_t* block = out + offset;
    switch (mode) {
      case ECB:
        DefaultDecryptBlock(key, received, block);
        break;
      case CBC:
        DefaultDecryptBlock(key, received, block);
        Xor(block, chain, kBlockSize);
        std::memcpy(chain, received, kBlockSize);
        break;
      case CFB:
        // CFB runs the cipher forwards in both directions: the same key stream that was XORed in
        // is XORed out again.
        DefaultEncryptBlock(key, chain, block);
        Xor(block, received, kBlockSize);
        std::memcpy(chain, received, kBlockSize);
        break;
    }
  }

  const uint8_t* trailer = out + cipherLength - kTrailerSize;
  uint32_t storedCrc = 0;
  for (int i = 0; i < 4; ++i) storedCrc |= static_cast<uint32_t>(trailer[i]) << (8 * i);
  // For 32 bytes of cipher text and a pad count of 16 this gives 11. A wrong key can yield a count
  // larger than the message, such as 200 in 16 bytes, hence the test for a negative length.
  const int32_t plainLength = cipherLength - trailer[4] - kTrailerSize;
  if (plainLength < 0) return false;
  // Set before the CRC is compared, so after a mismatch outLength and out have already changed and
  // only the return value tells.
  outLength = plainLength;
  return Crc32(out, plainLength) == storedCrc;
}

// A missing key or an unframeable length returns before out is resized.
bool CCryptoAes::EncryptByteArray(const CCryptoAesKey& key, const ByteArray& plain, ByteArray& out,
                                  const uint8_t* iv, int32_t ivLength, EncryptMode mode) {
  const int32_t plainLength = plain.GetCount();
  const int32_t size = GetEncryptSize(key, plainLength);
  if (size < 0) return false;
  out.SetCount(size);
  int32_t length = size;
  return Encrypt(key, plain.GetData(), plainLength, out.GetData(), length, iv, ivLength, mode);
}

// The cipher's length is always room enough, since the text is shorter by at least the trailer;
// out shrinks to the real length only after the CRC has matched.
bool CCryptoAes::DecryptByteArray(const CCryptoAesKey& key, const ByteArray& cipher, ByteArray& out,
                                  const uint8_t* iv, int32_t ivLength, EncryptMode mode) {
  out.SetCount(cipher.GetCount());
  int32_t length = out.GetCount();
  if (!Decrypt(key, cipher.GetData(), cipher.GetCount(), out.GetData(), length, iv, ivLength,
               mode)) {
    return false;
  }
  out.SetCount(length);
  return true;
}

// Checks key and pointers here because DefaultEncryptBlock checks neither.
bool CCryptoAes::EncryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out) {
  if (!key.KeyExists() || in == nullptr || out == nullptr) return false;
  DefaultEncryptBlock(key, in, out);
  return true;
}

bool CCryptoAes::DecryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out) {
  if (!key.KeyExists() || in == nullptr || out == nullptr) return false;
  DefaultDecryptBlock(key, in, out);
  return true;
}

void CCryptoAes::Xor(uint8_t* a, const uint8_t* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] ^= b[i];
}

// May be called between blocks of a message another thread is working on: the flag is read again
// for each single block, and both forms continue from the same chain.
bool CCryptoAes::UseImplementation(Implementation impl) {
  const bool instructions = impl == Implementation::ProcessorInstructions;
  if (instructions && !aes_hardware::Available()) return false;
  g_useInstructions.store(instructions);
  return true;
}

CCryptoAes::Implementation CCryptoAes::GetImplementation() {
  return UseInstructions() ? Implementation::ProcessorInstructions : Implementation::Table;
}

void CCryptoAes::DefaultEncryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out) {
  if (UseInstructions()) {
    aes_hardware::EncryptBlock(key.encryptRoundKeys, key.rounds, in, out);
  } else {
    TransformBlock<false>(key.encryptRoundKeys, key.rounds, in, out);
  }
}

void CCryptoAes::DefaultDecryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out) {
  if (UseInstructions()) {
    aes_hardware::DecryptBlock(key.decryptRoundKeys, key.rounds, in, out);
  } else {
    TransformBlock<true>(key.decryptRoundKeys, key.rounds, in, out);
  }
}

}  // namespace Net
