#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "net/runtime/Exception.h"

namespace Net {

// Written in front of every pooled object; a release that finds another value was not given an
// object of the pool (or got it corrupted).
inline constexpr uint16_t PooledItemGuard = 7654;

class IShrinkablePool {
 public:
  virtual ~IShrinkablePool() = default;
  virtual void ShrinkOnNeed() = 0;
};

// Thread-safe recycling pool. Take gives an emptied object (reused when one rests in the pool);
// Release empties it (its Clear() or clear(), when it has one) and keeps it for the next Take.
// Releasing an object with a wrong guard or one already resting throws the invalid-argument
// exception. Objects still taken when the pool dies are the holder's to free: process-wide pools
// (CClassObjectPool) never die.
template <typename T>
class ObjectPool : public IShrinkablePool {
 public:
  // Shrinking never goes below this many resting objects.
  explicit ObjectPool(int reserve = 16) : reserve_(reserve) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() override { FreeChain(DetachResting(freeCount_)); }

  T* Take() {
    {
      std::lock_guard lock(mutex_);
      if (Header* header = freeList_) {
        freeList_ = header->nextFree;
        header->nextFree = nullptr;
        header->isFree = false;
        lowWater_ = std::min(lowWater_, --freeCount_);
        return ObjectOf(header);
      }
    }
    void* block = ::operator new (kBlockSize, std::align_val_t{kAlign});
    Header* header = new (block) Header{nullptr, PooledItemGuard, false};
    try {
      new (static_cast<std::byte*>(block) + kObjectOffset) T();
    } catch (...) {
      ::operator delete (block, std::align_val_t{kAlign});
      throw;
    }
    std::lock_guard lock(mutex_);
    ++liveCount_;
    return ObjectOf(header);
  }

  void Release(T* object) {
    if (!object) ThrowInvalidArgumentException();
    Header* header = HeaderOf(object);
    if (header->guard != PooledItemGuard) ThrowInvalidArgumentException();
    std::lock_guard lock(mutex_);
    if (header->isFree) ThrowInvalidArgumentException();
    if constexpr (requires { object->Clear(); }) {
      object->Clear();
    } else if constexpr (requires { object->clear(); }) {
      object->clear();
    }
    header->isFree = true;
    header->nextFree = freeList_;
    freeList_ = header;
    ++freeCount_;
  }

  // Frees the resting objects that no Take needed since the last shrink, keeping the reserve.
  void ShrinkOnNeed() override {
    Header* chain;
    {
      std::lock_guard lock(mutex_);
      chain = DetachResting(std::min(lowWater_, freeCount_ - reserve_));
      lowWater_ = freeCount_;
    }
    FreeChain(chain);
  }

  int GetFreeCount() const {
    std::lock_guard lock(mutex_);
    return freeCount_;
  }
  // Objects that exist, resting or taken.
  int GetLiveCount() const {
    std::lock_guard lock(mutex_);
    return liveCount_;
  }

 private:
  struct Header {
    Header* nextFree;
    uint16_t guard;
    bool isFree;
  };
  static constexpr size_t kAlign = std::max(alignof(T), alignof(Header));
  static constexpr size_t kObjectOffset =
      (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);
  static constexpr size_t kBlockSize = kObjectOffset + sizeof(T);

  static Header* HeaderOf(T* object) {
    return reinterpret_cast<Header*>(reinterpret_cast<std::byte*>(object) - kObjectOffset);
  }
  static T* ObjectOf(Header* header) {
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<std::byte*>(header) + kObjectOffset));
  }

  // Caller holds the lock (or is the destructor).
  Header* DetachResting(int count) {
    Header* chain = nullptr;
    for (; count > 0 && freeList_; --count) {
      Header* header = freeList_;
      freeList_ = header->nextFree;
      header->nextFree = chain;
      chain = header;
      --freeCount_;
      --liveCount_;
    }
    return chain;
  }

  static void FreeChain(Header* chain) {
    while (chain) {
      Header* next = chain->nextFree;
      ObjectOf(chain)->~T();
      chain->~Header();
      ::operator delete (static_cast<void*>(chain), std::align_val_t{kAlign});
      chain = next;
    }
  }

  const int reserve_;
  mutable std::mutex mutex_;
  Header* freeList_ = nullptr;
  int freeCount_ = 0;
  int liveCount_ = 0;
  int lowWater_ = 0;
};

// Process-wide registry of the class pools; the client's housekeeping shrinks them all.
// Reached through CSingleton<CFavoritePooledObjects>::GetSharedPtr.
class CFavoritePooledObjects {
 public:
  void Register(IShrinkablePool* pool);
  void ShrinkOnNeed();

 private:
  std::mutex mutex_;
  std::vector<IShrinkablePool*> pools_;
};

// The process-wide pool of one class, created on first use and registered for shrinking.
template <typename T>
class CClassObjectPool {
 public:
  static ObjectPool<T>& Instance() {
    // Never destroyed, so objects released while the process exits still find their pool.
    static ObjectPool<T>* const pool = Register(new ObjectPool<T>());
    return *pool;
  }

 private:
  static ObjectPool<T>* Register(ObjectPool<T>* pool);
};

// Borrows an emptied object of the class pool for the life of this holder.
template <typename T>
class CPooledObjectAsLocalVar {
 public:
  CPooledObjectAsLocalVar() : object_(CClassObjectPool<T>::Instance().Take()) {}
  ~CPooledObjectAsLocalVar() { CClassObjectPool<T>::Instance().Release(object_); }
  CPooledObjectAsLocalVar(const CPooledObjectAsLocalVar&) = delete;
  CPooledObjectAsLocalVar& operator=(const CPooledObjectAsLocalVar&) = delete;

  T& Get() const { return *object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }

 private:
  T* const object_;
};

}  // namespace Net

#include "net/runtime/Singleton.h"

template <typename T>
Net::ObjectPool<T>* Net::CClassObjectPool<T>::Register(ObjectPool<T>* pool) {
  CSingleton<CFavoritePooledObjects>::GetSharedPtr()->Register(pool);
  return pool;
}
