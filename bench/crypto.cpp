// Session ciphers: AES-128 with the engine's framing beside OpenSSL's bare AES-128-ECB, the fast
// cipher, and RSA-OAEP session-key wrapping. "allocs" counts heap allocations per message.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <chrono>
#include <vector>

#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoFast.h"
#include "net/runtime/CryptoRsa.h"
#include "support/CountingAllocator.h"

namespace {

using Clock = std::chrono::steady_clock;

// Repeatable test bytes: byte i is (31 * i + 7) mod 256, so 7, 38, 69 and, at i = 9, 286 - 256 =
// 30. As 31 is odd, all 256 values occur before the pattern repeats.
Net::ByteArray Filled(int64_t length) {
  Net::ByteArray bytes;
  bytes.SetCount(static_cast<int32_t>(length));
  for (int64_t i = 0; i < length; ++i) bytes.GetData()[i] = static_cast<uint8_t>(i * 31 + 7);
  return bytes;
}

// Shared by the engine's and OpenSSL's AES, so both sides work with the same key.
const uint8_t kKey128[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                             0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// Callers expand the key once before their loop, which leaves key setup out of the times.
Net::CCryptoAesKey Aes128Key() {
  Net::CCryptoAesKey key;
  Net::CCryptoAes::ExpandFrom(key, kKey128, 16, 16);
  return key;
}

// OpenSSL's AES-128-ECB over `length` bytes, `iterations` times; the seconds it took.
double OpenSslEcbSeconds(EVP_CIPHER_CTX* ctx, const uint8_t* in, uint8_t* out, int length,
                         int64_t iterations) {
  const auto start = Clock::now();
  for (int64_t i = 0; i < iterations; ++i) {
    int written = 0;
    EVP_EncryptUpdate(ctx, out, &written, in, length);
    benchmark::DoNotOptimize(out);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The caller frees the context. Padding is off, so only whole 16-byte blocks come out: a length
// that isn't a multiple of 16 would leave a partial block in the context for the next round.
EVP_CIPHER_CTX* OpenSslEcb() {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey128, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  return ctx;
}

// Times the loop itself, then runs OpenSSL's ECB for as many rounds over the same length and
// reports how many times slower the engine was ("x_openssl").
template <typename Step>
void RunBesideOpenSsl(benchmark::State& state, int64_t length, Step step) {
  step();  // sizes the output once
  const int64_t allocationsBefore = test_support::AllocationCount();
  // A clock of its own, because the ratio below needs the loop's elapsed seconds inside this
  // function.
  const auto start = Clock::now();
  for (auto _ : state) step();
  const double engineSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int64_t allocations = test_support::AllocationCount() - allocationsBefore;

  // From here on the benchmark's timed loop is over, so OpenSSL's rounds don't add to the reported
  // time.
  const Net::ByteArray in = Filled(length);
  // EVP_EncryptUpdate may in general write up to a block more than its input, hence the 16 spare
  // bytes.
  std::vector<uint8_t> out(length + 16);
  EVP_CIPHER_CTX* ctx = OpenSslEcb();
  const double opensslSeconds = OpenSslEcbSeconds(ctx, in.GetData(), out.data(),
                                                  static_cast<int>(length), state.iterations());
  EVP_CIPHER_CTX_free(ctx);

  state.SetBytesProcessed(state.iterations() * length);
  // Engine time over OpenSSL time for equal rounds: 0.6 s against 0.2 s gives 3. The engine's
  // share includes its framing, not just the block cipher.
  state.counters["x_openssl"] = engineSeconds / opensslSeconds;
  state.counters["allocs"] = static_cast<double>(allocations) / state.iterations();
}

// The second argument picks the implementation: 0 the table form, 1 the AES instructions.
bool UseImplementationOf(benchmark::State& state) {
  // The choice is made through a static call and not per key, so each AES benchmark makes it
  // before it expands a key or encrypts. When it's refused the run is skipped, and the caller must
  // return without entering the loop.
  const auto impl = state.range(1) == 0 ? Net::CCryptoAes::Implementation::Table
                                        : Net::CCryptoAes::Implementation::ProcessorInstructions;
  if (Net::CCryptoAes::UseImplementation(impl)) return true;
  state.SkipWithError("no AES instructions on this processor");
  return false;
}

void BM_AesFramedEncrypt(benchmark::State& state) {
  if (!UseImplementationOf(state)) return;
  const Net::CCryptoAesKey key = Aes128Key();
  const Net::ByteArray plain = Filled(state.range(0));
  // Declared outside the step so that its buffer can be reused; "allocs" then shows what a
  // repeated message costs, not the first one.
  Net::ByteArray cipher;
  RunBesideOpenSsl(state, state.range(0), [&] {
    Net::CCryptoAes::EncryptByteArray(key, plain, cipher);
    benchmark::DoNotOptimize(cipher.GetData());
  });
}

void BM_AesFramedDecrypt(benchmark::State& state) {
  if (!UseImplementationOf(state)) return;
  const Net::CCryptoAesKey key = Aes128Key();
  Net::ByteArray cipher;
  // Encrypted once, before the timing, with the implementation chosen above; every round decrypts
  // this same message.
  Net::CCryptoAes::EncryptByteArray(key, Filled(state.range(0)), cipher);
  Net::ByteArray plain;
  RunBesideOpenSsl(state, state.range(0), [&] {
    if (!Net::CCryptoAes::DecryptByteArray(key, cipher, plain)) state.SkipWithError("decrypt");
    benchmark::DoNotOptimize(plain.GetData());
  });
}

void BM_OpenSslAes128Ecb(benchmark::State& state) {
  const Net::ByteArray in = Filled(state.range(0));
  std::vector<uint8_t> out(state.range(0) + 16);
  EVP_CIPHER_CTX* ctx = OpenSslEcb();
  for (auto _ : state) {
    // One round per call, so the helper's two clock reads are timed as well; they weigh most on
    // the 64-byte message.
    OpenSslEcbSeconds(ctx, in.GetData(), out.data(), static_cast<int>(state.range(0)), 1);
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

Net::CCryptoFastKey FastKey() {
  Net::CCryptoFastKey key;
  const Net::ByteArray raw = Filled(128);
  Net::CCryptoFast::ExpandFrom(key, raw.GetData(), 128);
  return key;
}

// The counterpart of RunBesideOpenSsl for a cipher without a reference. The byte rate is taken
// from argument 0, which must therefore be the message length.
template <typename Step>
void RunCountingAllocations(benchmark::State& state, Step step) {
  step();  // sizes the output once
  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) step();
  const int64_t allocations = test_support::AllocationCount() - allocationsBefore;
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["allocs"] = static_cast<double>(allocations) / state.iterations();
}

void BM_FastEncrypt(benchmark::State& state) {
  const Net::CCryptoFastKey key = FastKey();
  const Net::ByteArray plain = Filled(state.range(0));
  Net::ByteArray cipher;
  Net::ErrorInfoPtr err;
  RunCountingAllocations(state, [&] {
    Net::CCryptoFast::EncryptByteArray(key, plain, cipher, err);
    benchmark::DoNotOptimize(cipher.GetData());
  });
}

void BM_FastDecrypt(benchmark::State& state) {
  const Net::CCryptoFastKey key = FastKey();
  Net::ByteArray cipher;
  Net::ErrorInfoPtr err;
  // The ciphertext is prepared outside the timed step, so only decryption is measured.
  Net::CCryptoFast::EncryptByteArray(key, Filled(state.range(0)), cipher, err);
  Net::ByteArray plain;
  RunCountingAllocations(state, [&] {
    if (!Net::CCryptoFast::DecryptByteArray(key, cipher, plain, err)) {
      state.SkipWithError("decrypt");
    }
    benchmark::DoNotOptimize(plain.GetData());
  });
}

// Makes a fresh RSA key pair of the given size and returns just the public half, DER-encoded.
// Generation is slow and varies from run to run, so it has to stay outside the timed loop.
Net::ByteArray ServerPublicKey(int bits) {
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
  EVP_PKEY_keygen_init(ctx);
  EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits);
  EVP_PKEY_keygen(ctx, &key);
  EVP_PKEY_CTX_free(ctx);
  unsigned char* der = nullptr;
  // With a null pointer passed in, OpenSSL allocates the buffer itself; it's copied into the blob
  // and released with OPENSSL_free.
  const int length = i2d_PublicKey(key, &der);
  Net::ByteArray blob;
  blob.SetCount(length);
  std::copy(der, der + length, blob.GetData());
  OPENSSL_free(der);
  EVP_PKEY_free(key);
  return blob;
}

void BM_RsaWrapSessionKey(benchmark::State& state) {
  const Net::ByteArray blob = ServerPublicKey(static_cast<int>(state.range(0)));
  // A 16-byte key, the size of an AES-128 key. Wrapping uses only the public key, so the rate
  // reported is wraps per second with no unwrapping in it.
  const Net::ByteArray sessionKey = Filled(16);
  Net::ByteArray wrapped;
  for (auto _ : state) {
    if (!Net::CCryptoRsa::EncryptSessionKeyByPublicKey(wrapped, sessionKey, blob)) {
      state.SkipWithError("wrap");
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Every length with both implementations, six runs each for encryption and decryption. The lengths
// are multiples of 16, as the unpadded ECB reference needs.
BENCHMARK(BM_AesFramedEncrypt)->ArgsProduct({{64, 1024, 16384}, {0, 1}});
BENCHMARK(BM_AesFramedDecrypt)->ArgsProduct({{64, 1024, 16384}, {0, 1}});
BENCHMARK(BM_OpenSslAes128Ecb)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_FastEncrypt)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_FastDecrypt)->Arg(64)->Arg(1024)->Arg(16384);
// Here the argument is the RSA modulus size in bits, not a message length.
BENCHMARK(BM_RsaWrapSessionKey)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
