#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/EngineSandbox.h"
#include "support/FuzzCorpus.h"

namespace {

// The entry functions abort on a broken invariant; here they only have to come back.
TEST(FuzzCorpus, EveryUnitPropertiesSeedRunsThroughItsEntryFunction) {
  test_support::EngineSandbox sandbox;
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(BATTLE_VIEW_FUZZ_CORPUS) / "unitproperties",
                                       fuzz_targets::FuzzUnitProperties),
            0);
}

TEST(FuzzCorpus, EveryEffectCatalogueSeedRunsThroughItsEntryFunction) {
  test_support::EngineSandbox sandbox;
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(BATTLE_VIEW_FUZZ_CORPUS) / "effectcatalogue",
                                       fuzz_targets::FuzzEffectCatalogue),
            0);
}

}  // namespace
