#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Net {

// Scratch handed along a processing pass to referrers and sockets. Each thread that runs passes
// (a worker, or the one pumping a zero-thread pool) has its own, so what a callee borrows from it
// is reused pass after pass without locking or allocating.
class FavoriteLV {
 public:
  // The holder's one T, default-constructed at the first request; the caller empties it before
  // use.
  template <typename T>
  T& Get() {
    std::unique_ptr<Slot>& slot = m_slots[std::type_index(typeid(T))];
    if (!slot) {
      slot = std::make_unique<TypedSlot<T>>();
    }
    return static_cast<TypedSlot<T>&>(*slot).m_value;
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <typename T>
  struct TypedSlot : Slot {
    T m_value{};
  };

  std::unordered_map<std::type_index, std::unique_ptr<Slot>> m_slots;
};

}  // namespace Net
