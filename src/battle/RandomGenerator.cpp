#include "battle/RandomGenerator.h"

void CRandomGenerator::SetRandSeed(uint32_t seed) {
  index_ = 0;
  for (uint32_t& word : state_) {
    word = seed;
    seed = seed * 2 + 100;
  }
}

uint32_t CRandomGenerator::GetValue() {
  uint32_t a = state_[index_];
  uint32_t c = state_[(index_ + 13) & 15];
  const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = state_[(index_ + 9) & 15];
  c ^= c >> 11;
  a = state_[index_] = b ^ c;
  const uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
  index_ = (index_ + 15) & 15;
  a = state_[index_];
  state_[index_] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  return state_[index_];
}

uint32_t CRandomGenerator::GetValue(uint32_t n) {
  const uint32_t output = GetValue();
  return n == 0 ? 0 : output % n;
}

uint32_t CRandomGenerator::GetValue(uint32_t a, uint32_t b) {
  if (a == b) return b;
  return a + GetValue() % (b - a);
}
