#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/FuzzCorpus.h"

namespace test_support {

// What the node tree an input left, before the harness reset, looks like.
using FuzzTreeFunction = std::string (*)(const uint8_t*, size_t);

// A panel family's seed corpus as one test (its harness lives for the process): every seed runs
// cleanly, and two seeds leave different trees, each the same whatever input ran before it.
inline void ExpectSeedsCleanAndIndependent(const std::filesystem::path& seeds, FuzzEntryFunction entry,
                                           FuzzTreeFunction tree, const char* first, const char* second) {
  EXPECT_GT(RunFuzzSeeds(seeds, entry), 0);
  const auto read = [&](const char* name) {
    std::ifstream file(seeds / name, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  };
  const std::vector<uint8_t> a = read(first), b = read(second);
  ASSERT_FALSE(a.empty()) << first;
  ASSERT_FALSE(b.empty()) << second;
  const auto of = [&](const std::vector<uint8_t>& input) { return tree(input.data(), input.size()); };
  const std::string a1 = of(a), b1 = of(b);
  const std::string b2 = of(b), a2 = of(a);
  EXPECT_NE(a1, b1) << "two inputs that leave different trees";
  EXPECT_EQ(a1, a2) << "an input's tree does not depend on the one before";
  EXPECT_EQ(b1, b2);
}

}  // namespace test_support
