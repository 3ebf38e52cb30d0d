/*
 * Draws pseudo-random numbers from sixteen words of state. Each step changes that state, so a
 * replay needs the same seed and the same draws in the same order.
 */
#include "battle/RandomGenerator.h"

void CRandomGenerator::SetRandSeed(uint32_t seed) {
  m_index = 0;
  for (uint32_t& word : m_state) {
    // Seed 1 fills the state with 1, 102, 304 and so on, wrapping at 32 bits.
    word = seed;
    seed = seed * 2 + 100;
  }
}

uint32_t CRandomGenerator::GetValue() {
  uint32_t a = m_state[m_index];
  uint32_t c = m_state[(m_index + 13) & 15];
  const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = m_state[(m_index + 9) & 15];
  c ^= c >> 11;
  a = m_state[m_index] = b ^ c;
  const uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
  // Adding 15 modulo 16 moves the index back by one.
  m_index = (m_index + 15) & 15;
  a = m_state[m_index];
  m_state[m_index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  return m_state[m_index];
}

uint32_t CRandomGenerator::GetValue(uint32_t n) {
  const uint32_t output = GetValue();
  return n == 0 ? 0 : output % n;
}

uint32_t CRandomGenerator::GetValue(uint32_t a, uint32_t b) {
  if (a == b) return b;
  // Needs a below b here: for 3 and 7, an output of 10 gives 3 + 10 % 4 = 5.
  return a + GetValue() % (b - a);
}
