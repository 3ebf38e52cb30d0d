#pragma once

#include <cstdint>
#include <memory>

namespace Net {

// Receive buffer of one socket, reused from call to call: its storage only grows and is never
// cleared, so a receive costs no allocation and no zero-filling once warm.
class CSocketBuffer {
 public:
  // Storage for at least `size` bytes (size > 0); the count is left alone.
  uint8_t* Prepare(int size) {
    if (size > capacity_) {
      storage_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
      capacity_ = size;
    }
    return storage_.get();
  }
  // count is at most the size last prepared.
  void SetCount(int count) { count_ = count; }

  int GetCount() const { return count_; }
  const uint8_t* GetData() const { return storage_.get(); }

 private:
  std::unique_ptr<uint8_t[]> storage_;
  int capacity_ = 0;
  int count_ = 0;
};

}  // namespace Net
