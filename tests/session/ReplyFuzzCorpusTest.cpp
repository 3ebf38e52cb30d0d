/*
 * Feeds the replies seed corpus to FuzzReplies and fails unless the runner returns more than zero.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

TEST(ReplyFuzzCorpus, EverySeedRunsThroughItsEntryFunction) {
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(SESSION_FUZZ_CORPUS) / "replies",
                                       fuzz_targets::FuzzReplies),
            0);
}
