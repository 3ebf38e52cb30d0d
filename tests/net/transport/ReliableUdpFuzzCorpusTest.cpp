#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

// The entry function aborts on a broken invariant; here it only has to come back.
TEST(ReliableUdpFuzzCorpus, EverySeedRunsThroughTheFrameTarget) {
  const std::filesystem::path folder =
      std::filesystem::path(NET_TRANSPORT_FUZZ_CORPUS) / "reliableudpframe";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzReliableUdpFrame), 0);
}

}  // namespace
