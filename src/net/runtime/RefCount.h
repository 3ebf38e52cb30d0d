#pragma once

#include <memory>

namespace Net {

// The engine's shared reference: an atomically counted owner whose last release deletes the
// object. A new reference counts 1. WeakRefCount observes without owning; lock() turns it into a
// RefCount, or an empty one once the object is gone.
template <typename T>
using RefCount = std::shared_ptr<T>;

template <typename T>
using WeakRefCount = std::weak_ptr<T>;

// Base of objects that hand out references to themselves (shared_from_this / weak_from_this).
template <typename T>
using EnableRefCountFromThis = std::enable_shared_from_this<T>;

}  // namespace Net
