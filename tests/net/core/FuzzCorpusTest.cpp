#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

struct Target {
  const char* corpus;
  test_support::FuzzEntryFunction entry;
};

const Target kTargets[] = {
    {"extract", fuzz_targets::FuzzExtract},
    {"text", fuzz_targets::FuzzText},
    {"map", fuzz_targets::FuzzMap},
};

// The entry functions abort on a broken invariant; here they only have to come back.
TEST(FuzzCorpus, EverySeedRunsThroughItsEntryFunction) {
  for (const Target& target : kTargets) {
    const std::filesystem::path folder =
        std::filesystem::path(NET_CORE_FUZZ_CORPUS) / target.corpus;
    EXPECT_GT(test_support::RunFuzzSeeds(folder, target.entry), 0) << target.corpus;
  }
}

}  // namespace
