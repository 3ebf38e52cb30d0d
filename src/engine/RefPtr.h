#pragma once

#include <utility>

#include "engine/Ref.h"

namespace engine {

// Holds one reference to an engine object for its lifetime; used to keep a node alive while it
// is being dispatched to, and to own retained members.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* object) : object_(object) {  // NOLINT: implicit on purpose
    if (object_) object_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.object_) {}
  RefPtr(RefPtr&& o) noexcept : object_(std::exchange(o.object_, nullptr)) {}
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(object_, o.object_);
    return *this;
  }
  ~RefPtr() {
    if (object_) object_->release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// Takes over the reference that a fresh object (from new) starts with.
template <class T>
RefPtr<T> adoptRef(T* fresh) {
  RefPtr<T> held(fresh);
  if (fresh) fresh->release();
  return held;
}

}  // namespace engine
