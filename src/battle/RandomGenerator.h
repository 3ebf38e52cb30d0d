#pragma once

#include <cstdint>

// WELL512a generator with an explicit seed. Every random decision of a battle comes from one
// seeded with the server's battle seed, so client and server replay the same battle: nothing
// here reads a clock or any other outside source.
class CRandomGenerator {
 public:
  // Seed before the first draw: an unseeded generator yields only zeros.
  CRandomGenerator() = default;
  virtual ~CRandomGenerator() = default;

  // Restarts the sequence: s[0] = seed, then each word is twice the one before plus 100.
  void SetRandSeed(uint32_t seed);

  // One step; the new output word.
  uint32_t GetValue();
  // One step; output mod n, in [0, n). n = 0 still steps and gives 0.
  uint32_t GetValue(uint32_t n);
  // [a, b): one step and a + output mod (b - a); for a == b it returns b without a step.
  uint32_t GetValue(uint32_t a, uint32_t b);

 private:
  uint32_t m_state[16] = {};
  uint32_t m_index = 0;
};
