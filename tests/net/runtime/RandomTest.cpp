/*
 * Compares CRandom with the standard library's MT19937 and checks the values derived from its word
 * stream. Two generators with the same seed serve as each other's reference: one makes the derived
 * draw while the other repeats it from plain words. Fixed seeds make these runs repeatable, and
 * only the last test relies on self-seeding.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <random>
#include <sstream>

#include "net/runtime/Random.h"

namespace {

using Net::CRandom;

// The standard library's MT19937 loaded with the state that InitializeSeed(seed) builds, set to
// regenerate before its first output.
std::mt19937 OracleFor(uint32_t seed) {
  std::ostringstream state;
  // Forcing the lowest bit makes seeds 0 and 1 start from the same state. As 69069 is odd too,
  // every following word stays odd and none is zero.
  uint32_t word = seed | 1u;
  for (int k = 0; k < 624; ++k) {
    state << word << ' ';
    word *= 69069u;
  }
  // The position after the words, in the form libstdc++ reads; 624 means all words are used up.
  state << 624;
  std::mt19937 oracle;
  std::istringstream in(state.str());
  in >> oracle;
  // Catches a library that expects another text format for its state.
  EXPECT_FALSE(in.fail());
  return oracle;
}

TEST(RandomTest, StreamMatchesStandardMt19937FromTheSameState) {
  for (uint32_t seed : {0u, 1u, 4357u, 0x12345678u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    CRandom random;
    random.InitializeSeed(seed);
    std::mt19937 oracle = OracleFor(seed);
    // Past two regenerations of the 624-word state.
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(random.NextUInt32(), oracle()) << "draw " << i;
  }
}

TEST(RandomTest, DerivedDrawsFollowTheWordStream) {
  CRandom random;
  CRandom twin;
  random.InitializeSeed(99);
  twin.InitializeSeed(99);
  // NextDouble uses up one word and Next one double, so the twin must make exactly as many draws
  // to stay in step.
  EXPECT_EQ(random.NextDouble(), CRandom::WordToDouble(twin.NextUInt32()));
  EXPECT_EQ(random.Next(1000), CRandom::DoubleToBound(twin.NextDouble(), 1000));

  const Net::Guid guid = random.NextGuid();
  for (int half = 0; half < 2; ++half) {
    // Each half of the guid is the bit pattern of one NextDouble, lowest byte first.
    const uint64_t bits = std::bit_cast<uint64_t>(twin.NextDouble());
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(guid.Data()[half * 8 + i], static_cast<uint8_t>(bits >> (8 * i)));
    }
  }
}

TEST(RandomTest, WordToDoubleCoversZeroToOneInclusive) {
  EXPECT_EQ(CRandom::WordToDouble(0), 0.0);
  EXPECT_EQ(CRandom::WordToDouble(0xFFFFFFFFu), 1.0);
  EXPECT_LT(CRandom::WordToDouble(0xFFFFFFFEu), 1.0);
  EXPECT_GT(CRandom::WordToDouble(1), 0.0);
}

struct BoundCase {
  double d;
  int32_t max;
  int32_t expected;
};

TEST(RandomTest, DoubleToBoundTruncatesAndCapsAtTheBound) {
  // The rows fit d times (max + 1), truncated and capped at max: 0.8999 gives 8.999 and so 8,
  // while 1.0 gives 10 and is capped to 9. With max -3 the cap always wins. INT_MAX needs the sum
  // formed in a wider type, where half of 2147483648 is 1 << 30.
  const BoundCase cases[] = {
      {0.0, 9, 0},
      {0.8999, 9, 8},
      {0.9, 9, 9},
      {1.0, 9, 9},
      {0.0, 0, 0},
      {1.0, 0, 0},
      {0.0, -3, -3},
      {1.0, -3, -3},
      {0.5, -1, -1},
      {0.5, INT_MAX, 1 << 30},
      {1.0, INT_MAX, INT_MAX},
      {0.0, INT_MIN, INT_MIN},
  };
  for (const BoundCase& c : cases) {
    EXPECT_EQ(CRandom::DoubleToBound(c.d, c.max), c.expected) << c.d << " max " << c.max;
  }
}

TEST(RandomTest, NextStaysWithinItsBound) {
  CRandom random;
  random.InitializeSeed(7);
  bool seen[10] = {};
  // 2000 draws over ten values leave practically no chance of missing one, and the fixed seed
  // gives the same result on each run.
  for (int i = 0; i < 2000; ++i) {
    const int32_t value = random.Next(9);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 9);
    seen[value] = true;
    ASSERT_EQ(random.Next(0), 0);
    ASSERT_EQ(random.Next(-3), -3);
    const double d = random.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LE(d, 1.0);
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(RandomTest, UnseededGeneratorsSeedThemselvesApart) {
  CRandom first;
  CRandom second;
  CRandom reseeded;
  reseeded.InitializeSeed();
  // Two words form a 64-bit value, which makes an accidental match negligible. The order of the
  // two draws is unspecified but does not matter for inequality.
  const uint64_t a = uint64_t{first.NextUInt32()} << 32 | first.NextUInt32();
  const uint64_t b = uint64_t{second.NextUInt32()} << 32 | second.NextUInt32();
  const uint64_t c = uint64_t{reseeded.NextUInt32()} << 32 | reseeded.NextUInt32();
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(b, c);
}

}  // namespace
