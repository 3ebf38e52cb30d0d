#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "net/FastMap.h"
#include "net/Guid.h"

// The forms in which replies hand their received maps (hash maps) to the client state and the
// scenes: ordered copies, keys ascending, GUID keys by their 16 raw bytes, lowest first.
namespace protocol {

struct GuidByteLess {
  bool operator()(const Net::Guid& a, const Net::Guid& b) const {
    return std::memcmp(a.Data(), b.Data(), Net::Guid::Length) < 0;
  }
};

template <class K>
struct KeyOrder {
  using type = std::less<K>;
};
template <>
struct KeyOrder<Net::Guid> {
  using type = GuidByteLess;
};

template <class K, class V>
using OrderedMap = std::map<K, V, typename KeyOrder<K>::type>;

// A received map that becomes, where it is passed, the ordered map the receiver takes (any
// key order: the receiver's map type decides). Lives for the full expression only.
template <class Fast>
class OrderedCopy {
 public:
  explicit OrderedCopy(const Fast& map) : map_(map) {}
  template <class K, class V, class Less>
  operator std::map<K, V, Less>() const {
    return std::map<K, V, Less>(map_.begin(), map_.end());
  }

 private:
  const Fast& map_;
};

template <class K, class V, class H>
OrderedCopy<Net::CFastMap<K, V, H>> Ordered(const Net::CFastMap<K, V, H>& map) {
  return OrderedCopy<Net::CFastMap<K, V, H>>(map);
}

// An ordered map from each key to a copy of its record, for receivers that take pointers;
// the copies live as long as this object (the full expression).
template <class K, class V>
class OrderedPointerMap {
 public:
  template <class H>
  explicit OrderedPointerMap(const Net::CFastMap<K, V, H>& map) : records_(map.begin(), map.end()) {
    for (auto& [key, record] : records_) pointers_.emplace(key, &record);
  }
  operator const std::map<K, V*>&() const { return pointers_; }

 private:
  std::map<K, V> records_;
  std::map<K, V*> pointers_;
};

template <class K, class V, class H>
OrderedPointerMap<K, V> OrderedPointers(const Net::CFastMap<K, V, H>& map) {
  return OrderedPointerMap<K, V>(map);
}

// Pointers to a received map's records, in the map's own iteration order.
template <class K, class V, class H>
std::vector<const V*> RecordPointers(const Net::CFastMap<K, V, H>& map) {
  std::vector<const V*> records;
  records.reserve(map.size());
  for (const auto& entry : map) records.push_back(&entry.second);
  return records;
}

}  // namespace protocol
