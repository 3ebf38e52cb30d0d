#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes as the file's contents, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// setting.xml: loaded settings save, and the saved bytes load back to the same bytes.
void FuzzSettings(const uint8_t* data, size_t size);
// event/eventbanner.xml: banners have distinct indices and the popup search keeps its rule.
void FuzzBanners(const uint8_t* data, size_t size);
// tooltip/tooltip_NN.xml: tips are numbered 1 to n and a tip never shows twice running.
void FuzzTooltips(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
