#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(ArmyFuzzSeeds, EverySeedDrivesTheArmyPanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(ARMY_FUZZ_CORPUS) / "army", fuzz_targets::FuzzArmy,
                                               fuzz_targets::FuzzArmyTree, "sound_player", "mixed");
}

// The feed panels' harness is another data set: its own test, so its own process under ctest.
TEST(ArmyFuzzSeeds, EverySeedDrivesTheFeedPanelsCleanly) {
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(ARMY_FUZZ_CORPUS) / "armyfeed", fuzz_targets::FuzzArmyFeed), 0);
}

// The lab's harness is a third data set.
TEST(ArmyFuzzSeeds, EverySeedDrivesTheLabAgencyAndTrainingPanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(ARMY_FUZZ_CORPUS) / "armylab",
                                               fuzz_targets::FuzzArmyLab, fuzz_targets::FuzzArmyLabTree, "agency",
                                               "training");
}

}  // namespace
