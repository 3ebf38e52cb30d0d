/*
 * Replays stored fuzz seeds as ordinary tests: each case pairs one subfolder of
 * GAME_DATA_FUZZ_CORPUS with the fuzz entry function that takes its inputs. RunFuzzSeeds must
 * return more than zero, so a run that comes back with 0 fails instead of passing unnoticed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

// The entry function aborts on a broken invariant; here it only has to come back.
TEST(FuzzCorpus, EveryTableSeedRunsThroughTheEntryFunction) {
  const std::filesystem::path folder = std::filesystem::path(GAME_DATA_FUZZ_CORPUS) / "tables";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzTables), 0);
}

TEST(FuzzCorpus, EveryStringTreeSeedRunsThroughTheEntryFunction) {
  const std::filesystem::path folder = std::filesystem::path(GAME_DATA_FUZZ_CORPUS) / "stringtrees";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzStringTrees), 0);
}

TEST(FuzzCorpus, EveryStringTableCacheSeedRunsThroughTheEntryFunction) {
  const std::filesystem::path folder =
      std::filesystem::path(GAME_DATA_FUZZ_CORPUS) / "stringtablecache";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzStringTableCache), 0);
}

}  // namespace
