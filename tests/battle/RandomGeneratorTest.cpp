/*
 * Checks CRandomGenerator by running another source of values in lockstep with it. SeededState
 * builds the starting words from a seed, PaperWell512a steps them by the published recurrence, and
 * the long comparison demands equal output draw by draw. Later tests take a second
 * CRandomGenerator with the same seed as the yardstick: if both give the same next value, a call
 * under test took the expected number of steps.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "battle/RandomGenerator.h"

namespace {

// WELL512a as its authors publish it (Panneton, L'Ecuyer and Matsumoto, "Improved long-period
// generators based on linear recurrences modulo 2"): r = 16, m1 = 13, m2 = 9, the tempering-free
// recurrence with the matrices M0, M3 and M5 of the paper. The output is the new state word
// that the reference code scales to [0, 1).
class PaperWell512a {
 public:
  explicit PaperWell512a(const uint32_t (&init)[16]) {
    for (int k = 0; k < 16; ++k) STATE[k] = init[k];
  }

  uint32_t Next() {
    const uint32_t z0 = VRm1();
    const uint32_t z1 = MAT0NEG(16, V0()) ^ MAT0NEG(15, VM1());
    const uint32_t z2 = MAT0POS(11, VM2());
    // The order matters here. z0 was read from the word that newV0 overwrites, and newV1 must be
    // stored first because the last term of newV0 reads it back. The index then moves back by one,
    // 0 wrapping to 15, so the returned word is the one just written.
    newV1() = z1 ^ z2;
    newV0() = MAT0NEG(2, z0) ^ MAT0NEG(18, z1) ^ MAT3NEG(28, z2) ^ MAT4NEG(5, 0xda442d24U, newV1());
    state_i = (state_i + 15) & 0x0000000fU;
    return STATE[state_i];
  }

 private:
  static uint32_t MAT0POS(int t, uint32_t v) { return v ^ (v >> t); }
  static uint32_t MAT0NEG(int t, uint32_t v) { return v ^ (v << t); }
  static uint32_t MAT3NEG(int t, uint32_t v) { return v << t; }
  static uint32_t MAT4NEG(int t, uint32_t b, uint32_t v) { return v ^ ((v << t) & b); }

  uint32_t V0() const { return STATE[state_i]; }
  uint32_t VM1() const { return STATE[(state_i + 13) & 0x0000000fU]; }
  uint32_t VM2() const { return STATE[(state_i + 9) & 0x0000000fU]; }
  uint32_t VRm1() const { return STATE[(state_i + 15) & 0x0000000fU]; }
  uint32_t& newV0() { return STATE[(state_i + 15) & 0x0000000fU]; }
  uint32_t& newV1() { return STATE[state_i]; }

  uint32_t STATE[16];
  uint32_t state_i = 0;
};

// The game's seeding rule in closed form: word k = 2^k × seed + 100 × (2^k − 1), mod 2^32.
void SeededState(uint32_t seed, uint32_t (&state)[16]) {
  for (uint32_t k = 0; k < 16; ++k) {
    const uint32_t power = uint32_t(1) << k;
    // Doubling the previous word and adding 100 gives the same row: seed 1 yields 1, 102, 304,
    // 708. Unsigned arithmetic supplies the wrap for large seeds.
    state[k] = power * seed + 100u * (power - 1);
  }
}

const uint32_t kSeeds[] = {0u, 1u, 2u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

TEST(RandomGenerator, FollowsThePublishedRecurrenceFromTheSeededState) {
  uint32_t seedOne[16];
  SeededState(1, seedOne);
  ASSERT_EQ(seedOne[1], 102u);
  ASSERT_EQ(seedOne[3], 708u);
  for (uint32_t seed : kSeeds) {
    uint32_t state[16];
    SeededState(seed, state);
    PaperWell512a reference(state);
    CRandomGenerator generator;
    generator.SetRandSeed(seed);
    for (int draw = 0; draw < 4096; ++draw) {
      ASSERT_EQ(generator.GetValue(), reference.Next()) << "seed " << seed << " draw " << draw;
    }
  }
}

TEST(RandomGenerator, BoundedFormsTakeTheRemainderOfOneStep) {
  CRandomGenerator bounded;
  CRandomGenerator raw;
  bounded.SetRandSeed(77);
  raw.SetRandSeed(77);
  for (int draw = 0; draw < 1000; ++draw) {
    ASSERT_EQ(bounded.GetValue(10000), raw.GetValue() % 10000);
    ASSERT_EQ(bounded.GetValue(1), 0u);
    // A bound of 1 still costs a step, so raw has to draw as well or the two would drift apart.
    raw.GetValue();
    // The upper end is exclusive: 5000 remainders above 15000 give 15000 to 19999.
    const uint32_t ranged = bounded.GetValue(15000, 20000);
    ASSERT_EQ(ranged, 15000 + raw.GetValue() % 5000);
    ASSERT_LT(ranged, 20000u);
  }
}

TEST(RandomGenerator, EqualEndsReturnTheEndWithoutAStep) {
  CRandomGenerator withCall;
  CRandomGenerator without;
  withCall.SetRandSeed(9);
  without.SetRandSeed(9);
  EXPECT_EQ(withCall.GetValue(5, 5), 5u);
  EXPECT_EQ(withCall.GetValue(), without.GetValue());
}

TEST(RandomGenerator, ZeroBoundStepsAndGivesZero) {
  CRandomGenerator zero;
  CRandomGenerator raw;
  zero.SetRandSeed(3);
  raw.SetRandSeed(3);
  EXPECT_EQ(zero.GetValue(0), 0u);
  raw.GetValue();
  EXPECT_EQ(zero.GetValue(), raw.GetValue());
}

TEST(RandomGenerator, ReseedingRestartsTheSequence) {
  CRandomGenerator generator;
  generator.SetRandSeed(424242);
  const uint32_t first = generator.GetValue();
  const uint32_t second = generator.GetValue();
  // Another seed and a draw in between disturb the state, so the equal values below show that
  // nothing of it survives reseeding.
  generator.SetRandSeed(1);
  generator.GetValue();
  generator.SetRandSeed(424242);
  EXPECT_EQ(generator.GetValue(), first);
  EXPECT_EQ(generator.GetValue(), second);
}

}  // namespace
