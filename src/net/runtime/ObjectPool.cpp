/*
 * Keeps plain pointers to registered pools and shrinks them under one mutex; pools must outlive
 * it.
 */
#include "net/runtime/ObjectPool.h"

namespace Net {

void CFavoritePooledObjects::Register(IShrinkablePool* pool) {
  std::lock_guard lock(mutex_);
  pools_.push_back(pool);
}

void CFavoritePooledObjects::ShrinkOnNeed() {
  std::lock_guard lock(mutex_);
  for (IShrinkablePool* pool : pools_) pool->ShrinkOnNeed();
}

}  // namespace Net
