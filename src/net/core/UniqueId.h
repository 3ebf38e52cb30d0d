#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Net {

// What a send queue matches when a message replaces a still-waiting one: both parts.
struct UniqueID {
  int64_t value = 0;  // 0: the message has no unique id
  uint8_t qualifier = 0;

  bool operator==(const UniqueID&) const = default;
};

}  // namespace Net

template <>
struct std::hash<Net::UniqueID> {
  size_t operator()(const Net::UniqueID& id) const {
    return std::hash<int64_t>()(id.value) ^ (static_cast<size_t>(id.qualifier) << 56);
  }
};
