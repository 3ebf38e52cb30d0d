#pragma once

#include <cstddef>
#include <cstdint>

// libFuzzer entry functions of the UI toolkit, also run over their seeds by the test program.
namespace fuzz_targets {

// The bytes as a layout file, built through both entry points into layers with handlers.
void FuzzLayout(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
