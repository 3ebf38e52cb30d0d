#pragma once

#include <type_traits>

namespace records {

// Records are copied whole, and several are read at fixed byte offsets, so every byte of a
// record is a declared field: padding is spelled out as fields and every field defaults to 0.
// Each record checks this, its size and the offsets that are read, where it is declared.
// A field named by its position (Field7) carries a value whose role the client does not know;
// it is kept as received.
template <typename Record>
inline constexpr bool kIsFixedLayout =
    std::conjunction_v<std::is_standard_layout<Record>, std::is_trivially_copyable<Record>,
                       std::has_unique_object_representations<Record>>;

// Flag fields are declared bool and take one byte.
static_assert(sizeof(bool) == 1);

}  // namespace records
