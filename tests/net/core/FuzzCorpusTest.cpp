#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

using EntryFunction = void (*)(const uint8_t*, size_t);

struct Target {
  const char* corpus;
  EntryFunction entry;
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
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
      target.entry(bytes.data(), bytes.size());
      ++seeds;
    }
    EXPECT_GT(seeds, 0) << target.corpus;
  }
}

}  // namespace
