/*
 * Replays stored inputs through a fuzz entry function, reading each whole into memory first.
 */
#include "support/FuzzCorpus.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace test_support {

int RunFuzzSeeds(const std::filesystem::path& folder, FuzzEntryFunction entry) {
  int seeds = 0;
  // A missing folder throws here; an empty one gives 0, so callers can tell nothing ran.
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    entry(bytes.data(), bytes.size());
    ++seeds;
  }
  return seeds;
}

}  // namespace test_support
