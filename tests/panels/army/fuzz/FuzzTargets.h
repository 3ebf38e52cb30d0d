#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes make the player's units and state, feed the army's numbers, touch the rows of the
// sale, main unit and four feed lists, and hand both feed panels a result to play: the
// limit-raise list never takes more points than its allowance.
void FuzzArmy(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
