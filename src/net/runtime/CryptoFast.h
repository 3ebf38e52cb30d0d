#pragma once

#include <cstdint>

#include "net/runtime/ByteArray.h"
#include "net/runtime/ErrorInfo.h"

namespace Net {

// The fast cipher's expanded key: 64, 128 or 256 bytes, or none (empty).
class CCryptoFastKey {
 public:
  CCryptoFastKey() = default;
  CCryptoFastKey(const CCryptoFastKey&) = default;
  CCryptoFastKey& operator=(const CCryptoFastKey&) = default;
  ~CCryptoFastKey();

  bool KeyExists() const;
  // Length in bytes, or -1 without a key.
  int32_t GetKeyLength() const;
  // Wipes and forgets the key.
  void Clear();

 private:
  friend class CCryptoFast;

  ByteArray m_key;
};

// A light keyed byte transform with chaining and a 16-bit checksum trailer: the cipher text of
// n plain bytes is
//
//   | n transformed bytes | negated 16-bit sum of the plain bytes: 2, high byte first |
//
// Stateless: one key may serve several threads as long as nobody expands or clears it
// meanwhile. Failures replace `err` with a new record; success leaves it alone.
class CCryptoFast {
 public:
  static constexpr int32_t kTrailerLength = 2;
  static_assert(kTrailerLength == sizeof(uint16_t));

  // Added to every raw key byte before its rotation; every host that shares a key must use the
  // same value.
  static constexpr uint8_t KeyExpansionAddend = 0x5b;

  CCryptoFast() = delete;

  // Expands 64, 128 or 256 raw key bytes; anything else returns false and keeps the old key.
  static bool ExpandFrom(CCryptoFastKey& key, const uint8_t* keyBytes, int32_t keyLength);

  // n + 2, or -1 when n < 1.
  static int32_t GetEncryptSize(int32_t plainLength);

  // On entry `outLength` is the capacity of `out` (which may be `plain`); on success it is the
  // cipher length.
  static bool Encrypt(const CCryptoFastKey& key, const uint8_t* plain, int32_t plainLength,
                      uint8_t* out, int32_t& outLength, ErrorInfoPtr& err);
  // On entry `outLength` is the capacity of `out` (which may be `cipher`); afterwards it is the
  // plain length, also when only the checksum failed.
  static bool Decrypt(const CCryptoFastKey& key, const uint8_t* cipher, int32_t cipherLength,
                      uint8_t* out, int32_t& outLength, ErrorInfoPtr& err);

  // `out` becomes the cipher text of `plain`; an empty `plain` is a caller's error and throws
  // the invalid-argument exception.
  static bool EncryptByteArray(const CCryptoFastKey& key, const ByteArray& plain, ByteArray& out,
                               ErrorInfoPtr& err);
  // `out` becomes the plain text of `cipher`; on failure it keeps the cipher's length.
  static bool DecryptByteArray(const CCryptoFastKey& key, const ByteArray& cipher, ByteArray& out,
                               ErrorInfoPtr& err);
};

}  // namespace Net
