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

// The bytes fill the joint-operation seasons, the player's and the clan's rankings, the clan and
// member records, the rankers' and clans' maps, the battle commands learned and arranged, the
// buildings, the units and the combat support; then the season and entry rules, the support
// bonus and the command rules run on values from the bytes, and the hub, the previous season,
// the rewards, the briefing, the result, the support slots and their deploy list, the command
// tree and the slots are opened and given the server's replies from the bytes.
void FuzzJointOp(const uint8_t* data, size_t size);
std::string FuzzJointOpTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
