#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

// One test: the harness lives for the process, and the other fixtures of this program reset the
// managers it made between tests.
TEST(ArmyFuzzSeeds, EverySeedDrivesTheArmyPanelsCleanly) {
  const std::filesystem::path seeds = std::filesystem::path(ARMY_FUZZ_CORPUS) / "army";
  EXPECT_GT(test_support::RunFuzzSeeds(seeds, fuzz_targets::FuzzArmy), 0);
}

}  // namespace
