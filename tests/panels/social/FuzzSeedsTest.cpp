/*
 * Runs the social seed corpus through the two social fuzz functions, expecting clean runs in which
 * no seed affects the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(SocialFuzzSeeds, EverySeedDrivesThePanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(SOCIAL_FUZZ_CORPUS) / "social", fuzz_targets::FuzzSocialPanels,
                                               fuzz_targets::FuzzSocialPanelsTree, "mixed", "ones");
}

}  // namespace
