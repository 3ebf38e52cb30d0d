/*
 * Replays the stored seeds of three fuzz targets through their entry functions inside the normal
 * test run, one corpus subfolder per target, so a seed that crashes its target fails the suite.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "StateTestEnv.h"
#include "fuzz/FuzzTargets.h"
#include "state/SettingInfoMgr.h"
#include "support/FuzzCorpus.h"

namespace {

struct Target {
  const char* folder;
  test_support::FuzzEntryFunction entry;
};

// The entry functions abort on a broken invariant; here they only have to come back.
TEST(FuzzCorpus, EverySeedRunsThroughItsEntryFunction) {
  StateTestEnv env;
  for (const Target& target : {Target{"settings", fuzz_targets::FuzzSettings},
                               Target{"banners", fuzz_targets::FuzzBanners},
                               Target{"tooltips", fuzz_targets::FuzzTooltips}}) {
    SCOPED_TRACE(target.folder);
    const std::filesystem::path folder =
        std::filesystem::path(GAME_STATE_FUZZ_CORPUS) / target.folder;
    // A count of zero fails as well, so an empty folder does not pass unnoticed.
    EXPECT_GT(test_support::RunFuzzSeeds(folder, target.entry), 0);
  }
  singleton<CSettingInfoMgr>::DestroyInstance();
}

}  // namespace
