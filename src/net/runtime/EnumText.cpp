/*
 * Turns log categories and connection states into display names by using the enum value as a table
 * index.
 */
#include <array>
#include <cstddef>

#include "net/runtime/ConnectionState.h"
#include "net/runtime/LogCategory.h"

namespace Net {
namespace {

template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, int32_t value, const char* unknown) {
  // The sign is tested first because a negative value cast to size_t would become huge. With four
  // names, 3 is the last valid index and 4 gives `unknown`.
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[static_cast<std::size_t>(value)]
                                                           : unknown;
}

// Names are found by position, so their order must follow the enum's values.
constexpr std::array<const char*, 4> kLogCategoryNames = {"System", "TCP", "UDP", "P2P"};
constexpr std::array<const char*, 4> kConnectionStateNames = {"Disconnected", "Connecting",
                                                              "Connected", "Disconnecting"};

}  // namespace

const char* ToString(LogCategory category) {
  return NameOf(kLogCategoryNames, static_cast<int32_t>(category), "");
}

const char* ToString(ConnectionState state) {
  return NameOf(kConnectionStateNames, static_cast<int32_t>(state), "<undefined ConnectionState>");
}

}  // namespace Net
