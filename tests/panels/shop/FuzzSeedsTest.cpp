/*
 * Runs both shop fuzz entries, the plain one and the one returning the tree, over the seeds in the
 * corpus's "shop" directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(ShopFuzzSeeds, EverySeedDrivesThePanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(SHOP_FUZZ_CORPUS) / "shop", fuzz_targets::FuzzShop,
                                               fuzz_targets::FuzzShopTree, "mixed", "rich");
}

}  // namespace
