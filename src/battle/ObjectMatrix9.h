#pragma once

#include <array>

// Nine slot entries in slot order (slot = row × 3 + column, row 0 at the front): a deck of
// unit records, a side of units.
template <typename Entry>
using OBJECT_MATRIX9 = std::array<Entry, 9>;
