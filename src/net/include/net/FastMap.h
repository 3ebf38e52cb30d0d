#pragma once

#include <functional>
#include <unordered_map>

namespace Net {

// The core's hash map: Add keeps the value already held for a key.
template <class K, class V, class Hash = std::hash<K>>
class CFastMap : public std::unordered_map<K, V, Hash> {
 public:
  using std::unordered_map<K, V, Hash>::unordered_map;

  // Inserts the pair unless the key is present; false when it was (the old value stays).
  bool Add(const K& key, const V& value) { return this->emplace(key, value).second; }
  void RemoveAll() { this->clear(); }
  int GetCount() const { return static_cast<int>(this->size()); }
};

}  // namespace Net
