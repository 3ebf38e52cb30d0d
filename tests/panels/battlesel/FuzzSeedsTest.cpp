/*
 * Replays the fuzz seeds of the selection and the joint operation as ordinary tests. Each test
 * hands the shared seed check one folder under SELECTION_FUZZ_CORPUS, the two fuzz functions that
 * take its seeds, and two names.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(SelectionFuzzSeeds, EverySeedDrivesTheSelectionCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(SELECTION_FUZZ_CORPUS) / "selection", fuzz_targets::FuzzSelection,
                                               fuzz_targets::FuzzSelectionTree, "mixed", "events");
}

TEST(SelectionFuzzSeeds, EverySeedDrivesTheJointOperationSupportAndCommandsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(SELECTION_FUZZ_CORPUS) / "jointop", fuzz_targets::FuzzJointOp,
                                               fuzz_targets::FuzzJointOpTree, "clan_master", "support_and_commands");
}

}  // namespace
