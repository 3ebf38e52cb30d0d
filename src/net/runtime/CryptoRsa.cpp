/*
 * Wraps session keys under a public key and draws random key material, both through the shared
 * CRsaProvider. Each wrap imports the blob into its own key object.
 */
#include "net/runtime/CryptoRsa.h"

#include <utility>

#include "net/runtime/Exception.h"

namespace Net {

bool CCryptoRsa::EncryptSessionKeyByPublicKey(ByteArray& out, const ByteArray& sessionKey,
                                              const ByteArray& publicKeyBlob) {
  CCryptoRsaKey key;
  if (!key.FromBlob(publicKeyBlob)) return false;
  ByteArray wrapped;
  // OAEP output is as long as the modulus: 256 bytes for a 2048-bit key. Working in a local buffer
  // keeps `out` unchanged on failure.
  wrapped.SetCount(key.GetModulusLength());
  size_t length = wrapped.GetCount();
  if (!CRsaProvider::Shared().EncryptOaep(sessionKey.GetData(), sessionKey.GetCount(),
                                          wrapped.GetData(), length, *key.m_key)) {
    return false;
  }
  wrapped.SetCount(static_cast<int32_t>(length));
  out = std::move(wrapped);
  return true;
}

bool CCryptoRsa::CreateRandomBlock(ByteArray& out, int32_t lengthInBits) {
  // Leftover bits are dropped: 12 bits give 1 byte, 7 give none and so false.
  const int32_t length = lengthInBits / 8;
  if (length < 0) ThrowInvalidArgumentException();
  out.SetCount(length);
  if (length == 0) return false;
  const size_t produced = CRsaProvider::Shared().ReadRandom(out.GetData(), length);
  out.SetCount(static_cast<int32_t>(produced));
  return produced > 0;
}

}  // namespace Net
