#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <openssl/types.h>

// The test server's side of the session-key exchange, done with OpenSSL so that it checks the
// engine's libtomcrypt and its own AES rather than repeating them.
namespace devserver {

using Bytes = std::vector<uint8_t>;

class ServerRsaKey {
 public:
  // A fresh key pair of that many bits; throws std::runtime_error when OpenSSL cannot make one.
  explicit ServerRsaKey(int bits);
  ~ServerRsaKey();
  ServerRsaKey(const ServerRsaKey&) = delete;
  ServerRsaKey& operator=(const ServerRsaKey&) = delete;

  // The public key as DER PKCS #1 RSAPublicKey, the blob the startup environment carries.
  Bytes PublicKeyBlob() const;
  // RSAES-OAEP with SHA-1 (hash and MGF1), empty label; nothing when the cipher does not
  // decrypt.
  std::optional<Bytes> OaepDecrypt(const Bytes& cipher) const;

 private:
  struct Key;
  std::unique_ptr<Key> m_key;
};

// RSAES-OAEP with SHA-1 (hash and MGF1), empty label, under any OpenSSL private key; nothing
// when the cipher does not decrypt.
std::optional<Bytes> OaepSha1Decrypt(EVP_PKEY* key, const Bytes& cipher);

// The engine's AES framing undone with OpenSSL: AES-ECB without padding over whole blocks, then
// plain | zero padding | CRC-32 of the plain text (zlib's, least significant byte first) | pad
// count. Nothing for a key that is not 16, 24 or 32 bytes, a length that is not whole blocks,
// or a trailer or CRC that does not check.
std::optional<Bytes> AesEcbUnframe(const Bytes& key, const Bytes& cipher);
// The other way: the framing, then AES-ECB without padding.
std::optional<Bytes> AesEcbFrame(const Bytes& key, const Bytes& plain);

}  // namespace devserver
