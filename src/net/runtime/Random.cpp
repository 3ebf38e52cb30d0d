/*
 * Produces random words, doubles, bounded integers and Guids from one 624-word Mersenne Twister
 * state guarded by a mutex. Public draws take the lock, and the methods ending in Locked expect it
 * to be held, since a std::mutex cannot be locked twice by one thread. Draws go through
 * NextUInt32Locked, which seeds the state if needed, refills it when used up and tempers one word;
 * doubles and bounded integers are mapped from that word.
 */
#include "net/runtime/Random.h"

#include <sys/random.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace Net {
namespace {

constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

uint32_t SystemRandomWord() {
  uint32_t word = 0;
  if (getrandom(&word, sizeof word, 0) == static_cast<ssize_t>(sizeof word)) return word;
  if (std::FILE* file = std::fopen("/dev/urandom", "rb")) {
    const size_t read = std::fread(&word, sizeof word, 1, file);
    std::fclose(file);
    if (read == 1) return word;
  }
  // No random source at all: the clock still keeps generators apart.
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void StoreLittleEndian(uint64_t bits, uint8_t* out) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

void CRandom::InitializeSeed() { InitializeSeed(SystemRandomWord()); }

void CRandom::InitializeSeed(uint32_t seed) {
  std::lock_guard<std::mutex> lock(m_lock);
  SeedLocked(seed);
}

void CRandom::SeedLocked(uint32_t seed) {
  // Setting the low bit keeps each word odd, as odd times odd stays odd modulo 2^32, so the state
  // cannot be all zero. Seeds 4 and 5 therefore give the same sequence.
  m_state[0] = seed | 1u;
  for (int k = 1; k < kStateWords; ++k) m_state[k] = m_state[k - 1] * 69069u;
  m_left = 0;
  m_next = 0;
  m_seeded = true;
}

void CRandom::Regenerate() {
  for (int i = 0; i < kStateWords; ++i) {
    const uint32_t y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % kStateWords] & kLowerMask);
    // Works in place: from i = 227 on, (i + 397) % 624 wraps to words already renewed in this
    // round, so the loop must run upwards.
    m_state[i] = m_state[(i + kShift) % kStateWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  m_left = kStateWords;
  m_next = 0;
}

uint32_t CRandom::NextUInt32Locked() {
  if (!m_seeded) SeedLocked(SystemRandomWord());
  if (m_left == 0) Regenerate();
  --m_left;
  uint32_t y = m_state[m_next++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

double CRandom::NextDoubleLocked() { return WordToDouble(NextUInt32Locked()); }

uint32_t CRandom::NextUInt32() {
  std::lock_guard<std::mutex> lock(m_lock);
  return NextUInt32Locked();
}

double CRandom::NextDouble() {
  std::lock_guard<std::mutex> lock(m_lock);
  return NextDoubleLocked();
}

int32_t CRandom::Next(int32_t max) { return DoubleToBound(NextDouble(), max); }

Guid CRandom::NextGuid() {
  Guid guid;
  std::lock_guard<std::mutex> lock(m_lock);
  StoreLittleEndian(std::bit_cast<uint64_t>(NextDoubleLocked()), guid.Data());
  StoreLittleEndian(std::bit_cast<uint64_t>(NextDoubleLocked()), guid.Data() + 8);
  return guid;
}

double CRandom::WordToDouble(uint32_t word) { return word / 4294967295.0; }

int32_t CRandom::DoubleToBound(double d, int32_t max) {
  // In double arithmetic: max + 1 and the product may exceed the int32 range.
  const double r = std::trunc(d * (static_cast<double>(max) + 1.0));
  // With max 9, d = 0.57 gives 5, while d = 1.0 gives 10 and is cut to 9. With max -5, r is at
  // least -4, so the test fails and max comes back.
  return r < max ? static_cast<int32_t>(r) : max;
}

}  // namespace Net
