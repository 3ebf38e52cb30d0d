#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes fill the player state the base camp panels read (levels, caps, times, counters,
// names, VIP grade, daily quests); every panel is opened and driven through its refreshes,
// handlers and answers, on the panel fuzz harness made once per process.
void FuzzPanels(const uint8_t* data, size_t size);
// As FuzzPanels, returning the node tree that the input left (before the harness resets).
std::string FuzzPanelsTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
