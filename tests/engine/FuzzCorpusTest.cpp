#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

// The entry function aborts on a broken invariant; here it only has to come back.
TEST(FuzzCorpus, EveryDictionarySeedRunsThroughTheEntryFunction) {
  const std::filesystem::path folder = std::filesystem::path(ENGINE_FUZZ_CORPUS) / "plists";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzPlists), 0);
}

}  // namespace
