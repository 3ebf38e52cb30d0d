#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz_targets {

// Any bytes as a client file list: read as list, map and folder list, written back and read
// again to the same entries; every entry taken passes the path rule.
void FuzzFileList(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
