#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/EngineSandbox.h"
#include "support/FuzzCorpus.h"

namespace {

// The entry function aborts on a broken invariant; here it only has to come back.
TEST(FuzzCorpus, EveryLayoutSeedRunsThroughItsEntryFunction) {
  test_support::EngineSandbox sandbox;
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(UI_FUZZ_CORPUS) / "layout",
                                       fuzz_targets::FuzzLayout),
            0);
}

}  // namespace
