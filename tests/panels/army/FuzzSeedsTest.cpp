#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

const std::filesystem::path kSeeds = std::filesystem::path(ARMY_FUZZ_CORPUS) / "army";

std::vector<uint8_t> Seed(const char* name) {
  std::ifstream file(kSeeds / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Tree(const std::vector<uint8_t>& input) { return fuzz_targets::FuzzArmyTree(input.data(), input.size()); }

// One test: the harness lives for the process, and the other fixtures of this program reset the
// managers it made between tests.
TEST(ArmyFuzzSeeds, EverySeedDrivesTheArmyPanelsCleanlyAndLeavesNothingForTheNext) {
  EXPECT_GT(test_support::RunFuzzSeeds(kSeeds, fuzz_targets::FuzzArmy), 0);

  const std::vector<uint8_t> a = Seed("sound_player"), b = Seed("mixed");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const std::string a1 = Tree(a), b1 = Tree(b);
  const std::string b2 = Tree(b), a2 = Tree(a);
  EXPECT_NE(a1, b1) << "two inputs that leave different trees";
  EXPECT_EQ(a1, a2) << "an input's tree does not depend on the one before";
  EXPECT_EQ(b1, b2);
}

// The feed panels' harness is another data set: its own test, so its own process under ctest.
TEST(ArmyFuzzSeeds, EverySeedDrivesTheFeedPanelsCleanly) {
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(ARMY_FUZZ_CORPUS) / "armyfeed", fuzz_targets::FuzzArmyFeed), 0);
}

}  // namespace
