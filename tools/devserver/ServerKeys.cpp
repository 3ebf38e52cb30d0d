/*
 * Generates an RSA key pair, exports its public half, decrypts OAEP ciphers with it, and frames or
 * unframes AES-ECB messages, using OpenSSL and zlib's CRC-32. The key object owns its EVP_PKEY
 * until destruction, and its decrypt method passes that key to the free function. Both AES
 * directions share one block helper: a frame is completed before encryption and taken apart after
 * decryption.
 */
#include "devserver/ServerKeys.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <stdexcept>

namespace devserver {

struct ServerRsaKey::Key {
  EVP_PKEY* pkey = nullptr;
};

ServerRsaKey::ServerRsaKey(int bits) : m_key(std::make_unique<Key>()) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
  const bool made = ctx != nullptr && EVP_PKEY_keygen_init(ctx) > 0 &&
                    EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits) > 0 &&
                    EVP_PKEY_keygen(ctx, &m_key->pkey) > 0;
  // Freed before the throw, so a failed generation leaks no context; OpenSSL accepts null here.
  EVP_PKEY_CTX_free(ctx);
  if (!made) throw std::runtime_error("RSA key generation failed");
}

ServerRsaKey::~ServerRsaKey() { EVP_PKEY_free(m_key->pkey); }

Bytes ServerRsaKey::PublicKeyBlob() const {
  // Given a null pointer, i2d_PublicKey allocates the buffer itself, hence the OPENSSL_free after
  // the copy.
  unsigned char* der = nullptr;
  const int length = i2d_PublicKey(m_key->pkey, &der);
  Bytes blob;
  if (length > 0) blob.assign(der, der + length);
  OPENSSL_free(der);
  return blob;
}

std::optional<Bytes> ServerRsaKey::OaepDecrypt(const Bytes& cipher) const {
  return OaepSha1Decrypt(m_key->pkey, cipher);
}

std::optional<Bytes> OaepSha1Decrypt(EVP_PKEY* key, const Bytes& cipher) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  Bytes plain(EVP_PKEY_get_size(key));
  // Goes in as the room available, the key's size, and comes out as the real plain length, to
  // which the buffer is then cut.
  size_t length = plain.size();
  const bool ok = ctx != nullptr && EVP_PKEY_decrypt_init(ctx) > 0 &&
                  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) > 0 &&
                  EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha1()) > 0 &&
                  EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha1()) > 0 &&
                  EVP_PKEY_decrypt(ctx, plain.data(), &length, cipher.data(), cipher.size()) > 0;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) return std::nullopt;
  plain.resize(length);
  return plain;
}

namespace {

constexpr size_t kBlock = 16;
constexpr size_t kTrailer = 5;  // CRC-32 and the pad count

const EVP_CIPHER* AesEcb(const Bytes& key) {
  return key.size() == 16   ? EVP_aes_128_ecb()
         : key.size() == 24 ? EVP_aes_192_ecb()
         : key.size() == 32 ? EVP_aes_256_ecb()
                            : nullptr;
}

// Whole blocks through AES-ECB, either way; nothing when OpenSSL refuses.
std::optional<Bytes> AesEcbBlocks(const Bytes& key, const Bytes& in, bool encrypt) {
  const EVP_CIPHER* kind = AesEcb(key);
  if (kind == nullptr || in.empty() || in.size() % kBlock != 0) return std::nullopt;
  Bytes out(in.size());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int length = 0;
  // With padding off and whole blocks only, the update emits the entire output, so no final call
  // is needed.
  const bool ok =
      ctx != nullptr &&
      EVP_CipherInit_ex(ctx, kind, nullptr, key.data(), nullptr, encrypt ? 1 : 0) > 0 &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) > 0 &&
      EVP_CipherUpdate(ctx, out.data(), &length, in.data(), static_cast<int>(in.size())) > 0;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok || static_cast<size_t>(length) != in.size()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Bytes> AesEcbUnframe(const Bytes& key, const Bytes& cipher) {
  std::optional<Bytes> plain = AesEcbBlocks(key, cipher, false);
  if (!plain) return std::nullopt;
  const size_t pad = plain->back();
  // Checked before the subtraction below, which is unsigned and would wrap. A 32-byte text with
  // pad 16 leaves 32 - 5 - 16 = 11 plain bytes.
  if (pad + kTrailer > plain->size()) return std::nullopt;
  const size_t plainLength = plain->size() - kTrailer - pad;
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= uint32_t{(*plain)[plainLength + pad + i]} << (8 * i);
  if (stored != crc32(0, plain->data(), static_cast<uInt>(plainLength))) return std::nullopt;
  plain->resize(plainLength);
  return plain;
}

std::optional<Bytes> AesEcbFrame(const Bytes& key, const Bytes& plain) {
  // 1 to 16 bytes, as the engine pads: a whole block when the trailer already ends one.
  const size_t pad = kBlock - (plain.size() + kTrailer) % kBlock;
  Bytes framed = plain;
  // For example, 10 plain bytes get pad 1 and fill 16; 11 bytes get pad 16 and fill 32; an empty
  // message gets pad 11 and fills 16.
  framed.resize(plain.size() + pad, 0);
  const uint32_t crc = crc32(0, plain.data(), static_cast<uInt>(plain.size()));
  for (int i = 0; i < 4; ++i) framed.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  framed.push_back(static_cast<uint8_t>(pad));
  return AesEcbBlocks(key, framed, true);
}

}  // namespace devserver
