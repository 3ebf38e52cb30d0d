#include "engine/AutoreleasePool.h"

#include <algorithm>

#include "engine/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
  // Never destroyed: objects may still be released while the process exits.
  static AutoreleasePool* pool = new AutoreleasePool;
  return *pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

size_t AutoreleasePool::holds(const Ref* object) const {
  return static_cast<size_t>(std::count(objects_.begin(), objects_.end(), object));
}

void AutoreleasePool::drain() {
  std::vector<Ref*> releasing;
  releasing.swap(objects_);
  for (Ref* object : releasing) object->release();
}

}  // namespace engine
