#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entry functions shared by the libFuzzer program and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes fill the settings and the stored accounts, and make the texts typed into the coupon,
// nickname and chat boxes, the sign-in answers, the server's replies and the chat messages
// received; the options panel, the coupon popup, the nickname change and the clan chat are
// opened and driven through their handlers on the panel fuzz harness made once per process.
void FuzzOptions(const uint8_t* data, size_t size);
// As FuzzOptions, returning the node tree that the input left (before the harness resets).
std::string FuzzOptionsTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
