/*
 * Tests session-key wrapping and RSA key import and export with OpenSSL as the other party.
 * OpenSSL generates the key pairs, the Der helpers serialise them to blobs, the engine imports a
 * blob and wraps a session key, and OaepDecrypt unwraps the result for comparison. The fixture's
 * tests share one 1024-bit and one 2048-bit key. Random blocks are checked for length and, across
 * threads, for repeats.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "devserver/ServerKeys.h"
#include "net/runtime/CryptoRsa.h"
#include "net/runtime/Exception.h"

namespace {

using Net::ByteArray;
using Net::CCryptoRsa;
using Net::CCryptoRsaKey;

using Bytes = std::vector<uint8_t>;

ByteArray ToByteArray(const Bytes& bytes) {
  return ByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

Bytes ToBytes(const ByteArray& array) {
  return Bytes(array.GetData(), array.GetData() + array.GetCount());
}

// OpenSSL as the independent side of the exchange: it makes the server's key pair and unwraps
// what the engine wrapped.
struct PKeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyDeleter>;

// Returns null when a step fails, so callers assert on the result. The steps are compared with > 0
// because OpenSSL also reports errors as negative values.
PKey GenerateKey(unsigned bits, int primes = 2) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
  EVP_PKEY* key = nullptr;
  if (ctx != nullptr && EVP_PKEY_keygen_init(ctx) > 0 &&
      EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, static_cast<int>(bits)) > 0 &&
      EVP_PKEY_CTX_set_rsa_keygen_primes(ctx, primes) > 0) {
    EVP_PKEY_keygen(ctx, &key);
  }
  EVP_PKEY_CTX_free(ctx);
  return PKey(key);
}

// Passing a null der pointer makes OpenSSL allocate the buffer, which must go back through
// OPENSSL_free. A failed encoding gives a length of zero or less and so an empty result.
template <typename Encode>
Bytes Der(EVP_PKEY* key, Encode encode) {
  unsigned char* der = nullptr;
  const int length = encode(key, &der);
  Bytes bytes;
  if (length > 0) bytes.assign(der, der + length);
  OPENSSL_free(der);
  return bytes;
}

// PKCS #1 RSAPublicKey, X.509 SubjectPublicKeyInfo and PKCS #1 RSAPrivateKey.
Bytes PublicPkcs1(EVP_PKEY* key) { return Der(key, i2d_PublicKey); }
Bytes PublicSpki(EVP_PKEY* key) { return Der(key, i2d_PUBKEY); }
Bytes PrivatePkcs1(EVP_PKEY* key) { return Der(key, i2d_PrivateKey); }

// RSAES-OAEP with SHA-1 for the hash and MGF1 and an empty label; empty on failure.
Bytes OaepDecrypt(EVP_PKEY* key, const Bytes& cipher) {
  return devserver::OaepSha1Decrypt(key, cipher).value_or(Bytes{});
}

Bytes Pattern(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
  return bytes;
}

class CryptoRsaTest : public testing::Test {
 protected:
  // Generating RSA keys is slow, so the pairs are made once for the suite. release() hands
  // ownership to the static pointers, and TearDownTestSuite frees them.
  static void SetUpTestSuite() {
    key1024_ = GenerateKey(1024).release();
    key2048_ = GenerateKey(2048).release();
    ASSERT_NE(key1024_, nullptr);
    ASSERT_NE(key2048_, nullptr);
  }
  static void TearDownTestSuite() {
    EVP_PKEY_free(key1024_);
    EVP_PKEY_free(key2048_);
  }

  // Wraps with the engine; empty on failure.
  static Bytes Wrap(const Bytes& sessionKey, const Bytes& blob) {
    ByteArray out;
    if (!CCryptoRsa::EncryptSessionKeyByPublicKey(out, ToByteArray(sessionKey),
                                                  ToByteArray(blob))) {
      return {};
    }
    return ToBytes(out);
  }

  static EVP_PKEY* key1024_;
  static EVP_PKEY* key2048_;
};

EVP_PKEY* CryptoRsaTest::key1024_ = nullptr;
EVP_PKEY* CryptoRsaTest::key2048_ = nullptr;

TEST_F(CryptoRsaTest, WrappedSessionKeyUnwrapsWithOpenSsl) {
  for (EVP_PKEY* server : {key1024_, key2048_}) {
    const size_t k = EVP_PKEY_get_size(server);
    SCOPED_TRACE(k);
    const Bytes sessionKey = Pattern(16, 0xa0);
    const Bytes first = Wrap(sessionKey, PublicPkcs1(server));
    const Bytes second = Wrap(sessionKey, PublicPkcs1(server));
    ASSERT_EQ(first.size(), k);
    ASSERT_EQ(second.size(), k);
    EXPECT_NE(first, second) << "the OAEP seed must be fresh";
    EXPECT_EQ(OaepDecrypt(server, first), sessionKey);
    EXPECT_EQ(OaepDecrypt(server, second), sessionKey);
  }
}

TEST_F(CryptoRsaTest, SessionKeyLengthLimitIsModulusMinus42) {
  const size_t k = EVP_PKEY_get_size(key1024_);
  const Bytes blob = PublicPkcs1(key1024_);
  // OAEP takes two 20-byte SHA-1 lengths plus 2 bytes from the modulus, 42 in all. For 1024 bits k
  // is 128, so 86 bytes fit and 87 do not.
  const Bytes longest = Pattern(k - 42, 1);
  EXPECT_EQ(OaepDecrypt(key1024_, Wrap(longest, blob)), longest);
  EXPECT_TRUE(Wrap(Pattern(k - 41, 1), blob).empty());
  EXPECT_TRUE(Wrap(Pattern(k, 1), blob).empty());
  // An empty session key is allowed. Unwrapping it would give the same empty result OaepDecrypt
  // uses for failure, so the wrapped size is checked instead.
  const Bytes empty;
  EXPECT_EQ(Wrap(empty, blob).size(), k);
}

TEST_F(CryptoRsaTest, AcceptsTheThreeBlobForms) {
  const Bytes sessionKey = Pattern(32, 7);
  struct Form {
    const char* name;
    Bytes blob;
  };
  const Form forms[] = {
      {"PKCS #1 public key", PublicPkcs1(key1024_)},
      {"SubjectPublicKeyInfo", PublicSpki(key1024_)},
      {"PKCS #1 private key", PrivatePkcs1(key1024_)},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    CCryptoRsaKey key;
    ASSERT_TRUE(key.FromBlob(ToByteArray(form.blob)));
    // The length is in bytes, 1024 / 8. All three forms must lead to the same public key, since
    // one private key unwraps what each of them wrapped.
    EXPECT_EQ(key.GetModulusLength(), 128);
    EXPECT_EQ(OaepDecrypt(key1024_, Wrap(sessionKey, form.blob)), sessionKey);
  }
}

TEST_F(CryptoRsaTest, RefusedBlobsLeaveTheOutputUnchanged) {
  // A third prime raises the version field of the PKCS #1 private key from 0 to 1; the assertion
  // below confirms that before the blob serves as a refusal case.
  PKey multiPrime = GenerateKey(1024, 3);
  ASSERT_NE(multiPrime, nullptr);
  const Bytes multiPrimeBlob = PrivatePkcs1(multiPrime.get());
  // SEQUENCE with a two-byte length, then the version INTEGER 1.
  ASSERT_EQ(Bytes(multiPrimeBlob.begin() + 4, multiPrimeBlob.begin() + 7), (Bytes{2, 1, 1}));
  Bytes truncated = PublicPkcs1(key1024_);
  truncated.resize(truncated.size() / 2);
  struct Form {
    const char* name;
    Bytes blob;
  };
  // The patterned bytes start with tag 3 instead of the SEQUENCE tag 0x30, and the lone integer is
  // well-formed DER of the wrong type.
  const Form forms[] = {
      {"multi-prime private key", multiPrimeBlob},
      {"not DER", Pattern(140, 3)},
      {"truncated", truncated},
      {"empty", {}},
      {"an integer alone", {0x02, 0x01, 0x05}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    ByteArray out = ToByteArray({1, 2, 3});
    EXPECT_FALSE(CCryptoRsa::EncryptSessionKeyByPublicKey(out, ToByteArray(Pattern(16, 0)),
                                                          ToByteArray(form.blob)));
    EXPECT_EQ(ToBytes(out), (Bytes{1, 2, 3}));
    CCryptoRsaKey key;
    EXPECT_FALSE(key.FromBlob(ToByteArray(form.blob)));
    EXPECT_FALSE(key.KeyExists());
  }
}

TEST_F(CryptoRsaTest, ExportsMatchOpenSsl) {
  for (EVP_PKEY* server : {key1024_, key2048_}) {
    SCOPED_TRACE(EVP_PKEY_get_size(server));
    CCryptoRsaKey key;
    // A private blob feeds both exports, which must match OpenSSL byte for byte; the public one
    // comes out as PKCS #1, not SubjectPublicKeyInfo.
    ASSERT_TRUE(key.FromBlob(ToByteArray(PrivatePkcs1(server))));
    ByteArray publicBlob;
    ByteArray privateBlob;
    ASSERT_TRUE(key.ToBlob(publicBlob));
    ASSERT_TRUE(key.ToBlob_privateKey(privateBlob));
    EXPECT_EQ(ToBytes(publicBlob), PublicPkcs1(server));
    EXPECT_EQ(ToBytes(privateBlob), PrivatePkcs1(server));
  }
  CCryptoRsaKey publicOnly;
  ASSERT_TRUE(publicOnly.FromBlob(ToByteArray(PublicSpki(key1024_))));
  ByteArray out = ToByteArray({9});
  EXPECT_FALSE(publicOnly.ToBlob_privateKey(out));
  EXPECT_EQ(ToBytes(out), Bytes{9});
  EXPECT_FALSE(CCryptoRsaKey().ToBlob(out));
}

TEST_F(CryptoRsaTest, ReimportReplacesTheKey) {
  CCryptoRsaKey key;
  ASSERT_TRUE(key.FromBlob(ToByteArray(PublicPkcs1(key2048_))));
  ASSERT_TRUE(key.FromBlob(ToByteArray(PublicPkcs1(key1024_))));
  EXPECT_EQ(key.GetModulusLength(), 128);
  // A failed import drops the key held before it, so a caller cannot fall back on the old one.
  EXPECT_FALSE(key.FromBlob(ToByteArray(Pattern(20, 1))));
  EXPECT_FALSE(key.KeyExists());
  EXPECT_EQ(key.GetModulusLength(), -1);
}

TEST(CryptoRsaRandomTest, BlockLengthIsBitsOverEight) {
  struct Case {
    int32_t bits;
    int32_t bytes;
  };
  // The bits are divided by 8 and the remainder dropped: 12 gives 1 byte, 7 gives none. A
  // zero-byte request returns false, yet still empties the three preset bytes.
  const Case cases[] = {{128, 16}, {12, 1}, {0, 0}, {7, 0}, {2048, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ByteArray block = ToByteArray({1, 2, 3});
    EXPECT_EQ(CCryptoRsa::CreateRandomBlock(block, c.bits), c.bytes > 0);
    EXPECT_EQ(block.GetCount(), c.bytes);
  }
  ByteArray block;
  EXPECT_THROW(CCryptoRsa::CreateRandomBlock(block, -8), Net::Exception);
}

// Every thread draws from the one generator and wraps with it; no two draws may repeat.
TEST_F(CryptoRsaTest, ProviderServesManyThreads) {
  constexpr int kThreads = 4;
  constexpr int kDraws = 50;
  const Bytes blob = PublicPkcs1(key1024_);
  // Both vectors have their full size before the threads start, and each thread writes just to
  // index t, so no lock is needed. t is captured by value because the loop goes on changing it.
  std::vector<std::vector<Bytes>> drawn(kThreads);
  std::vector<Bytes> wrapped(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) {
        ByteArray block;
        if (CCryptoRsa::CreateRandomBlock(block, 128)) drawn[t].push_back(ToBytes(block));
      }
      wrapped[t] = Wrap(Pattern(16, static_cast<uint8_t>(t)), blob);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Blocks are stored as strings because the standard library has no hash for vectors of bytes.
  // All 200 draws of 16 bytes must differ; a chance repeat is practically impossible.
  std::unordered_set<std::string> distinct;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(drawn[t].size(), static_cast<size_t>(kDraws));
    for (const Bytes& block : drawn[t]) distinct.emplace(block.begin(), block.end());
    EXPECT_EQ(OaepDecrypt(key1024_, wrapped[t]), Pattern(16, static_cast<uint8_t>(t)));
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kDraws));
}

}  // namespace
