/*
 * Hands a shared seed check each of the two clan fuzz targets, along with its corpus folder, its
 * string-returning variant and two names; folder and target must stay paired, since the two
 * targets read their bytes in different ways.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/panels/FuzzSeedChecks.h"

namespace {

TEST(ClanFuzzSeeds, EverySeedDrivesTheClanPanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(CLAN_FUZZ_CORPUS) / "clan", fuzz_targets::FuzzClan,
                                               fuzz_targets::FuzzClanTree, "master_full_clan", "no_own_record");
}

TEST(ClanFuzzSeeds, EverySeedDrivesTheWarAndJoinPanelsCleanlyAndLeavesNothingForTheNext) {
  test_support::ExpectSeedsCleanAndIndependent(std::filesystem::path(CLAN_FUZZ_CORPUS) / "clanwar",
                                               fuzz_targets::FuzzClanWar, fuzz_targets::FuzzClanWarTree, "war_running",
                                               "clan_lists");
}

}  // namespace
