#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// Runs the seed corpus of a libFuzzer entry function inside a test program.
namespace test_support {

using FuzzEntryFunction = void (*)(const uint8_t*, size_t);

// Hands every file of the folder to the entry function; returns the number of files.
int RunFuzzSeeds(const std::filesystem::path& folder, FuzzEntryFunction entry);

}  // namespace test_support
