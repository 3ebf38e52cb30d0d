/*
 * Hands the options seed corpus folder and both options fuzz targets to one shared check, along
 * with the names "mixed" and "chat_burst".
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(OptionsFuzzSeeds, EverySeedDrivesThePanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(OPTIONS_FUZZ_CORPUS) / "options", fuzz_targets::FuzzOptions,
                                               fuzz_targets::FuzzOptionsTree, "mixed", "chat_burst");
}

}  // namespace
