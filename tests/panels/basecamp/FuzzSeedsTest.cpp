/*
 * Runs the stored panel seeds through two fuzz targets by way of a shared check that they pass and
 * do not affect one another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(PanelsFuzzSeeds, EverySeedDrivesThePanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(PANELS_FUZZ_CORPUS) / "panels", fuzz_targets::FuzzPanels,
                                               fuzz_targets::FuzzPanelsTree, "mixed", "buildings");
}

}  // namespace
