#pragma once

#include <cstdint>
#include <memory>

namespace Net {

// Receive buffer of one socket, reused from call to call: its storage only grows and is never
// cleared, so a receive costs no allocation and no zero-filling once warm.
class CSocketBuffer {
 public:
  // Storage for at least `size` bytes (size > 0).
  uint8_t* Prepare(int size) {
    if (size > capacity_) {
      storage_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
      capacity_ = size;
    }
    return storage_.get();
  }

  const uint8_t* GetData() const { return storage_.get(); }

 private:
  std::unique_ptr<uint8_t[]> storage_;
  int capacity_ = 0;
};

}  // namespace Net
