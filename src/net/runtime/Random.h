#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "net/Guid.h"

namespace Net {

// MT19937 generator with its own lock; every draw may come from any thread. A generator that
// was never seeded seeds itself from the system random source on its first draw.
class CRandom {
 public:
  CRandom() = default;
  CRandom(const CRandom&) = delete;
  CRandom& operator=(const CRandom&) = delete;

  // Seeds from a word of the system random source (getrandom, else /dev/urandom).
  void InitializeSeed();
  // Seeds from one word: state[0] = seed | 1, state[k] = state[k - 1] * 69069 (mod 2^32);
  // the next draw regenerates the whole state.
  void InitializeSeed(uint32_t seed);

  // The next tempered MT19937 output word.
  uint32_t NextUInt32();
  // Uniform in [0, 1], both ends included.
  double NextDouble();
  // From 0 to max inclusive; a negative max is returned as it is.
  int32_t Next(int32_t max);
  // A Guid whose two 8-byte halves are the IEEE-754 bits of two NextDouble draws (little-endian),
  // drawn together so that other threads never interleave with them.
  Guid NextGuid();

  // The mappings behind NextDouble and Next.
  static double WordToDouble(uint32_t word);
  static int32_t DoubleToBound(double d, int32_t max);

 private:
  static constexpr int kStateWords = 624;

  void SeedLocked(uint32_t seed);
  uint32_t NextUInt32Locked();
  double NextDoubleLocked();
  void Regenerate();

  std::mutex m_lock;
  std::array<uint32_t, kStateWords> m_state{};
  int m_left = 0;
  int m_next = 0;
  bool m_seeded = false;
};

// The name under which engine objects own their generators.
using Random = CRandom;

}  // namespace Net
