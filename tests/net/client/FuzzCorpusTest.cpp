/*
 * Runs the seed folders of two fuzz targets as ordinary tests, and demands a result above zero
 * from each so that a run over nothing cannot pass.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

TEST(FuzzCorpus, EverySeedRunsThroughTheDispatcher) {
  const std::filesystem::path folder = std::filesystem::path(NET_CLIENT_FUZZ_CORPUS) / "dispatch";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzDispatch), 0);
}

TEST(FuzzCorpus, EverySeedRunsThroughThePeerMessages) {
  const std::filesystem::path folder =
      std::filesystem::path(NET_CLIENT_FUZZ_CORPUS) / "peermessages";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzPeerMessages), 0);
}

}  // namespace
