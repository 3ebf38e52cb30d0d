#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entry functions shared by the libFuzzer program and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes fill the own clan (texts, levels, resources, attendance counts and times, the war
// id), its members (grades, join states, points, seeds, bought slots, times; the own record or
// none) and the player's resources; the clan main, shop, buildings, management, member list in
// every mode and admission are opened and driven through their refreshes, taps and the replies
// the scene hands them: every label they leave holds valid UTF-8.
void FuzzClan(const uint8_t* data, size_t size);
// As FuzzClan, returning the node tree that the input left (before the harness resets).
std::string FuzzClanTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
