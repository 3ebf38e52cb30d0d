/*
 * Runs AES on 16-byte blocks with the x86 AES instructions, one template serving both directions.
 * Each call reorders the round keys into registers, XORs the first into the block, runs the middle
 * rounds and ends with the round that does not mix. Available must have returned true before any
 * other function is called. On other processor families it returns false and the rest abort.
 */
#include "net/runtime/CryptoAesHardware.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include <cstdlib>

namespace Net::aes_hardware {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr unsigned kSse41Bit = 1u << 19;  // CPUID leaf 1, ECX
constexpr unsigned kAesBit = 1u << 25;
// Sizes the register arrays below; a larger rounds value would make LoadRoundKeys write past their
// end.
constexpr int kMaxRounds = 14;
// Blocks in flight at once: the instructions' latency is hidden behind independent blocks.
constexpr size_t kLanes = 4;

// Lets the marked functions use these instructions while the rest of the file is compiled for the
// baseline. A helper that uses the intrinsics needs the mark too.
#define AES_TARGET __attribute__((target("aes,sse4.1")))

// The table form keeps each round key as big-endian words; the instructions take its bytes in
// order.
AES_TARGET void LoadRoundKeys(RoundKeys roundKeys, int rounds, __m128i* keys) {
  // The arguments run from byte 15 down to byte 0, so this reverses the bytes within each word.
  // The word 0x00010203 lies in memory as 03 02 01 00 and becomes 00 01 02 03.
  const __m128i swap = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  for (int r = 0; r <= rounds; ++r) {
    keys[r] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys[r])),
                               swap);
  }
}

template <bool Decrypt>
AES_TARGET __m128i Round(__m128i state, __m128i key) {
  if constexpr (Decrypt) return _mm_aesdec_si128(state, key);
  return _mm_aesenc_si128(state, key);
}

template <bool Decrypt>
AES_TARGET __m128i LastRound(__m128i state, __m128i key) {
  if constexpr (Decrypt) return _mm_aesdeclast_si128(state, key);
  return _mm_aesenclast_si128(state, key);
}

template <bool Decrypt>
AES_TARGET void TransformBlocks(RoundKeys roundKeys, int rounds, uint8_t* data, size_t blocks) {
  __m128i keys[kMaxRounds + 1] = {};  // only the first rounds + 1 are loaded
  LoadRoundKeys(roundKeys, rounds, keys);
  auto* block = reinterpret_cast<__m128i*>(data);
  size_t i = 0;
  // Ten blocks make two passes of four, and the loop after this one takes the remaining two.
  for (; i + kLanes <= blocks; i += kLanes) {
    __m128i s[kLanes];
    for (size_t l = 0; l < kLanes; ++l) {
      s[l] = _mm_xor_si128(_mm_loadu_si128(block + i + l), keys[0]);
    }
    for (int r = 1; r < rounds; ++r) {
      // The lanes are the inner loop so that neighbouring instructions do not wait for each
      // other's results.
      for (size_t l = 0; l < kLanes; ++l) s[l] = Round<Decrypt>(s[l], keys[r]);
    }
    for (size_t l = 0; l < kLanes; ++l) {
      _mm_storeu_si128(block + i + l, LastRound<Decrypt>(s[l], keys[rounds]));
    }
  }
  for (; i < blocks; ++i) {
    __m128i s = _mm_xor_si128(_mm_loadu_si128(block + i), keys[0]);
    for (int r = 1; r < rounds; ++r) s = Round<Decrypt>(s, keys[r]);
    _mm_storeu_si128(block + i, LastRound<Decrypt>(s, keys[rounds]));
  }
}

// Unlike TransformBlocks it takes separate buffers; the block is loaded whole before the store, so
// they may also be the same.
template <bool Decrypt>
AES_TARGET void TransformBlock(RoundKeys roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
  __m128i keys[kMaxRounds + 1] = {};  // only the first rounds + 1 are loaded
  LoadRoundKeys(roundKeys, rounds, keys);
  __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), keys[0]);
  for (int r = 1; r < rounds; ++r) s = Round<Decrypt>(s, keys[r]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), LastRound<Decrypt>(s, keys[rounds]));
}

#undef AES_TARGET

bool LookUp() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  // Both bits must be set: the rounds need the AES instructions, and the byte shuffle in
  // LoadRoundKeys is covered by SSE4.1.
  return (ecx & (kSse41Bit | kAesBit)) == (kSse41Bit | kAesBit);
}

}  // namespace

bool Available() {
  // A local static is initialized on the first call, so other static initializers, such as the
  // flag in CryptoAes.cpp, can call this whatever their order.
  static const bool available = LookUp();
  return available;
}

void EncryptBlocks(RoundKeys roundKeys, int rounds, uint8_t* data, size_t blocks) {
  TransformBlocks<false>(roundKeys, rounds, data, blocks);
}
void DecryptBlocks(RoundKeys roundKeys, int rounds, uint8_t* data, size_t blocks) {
  TransformBlocks<true>(roundKeys, rounds, data, blocks);
}
void EncryptBlock(RoundKeys roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
  TransformBlock<false>(roundKeys, rounds, in, out);
}
void DecryptBlock(RoundKeys roundKeys, int rounds, const uint8_t* in, uint8_t* out) {
  TransformBlock<true>(roundKeys, rounds, in, out);
}

#else  // no AES instructions known for this processor family

bool Available() { return false; }
// Not reached through CCryptoAes, whose flag starts false here and cannot be switched on while
// Available() is false.
void EncryptBlocks(RoundKeys, int, uint8_t*, size_t) { std::abort(); }
void DecryptBlocks(RoundKeys, int, uint8_t*, size_t) { std::abort(); }
void EncryptBlock(RoundKeys, int, const uint8_t*, uint8_t*) { std::abort(); }
void DecryptBlock(RoundKeys, int, const uint8_t*, uint8_t*) { std::abort(); }

#endif

}  // namespace Net::aes_hardware
