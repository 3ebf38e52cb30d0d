/*
 * Runs the AES and the fast cipher over message contents. The four public functions differ only in
 * the size rule and the cipher call they hand to CipherMessage, which checks the arguments, sizes
 * the output, runs the cipher straight into it and cuts it to the real length.
 */
#include "net/core/CryptoMessage.h"

#include "net/runtime/Exception.h"

namespace Net {

namespace {

// CMessage::SetLength leaves the read offset alone, so without the first step a shrinking message
// would keep an offset beyond its end.
void SetLengthLoweringReadOffset(CMessage& message, int length) {
  if (message.GetReadOffset() > length) message.SetReadOffset(length);
  message.SetLength(length);
}

// HasBuffer is asked first because GetData throws on a message without a buffer. Only the start
// addresses are compared.
bool SharesBuffer(const CMessage& a, const CMessage& b) {
  return a.HasBuffer() && b.HasBuffer() && a.GetData() == b.GetData();
}

// Sizes `out` to outSize(remaining bytes of `in`) and runs cipher(in bytes, their count, out
// bytes, out length in/out) from `offset` on; on success `out` is cut to the length produced.
// A negative size (no key) fails before `out` is touched.
template <typename Size, typename Cipher>
bool CipherMessage(const CMessage& in, CMessage& out, int offset, Size outSize, Cipher cipher) {
  if (offset < 0 || SharesBuffer(in, out)) ThrowInvalidArgumentException();
  const int remaining = in.GetLength() - offset;
  // Also covers an offset beyond the end, where the remainder is negative.
  if (remaining < 1) return false;
  const int capacity = outSize(remaining);
  if (capacity < 0) return false;
  // The output must have its full size before the cipher runs, since the cipher writes directly
  // into its bytes.
  SetLengthLoweringReadOffset(out, capacity);
  // Passed by reference: the cipher receives the room available and leaves the length it produced.
  int32_t length = capacity;
  if (!cipher(in.GetData() + offset, remaining, out.GetData(), length)) return false;
  SetLengthLoweringReadOffset(out, length);
  return true;
}

// Size rule for decryption: the cipher text's length is the room offered for the plain text, and
// the final cut removes what the cipher did not fill.
int SameLength(int length) { return length; }

}  // namespace

bool EncryptMessage(const CCryptoAesKey& key, const CMessage& in, CMessage& out, int offset,
                    const uint8_t* iv, int32_t ivLength, CCryptoAes::EncryptMode mode) {
  // The size rule needs the key here, so it is a lambda; its negative result is what makes
  // CipherMessage give up early.
  return CipherMessage(
      in, out, offset, [&](int n) { return CCryptoAes::GetEncryptSize(key, n); },
      [&](const uint8_t* from, int n, uint8_t* to, int32_t& length) {
        return CCryptoAes::Encrypt(key, from, n, to, length, iv, ivLength, mode);
      });
}

bool DecryptMessage(const CCryptoAesKey& key, const CMessage& in, CMessage& out, int offset,
                    const uint8_t* iv, int32_t ivLength, CCryptoAes::EncryptMode mode) {
  return CipherMessage(in, out, offset, SameLength,
                       [&](const uint8_t* from, int n, uint8_t* to, int32_t& length) {
                         return CCryptoAes::Decrypt(key, from, n, to, length, iv, ivLength, mode);
                       });
}

bool EncryptMessage(const CCryptoFastKey& key, const CMessage& in, CMessage& out, int offset,
                    ErrorInfoPtr& err) {
  // The record is reachable only through the cipher lambda, so a return before the cipher runs
  // leaves err as it was.
  return CipherMessage(in, out, offset, CCryptoFast::GetEncryptSize,
                       [&](const uint8_t* from, int n, uint8_t* to, int32_t& length) {
                         return CCryptoFast::Encrypt(key, from, n, to, length, err);
                       });
}

bool DecryptMessage(const CCryptoFastKey& key, const CMessage& in, CMessage& out, int offset,
                    ErrorInfoPtr& err) {
  return CipherMessage(in, out, offset, SameLength,
                       [&](const uint8_t* from, int n, uint8_t* to, int32_t& length) {
                         return CCryptoFast::Decrypt(key, from, n, to, length, err);
                       });
}

}  // namespace Net
