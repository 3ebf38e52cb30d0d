#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

const std::filesystem::path kSeeds = std::filesystem::path(SELECTION_FUZZ_CORPUS) / "selection";

std::vector<uint8_t> Seed(const char* name) {
  std::ifstream file(kSeeds / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Tree(const std::vector<uint8_t>& input) {
  return fuzz_targets::FuzzSelectionTree(input.data(), input.size());
}

// One test: the harness lives for the process, and the other fixtures of this program reset the
// managers it made between tests.
TEST(SelectionFuzzSeeds, EverySeedDrivesTheSelectionCleanlyAndLeavesNothingForTheNext) {
  EXPECT_GT(test_support::RunFuzzSeeds(kSeeds, fuzz_targets::FuzzSelection), 0);

  const std::vector<uint8_t> a = Seed("mixed"), b = Seed("events");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const std::string a1 = Tree(a), b1 = Tree(b);
  const std::string b2 = Tree(b), a2 = Tree(a);
  EXPECT_NE(a1, b1) << "two inputs that leave different trees";
  EXPECT_EQ(a1, a2) << "an input's tree does not depend on the one before";
  EXPECT_EQ(b1, b2);
}

}  // namespace
