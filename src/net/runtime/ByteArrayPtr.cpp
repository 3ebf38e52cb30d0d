/*
 * Keeps a holder count beside each pooled array. UseInternalBuffer starts the count at one, copies
 * raise it, moves pass the share on unchanged, and the UninitBuffer call that takes it to zero
 * gives the array back to the pool.
 */
#include <atomic>

#include "net/runtime/ByteArray.h"
#include "net/runtime/Exception.h"
#include "net/runtime/ObjectPool.h"

namespace Net {
namespace detail {

struct SharedByteArray {
  std::atomic<int32_t> holders{0};
  ByteArray array;

  // Called by the pool on release: the capacity stays for the next holder.
  void Clear() { array.Clear(); }
};

}  // namespace detail

namespace {

ObjectPool<detail::SharedByteArray>& Pool() {
  return CClassObjectPool<detail::SharedByteArray>::Instance();
}

void AddHolder(detail::SharedByteArray* shared) {
  if (shared) shared->holders.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ByteArrayPtr::ByteArrayPtr(const ByteArrayPtr& other) : shared_(other.shared_) {
  AddHolder(shared_);
}

ByteArrayPtr::ByteArrayPtr(ByteArrayPtr&& other) noexcept : shared_(other.shared_) {
  other.shared_ = nullptr;
}

ByteArrayPtr& ByteArrayPtr::operator=(const ByteArrayPtr& other) {
  // Handles already on one array, self-assignment included, leave the count alone.
  if (shared_ != other.shared_) {
    AddHolder(other.shared_);
    UninitBuffer();
    shared_ = other.shared_;
  }
  return *this;
}

ByteArrayPtr& ByteArrayPtr::operator=(ByteArrayPtr&& other) noexcept {
  if (this != &other) {
    UninitBuffer();
    shared_ = other.shared_;
    other.shared_ = nullptr;
  }
  return *this;
}

void ByteArrayPtr::UseInternalBuffer() {
  if (shared_) return;
  shared_ = Pool().Take();
  shared_->holders.store(1, std::memory_order_relaxed);
}

void ByteArrayPtr::UninitBuffer() {
  detail::SharedByteArray* shared = shared_;
  if (!shared) return;
  shared_ = nullptr;
  // fetch_sub returns the count before the drop: of two holders the first sees 2 and leaves, the
  // second sees 1 and releases. acq_rel makes the other holders' writes visible before the array
  // is emptied.
  if (shared->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) Pool().Release(shared);
}

int ByteArrayPtr::GetRefCount() const {
  return shared_ ? shared_->holders.load(std::memory_order_relaxed) : 0;
}

ByteArray& ByteArrayPtr::operator*() const {
  if (!shared_) ThrowArrayIsNullError();
  return shared_->array;
}

}  // namespace Net
