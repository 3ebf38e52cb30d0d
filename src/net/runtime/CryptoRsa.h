#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/runtime/ByteArray.h"
#include "net/runtime/CriticalSection.h"

// libtomcrypt's RSA key structure (rsa_key); its header stays out of the engine's headers.
struct Rsa_key;

namespace Net {

// The process's cryptographic provider: libtomcrypt's Fortuna generator seeded from the system's
// random device, SHA-1, and libtommath as libtomcrypt's math. Reached through
// CSingleton<CRsaProvider>::GetSharedPtr. The libtomcrypt in use takes no lock of its own, so
// every use of the generator goes through this object under its lock.
class CRsaProvider {
 public:
  // Throws Net::Exception when the generator or the hash cannot be registered or seeded.
  CRsaProvider();
  ~CRsaProvider();
  CRsaProvider(const CRsaProvider&) = delete;
  CRsaProvider& operator=(const CRsaProvider&) = delete;

  // The singleton's instance, kept by a plain pointer after the first call (it lives until the
  // process ends).
  static CRsaProvider& Shared();

  // Fills `out` from the generator; returns the number of bytes produced.
  size_t ReadRandom(uint8_t* out, size_t length);

  // RSAES-OAEP of PKCS #1 v2.1 with SHA-1 (hash and mask generation), an empty label and a seed
  // from the generator. `outLength` holds the capacity of `out` on entry and the cipher length
  // on success.
  bool EncryptOaep(const uint8_t* in, size_t inLength, uint8_t* out, size_t& outLength,
                   Rsa_key& key);

 private:
  struct State;

  CriticalSection m_lock;
  std::unique_ptr<State> m_state;
};

// One RSA key, public or private.
class CCryptoRsaKey {
 public:
  // Throws Net::Exception when the key structure cannot be allocated.
  CCryptoRsaKey();
  ~CCryptoRsaKey();
  CCryptoRsaKey(const CCryptoRsaKey&) = delete;
  CCryptoRsaKey& operator=(const CCryptoRsaKey&) = delete;

  // Imports a DER key: a PKCS #1 RSAPublicKey, an X.509 SubjectPublicKeyInfo carrying one, or
  // a two-prime PKCS #1 RSAPrivateKey. Multi-prime keys are refused.
  bool FromBlob(const ByteArray& blob);

  // Exports the key as a PKCS #1 RSAPublicKey or RSAPrivateKey; on failure `out` is unchanged.
  bool ToBlob(ByteArray& out) const;
  bool ToBlob_privateKey(ByteArray& out) const;

  bool KeyExists() const { return m_imported; }
  // Modulus length in bytes, or -1 without a key.
  int32_t GetModulusLength() const;

 private:
  friend class CCryptoRsa;

  bool Export(ByteArray& out, int type) const;
  void Release();

  Rsa_key* m_key;
  bool m_imported = false;
};

// Session-key wrapping and random key material for the connection handshake; safe from any
// thread.
class CCryptoRsa {
 public:
  CCryptoRsa() = delete;

  // `out` becomes the session key wrapped with RSAES-OAEP (SHA-1, empty label) under the public
  // key of `publicKeyBlob`: exactly the modulus length. False, with `out` unchanged, when the
  // blob does not import or the key is too long (more than modulus length - 42 bytes).
  static bool EncryptSessionKeyByPublicKey(ByteArray& out, const ByteArray& sessionKey,
                                           const ByteArray& publicKeyBlob);

  // `out` becomes lengthInBits / 8 random bytes; false when that is none. A negative length
  // throws the invalid-argument exception.
  static bool CreateRandomBlock(ByteArray& out, int32_t lengthInBits);
};

}  // namespace Net
