#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(SelectionFuzzSeeds, EverySeedDrivesTheSelectionCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(SELECTION_FUZZ_CORPUS) / "selection", fuzz_targets::FuzzSelection,
                                               fuzz_targets::FuzzSelectionTree, "mixed", "events");
}

}  // namespace
