/*
 * Encrypts bytes with a light stream-like transform and appends a two-byte checksum. Each text
 * byte is XORed with a key byte, rotated and added to the previous cipher byte, so bytes must be
 * handled in order from the first. ExpandFrom has to fill the key before use. Encrypt and Decrypt
 * report failures by returning false with the reason in err.
 */
#include "net/runtime/CryptoFast.h"

#include <bit>
#include <cstring>

#include "net/runtime/ErrorType.h"
#include "net/runtime/Exception.h"
#include "net/HostId.h"

namespace Net {

namespace {

constexpr int32_t kTrailerSize = CCryptoFast::kTrailerLength;

// Lengths are in bytes, not bits.
bool IsKeyLength(int32_t length) { return length == 64 || length == 128 || length == 256; }

// Returns false so that a caller can set err and leave in one statement.
bool Fail(ErrorInfoPtr& err, ErrorType type, const char* comment) {
  err = ErrorInfo::From(type, HostID_None, comment, ByteArray());
  return false;
}

}  // namespace

CCryptoFastKey::~CCryptoFastKey() { Clear(); }

bool CCryptoFastKey::KeyExists() const { return m_key.GetCount() > 0; }

int32_t CCryptoFastKey::GetKeyLength() const { return KeyExists() ? m_key.GetCount() : -1; }

// The bytes are wiped while the array still knows its length, then released.
void CCryptoFastKey::Clear() {
  if (KeyExists()) explicit_bzero(m_key.GetData(), m_key.GetCount());
  m_key.Clear();
}

// Arguments are checked before the old key is cleared, so a refused call leaves it in place.
bool CCryptoFast::ExpandFrom(CCryptoFastKey& key, const uint8_t* keyBytes, int32_t keyLength) {
  if (keyBytes == nullptr || !IsKeyLength(keyLength)) return false;
  key.Clear();
  key.m_key.SetCount(keyLength);
  uint8_t* expanded = key.m_key.GetData();
  for (int32_t i = 0; i < keyLength; ++i) {
    // The cast drops the carry before the rotation, which must work on 8 bits: a sum of 0x103
    // becomes 0x03 and rotates to 0x81.
    expanded[i] = std::rotr(static_cast<uint8_t>(keyBytes[i] + KeyExpansionAddend), 1);
  }
  return true;
}

// Refuses empty text, and lengths whose sum with the trailer would overflow int32_t.
int32_t CCryptoFast::GetEncryptSize(int32_t plainLength) {
  if (plainLength < 1 || plainLength > INT32_MAX - kTrailerSize) return -1;
  return plainLength + kTrailerSize;
}

bool CCryptoFast::Encrypt(const CCryptoFastKey& key, const uint8_t* plain, int32_t plainLength,
                          uint8_t* out, int32_t& outLength, ErrorInfoPtr& err) {
  const ErrorType fail = ErrorType::EncryptFail;
  if (!key.KeyExists()) return Fail(err, fail, "key for fast encryption does not exist.");
  if (plain == nullptr) return Fail(err, fail, "input is NULL.");
  const int32_t cipherLength = GetEncryptSize(plainLength);
  if (cipherLength < 0) return Fail(err, fail, "invalid input length.");
  if (out == nullptr) return Fail(err, fail, "output is NULL.");
  if (outLength < cipherLength) return Fail(err, fail, "insufficient output buffer.");

  const uint8_t* k = key.m_key.GetData();
  const int32_t keyLength = key.m_key.GetCount();
  uint16_t sum = 0;
  uint8_t previous = 0;
  for (int32_t i = 0, ki = 0; i < plainLength; ++i) {
    // Copied first because out may be plain, and the checksum still needs the text byte after the
    // write.
    const uint8_t p = plain[i];
    // With p = 0x41, a key byte of 0x03 and previous = 0x10, the XOR gives 0x42, the rotation 0x21
    // and the addition 0x31.
    previous = static_cast<uint8_t>(std::rotr(static_cast<uint8_t>(p ^ k[ki]), 1) + previous);
    out[i] = previous;
    sum = static_cast<uint16_t>(sum + p);
    if (++ki == keyLength) ki = 0;
  }
  // The negated sum makes text and trailer add up to zero modulo 65536. A sum of 0x0141 is stored
  // as 0xFE, 0xBF.
  const uint16_t trailer = static_cast<uint16_t>(-sum);
  out[plainLength] = static_cast<uint8_t>(trailer >> 8);
  out[plainLength + 1] = static_cast<uint8_t>(trailer);
  outLength = cipherLength;
  return true;
}

bool CCryptoFast::Decrypt(const CCryptoFastKey& key, const uint8_t* cipher, int32_t cipherLength,
                          uint8_t* out, int32_t& outLength, ErrorInfoPtr& err) {
  const ErrorType fail = ErrorType::DecryptFail;
  if (!key.KeyExists()) return Fail(err, fail, "key for fast encryption does not exist.");
  if (cipher == nullptr) return Fail(err, fail, "input is NULL.");
  if (cipherLength <= kTrailerSize) return Fail(err, fail, "input length is invalid.");
  if (out == nullptr) return Fail(err, fail, "output is NULL.");
  const int32_t plainLength = cipherLength - kTrailerSize;
  if (outLength < plainLength) return Fail(err, fail, "output length is invalid.");

  const uint8_t* k = key.m_key.GetData();
  const int32_t keyLength = key.m_key.GetCount();
  // Starts from the stored trailer, so adding every text byte must end at zero: 0xFEBF + 0x0141
  // wraps to 0.
  uint16_t sum = static_cast<uint16_t>(cipher[plainLength] << 8 | cipher[plainLength + 1]);
  outLength = plainLength;
  uint8_t previous = 0;
  for (int32_t j = 0, kj = 0; j < plainLength; ++j) {
    const uint8_t c = cipher[j];
    // Undoes the steps in reverse order: 0x31 - 0x10 = 0x21, rotated left 0x42, XORed with 0x03
    // gives 0x41. The cast wraps a negative difference to 8 bits before rotating.
    const uint8_t p = std::rotl(static_cast<uint8_t>(c - previous), 1) ^ k[kj];
    // The chain follows the cipher byte, not the text; c was saved because out may be cipher.
    previous = c;
    out[j] = p;
    sum = static_cast<uint16_t>(sum + p);
    if (++kj == keyLength) kj = 0;
  }
  // By now out and outLength have been written, so a caller must go by the result.
  if (sum != 0) return Fail(err, fail, "checksum failure.");
  return true;
}

bool CCryptoFast::EncryptByteArray(const CCryptoFastKey& key, const ByteArray& plain,
                                   ByteArray& out, ErrorInfoPtr& err) {
  const int32_t plainLength = plain.GetCount();
  const int32_t size = GetEncryptSize(plainLength);
  // An unusable length, empty text included, goes this way and not through err; SetCount must not
  // be reached with -1.
  if (size < 0) ThrowInvalidArgumentException();
  out.SetCount(size);
  int32_t length = size;
  return Encrypt(key, plain.GetData(), plainLength, out.GetData(), length, err);
}

// On failure out keeps the cipher's length; it is cut to the text only once the checksum has
// matched.
bool CCryptoFast::DecryptByteArray(const CCryptoFastKey& key, const ByteArray& cipher,
                                   ByteArray& out, ErrorInfoPtr& err) {
  out.SetCount(cipher.GetCount());
  int32_t length = out.GetCount();
  if (!Decrypt(key, cipher.GetData(), cipher.GetCount(), out.GetData(), length, err)) return false;
  out.SetCount(length);
  return true;
}

}  // namespace Net
