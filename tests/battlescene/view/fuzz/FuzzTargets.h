#pragma once

#include <cstddef>
#include <cstdint>

// libFuzzer entry functions of the battle presentation, also run over their seeds by the test
// program.
namespace fuzz_targets {

// The bytes as a unit's properties.xml beside a complete sheet, loaded into a body layer.
void FuzzUnitProperties(const uint8_t* data, size_t size);

// The bytes as the effect catalogue, loaded with a pinned clock, then every type chosen from.
void FuzzEffectCatalogue(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
