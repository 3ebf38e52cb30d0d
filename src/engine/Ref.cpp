/*
 * Counts references to heap objects: retain adds one, release removes one and deletes the object
 * at zero, and autorelease passes one to the pool without changing the count here.
 */
#include "engine/Ref.h"

#include <cassert>

#include "engine/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
  assert(referenceCount_ > 0);
  // The object may be gone after this line, so no member may be touched below it.
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

}  // namespace engine
