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
// The bytes fill the alliance war (both clans' war records, members with their war values and
// claims, the war end and list load times up to the edges of 64 bits, the three rankings) and
// the clan lists; the war panel, its ranking, information with a battle record, rewards, about
// and result, the clan ranking and the search are opened and pressed, with the replies the
// scene hands them and frames ticked: every label they leave holds valid UTF-8.
void FuzzClanWar(const uint8_t* data, size_t size);
std::string FuzzClanWarTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
