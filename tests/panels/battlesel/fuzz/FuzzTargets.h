#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entry functions shared by the libFuzzer program and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes fill the player state the battle selection reads (level, clears, TP and CP, VIP,
// the settings' last campaign), the running tool events with the player's progress and the PvP
// records; then the walk, the mode, camp, campaign, challenge and event lists, the briefing with
// its auto-battle popup, the story and the PvP panels are opened and driven from the bytes.
void FuzzSelection(const uint8_t* data, size_t size);
// As FuzzSelection, returning the node tree that the input left (before the harness resets).
std::string FuzzSelectionTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
