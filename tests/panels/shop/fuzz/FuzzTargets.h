#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entry functions shared by the libFuzzer program and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes fill the player state the shop reads (VIP level, points and times, currencies,
// purchase counts, growth fund flags), make item records and the server's reply values; the
// shop is set up and driven through categories, cell taps, popup answers and its replies, the
// shop popup's detail views get the fuzzed items, and the growth fund its statuses and replies.
// Then, on a cleared layer and with VIP benefit rows and item packages of the loaded tables
// overwritten for that input, the recruit slots are drawn from any seed and row, the recruit
// page is driven through its replies, callbacks, buttons and time, the VIP panel (any level, the
// level-up effect) and the event shop through their buttons and replies, and the message box
// opened through the registry with any style number; on the panel fuzz harness made once per
// process.
void FuzzShop(const uint8_t* data, size_t size);
// As FuzzShop, returning the node tree that the input left (before the harness resets).
std::string FuzzShopTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
