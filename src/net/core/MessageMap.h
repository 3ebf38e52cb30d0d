#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "net/FastMap.h"
#include "net/Message.h"

// Maps on the wire: an int64 scalar count, then each entry as its key followed by its value.
// Keys and values are written with `message << x` and read with `message.Read(x)` for
// fixed-width values, else with `Read(message, x)` found by argument-dependent lookup (the
// form every wire type of the engine and the game provides).
namespace Net {

// Throws "Read array failed. tried length=<count>".
[[noreturn]] void ThrowExceptionOnReadArray(int64_t count);

namespace message_detail {

template <class T>
bool ReadEntryPart(CMessage& message, T& value) {
  if constexpr (requires { message.Read(value); }) {
    return message.Read(value);
  } else {
    return Read(message, value);
  }
}

}  // namespace message_detail

template <class K, class V, class H>
CMessage& operator<<(CMessage& message, const CFastMap<K, V, H>& map) {
  message.WriteScalar(static_cast<int64_t>(map.size()));
  for (const auto& [key, value] : map) message << key << value;
  return message;
}

// Replaces the map's content; the first occurrence of a key wins. A count that cannot be read,
// is negative or exceeds the unread bytes throws before the map is touched; an entry that runs
// past the end throws too, leaving the entries before it.
// The entries of the previous content are reused for the new one, and entries left over are kept
// per thread for the next map of the type, so that reading into a map kept from call to call
// allocates nothing once warm.
template <class K, class V, class H>
CMessage& operator>>(CMessage& message, CFastMap<K, V, H>& map) {
  using Node = typename CFastMap<K, V, H>::node_type;
  thread_local std::vector<Node> spare;
  int64_t count;
  if (!message.ReadScalar(count)) ThrowExceptionOnReadArray(0);
  if (count < 0 || count > message.GetRemainingLength()) ThrowExceptionOnReadArray(count);
  while (!map.empty()) spare.push_back(map.extract(map.begin()));
  for (int64_t i = 0; i < count; ++i) {
    if (spare.empty()) {
      K key{};
      V value{};
      if (!message_detail::ReadEntryPart(message, key) ||
          !message_detail::ReadEntryPart(message, value)) {
        ThrowExceptionOnReadArray(count);
      }
      map.Add(key, value);
      continue;
    }
    Node node = std::move(spare.back());
    spare.pop_back();
    node.key() = K{};
    node.mapped() = V{};
    if (!message_detail::ReadEntryPart(message, node.key()) ||
        !message_detail::ReadEntryPart(message, node.mapped())) {
      ThrowExceptionOnReadArray(count);
    }
    auto inserted = map.insert(std::move(node));
    if (!inserted.inserted) spare.push_back(std::move(inserted.node));  // a repeated key
  }
  return message;
}

}  // namespace Net
