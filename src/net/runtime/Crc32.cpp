#include "net/runtime/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace Net {

namespace {

#if defined(__x86_64__) || defined(__i386__)

constexpr unsigned kPclmulBit = 1u << 1;  // CPUID leaf 1, ECX
constexpr unsigned kSse41Bit = 1u << 19;
// Below this zlib's tables are about as quick as setting up the folding.
constexpr size_t kFoldMinLength = 256;

bool FoldingAvailable() {
  static const bool available = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & (kPclmulBit | kSse41Bit)) == (kPclmulBit | kSse41Bit);
  }();
  return available;
}

#define FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

FOLD_TARGET __m128i FoldStep(__m128i x, __m128i constants, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x00),
                                     _mm_clmulepi64_si128(x, constants, 0x11)),
                       next);
}

// The reflected CRC register (no start or final complement) after length bytes, length a
// multiple of 16 and at least 64: four lanes folded by 512 bits, then one lane by 128 bits, then
// reduced to 32 bits by Barrett's method. The constants are x^k mod P for the fold distances and
// the reduction constants of P = 0x104C11DB7, all bit-reflected.
FOLD_TARGET uint32_t Fold(uint32_t crc, const uint8_t* data, size_t length) {
  const __m128i fold512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i fold128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i fold64 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  const auto load = [data](size_t offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
  };

  __m128i x1 = _mm_xor_si128(load(0), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(16);
  __m128i x3 = load(32);
  __m128i x4 = load(48);
  size_t offset = 64;
  for (; offset + 64 <= length; offset += 64) {
    x1 = FoldStep(x1, fold512, load(offset));
    x2 = FoldStep(x2, fold512, load(offset + 16));
    x3 = FoldStep(x3, fold512, load(offset + 32));
    x4 = FoldStep(x4, fold512, load(offset + 48));
  }
  x1 = FoldStep(x1, fold128, x2);
  x1 = FoldStep(x1, fold128, x3);
  x1 = FoldStep(x1, fold128, x4);
  for (; offset + 16 <= length; offset += 16) x1 = FoldStep(x1, fold128, load(offset));

  // 128 to 64 bits, which also appends the 32 zero bits of the division.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(fold128, x1, 0x01));
  // 64 to 32 bits.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                     _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), fold64, 0x00));
  // Barrett reduction.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), barrett, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

#undef FOLD_TARGET

#endif

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t length) {
#if defined(__x86_64__) || defined(__i386__)
  if (length >= kFoldMinLength && FoldingAvailable()) {
    const size_t folded = length & ~size_t{15};
    const uint32_t crc = ~Fold(~0u, data, folded);
    return static_cast<uint32_t>(crc32_z(crc, data + folded, length - folded));
  }
#endif
  return static_cast<uint32_t>(crc32_z(0L, data, length));
}

}  // namespace Net
