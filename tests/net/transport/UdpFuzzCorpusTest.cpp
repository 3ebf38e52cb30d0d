#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

namespace {

// The entry function aborts on a broken invariant; here it only has to come back.
TEST(UdpFuzzCorpus, EverySeedRunsThroughTheDatagramReader) {
  const std::filesystem::path folder =
      std::filesystem::path(NET_TRANSPORT_FUZZ_CORPUS) / "udpdatagram";
  EXPECT_GT(test_support::RunFuzzSeeds(folder, fuzz_targets::FuzzUdpDatagram), 0);
}

}  // namespace
