#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entry functions shared by the libFuzzer program and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes fill the posts, daily quests, achievements, attendance counts, a stamp event, the
// viewed stamps and the rankers; the post box, daily quests, achievements, boards, event pages
// and ranking panels are opened and driven through their refreshes, handlers and replies, on
// the panel fuzz harness made once per process.
void FuzzSocialPanels(const uint8_t* data, size_t size);
// As FuzzSocialPanels, returning the node tree that the input left (before the harness resets).
std::string FuzzSocialPanelsTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
