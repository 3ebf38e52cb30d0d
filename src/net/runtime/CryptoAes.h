#pragma once

#include <cstdint>

#include "net/runtime/ByteArray.h"

namespace Net {

// One expanded AES key: the cipher's round keys and those of the equivalent inverse cipher.
// Only 16-byte blocks are supported, so each round key is four big-endian words.
class CCryptoAesKey {
 public:
  static constexpr int kMaxRounds = 14;
  static constexpr int kBlockWords = 4;

  CCryptoAesKey() = default;
  CCryptoAesKey(const CCryptoAesKey&) = default;
  CCryptoAesKey& operator=(const CCryptoAesKey&) = default;
  ~CCryptoAesKey();

  bool KeyExists() const { return keyLength > 0; }
  // Key length in bytes (16, 24 or 32), block size in bytes and rounds; -1 without a key.
  int32_t GetKeyLength() const { return KeyExists() ? keyLength : -1; }
  int32_t GetBlockSize() const { return KeyExists() ? blockSize : -1; }
  int32_t GetRounds() const { return KeyExists() ? rounds : -1; }
  // Forgets the key and wipes its round keys.
  void Clear();

 private:
  friend class CCryptoAes;

  uint32_t encryptRoundKeys[kMaxRounds + 1][kBlockWords] = {};
  uint32_t decryptRoundKeys[kMaxRounds + 1][kBlockWords] = {};
  int32_t keyLength = 0;
  int32_t blockSize = 0;
  int32_t rounds = 0;
};

// AES with the engine's framing, encrypted as whole 16-byte blocks:
//
//   | plain text | padding | CRC-32 of the plain text: uint32, little-endian | pad count: 1 |
//
// The receiver strips the padding and finds a wrong key or damaged data by the CRC.
// Stateless: one key may serve several threads as long as nobody expands or clears it
// meanwhile.
class CCryptoAes {
 public:
  enum EncryptMode : int32_t { ECB = 0, CBC = 1, CFB = 2 };
  // Both give the same bytes; the processor's AES instructions are chosen at start when the
  // processor has them, the table form otherwise.
  enum class Implementation { Table, ProcessorInstructions };

  static constexpr int32_t kBlockLength = 16;
  static constexpr int32_t kTrailerLength = 5;  // CRC-32 and pad count
  static_assert(kBlockLength == 4 * CCryptoAesKey::kBlockWords &&
                kTrailerLength == sizeof(uint32_t) + 1);

  CCryptoAes() = delete;

  // Expands a key of 16, 24 or 32 bytes for 16-byte blocks. Any other key length or block size
  // returns false and leaves the record as it was.
  static bool ExpandFrom(CCryptoAesKey& key, const uint8_t* keyBytes, int32_t keyLength,
                         int32_t blockSize);

  // Framed length of a plain text of n bytes; -1 without a key or for a negative or
  // unrepresentable size.
  static int32_t GetEncryptSize(const CCryptoAesKey& key, int32_t plainLength);

  // Frames and encrypts into `out` (which may be `plain`). On entry `outLength` is the capacity
  // of `out`; on success it is the cipher length.
  static bool Encrypt(const CCryptoAesKey& key, const uint8_t* plain, int32_t plainLength,
                      uint8_t* out, int32_t& outLength, const uint8_t* iv, int32_t ivLength,
                      EncryptMode mode);
  // Decrypts and unframes into `out` (which may be `cipher`). On entry `outLength` is the
  // capacity of `out`; on success it is the plain length.
  static bool Decrypt(const CCryptoAesKey& key, const uint8_t* cipher, int32_t cipherLength,
                      uint8_t* out, int32_t& outLength, const uint8_t* iv, int32_t ivLength,
                      EncryptMode mode);

  // `out` becomes the cipher text of `plain`.
  static bool EncryptByteArray(const CCryptoAesKey& key, const ByteArray& plain, ByteArray& out,
                               const uint8_t* iv = nullptr, int32_t ivLength = 0,
                               EncryptMode mode = ECB);
  // `out` becomes the plain text of `cipher`; on failure it is left at the cipher's length.
  static bool DecryptByteArray(const CCryptoAesKey& key, const ByteArray& cipher, ByteArray& out,
                               const uint8_t* iv = nullptr, int32_t ivLength = 0,
                               EncryptMode mode = ECB);

  // One 16-byte block without framing; `in` and `out` may be the same buffer. False without a
  // key.
  static bool EncryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out);
  static bool DecryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out);

  // Switches every thread's cipher to impl (for tests and benchmarks). False, changing nothing,
  // when the processor lacks the instructions asked for.
  static bool UseImplementation(Implementation impl);
  static Implementation GetImplementation();

  // a[i] ^= b[i] for i < n; nothing when n <= 0.
  static void Xor(uint8_t* a, const uint8_t* b, int32_t n);

 private:
  static void DefaultEncryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out);
  static void DefaultDecryptBlock(const CCryptoAesKey& key, const uint8_t* in, uint8_t* out);
};

}  // namespace Net
