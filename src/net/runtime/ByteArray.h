#pragma once

#include <cstdint>
#include <vector>

namespace Net {

// Growable array of bytes. Counts are int32 as on the wire; a negative count is an invalid
// argument. Shrinking or clearing keeps the capacity, so a recycled array does not reallocate.
class ByteArray {
 public:
  ByteArray() = default;
  ByteArray(const uint8_t* data, int count);

  int GetCount() const { return static_cast<int>(bytes_.size()); }
  // Grows (new bytes are zero) or shrinks the content.
  void SetCount(int count);
  int GetCapacity() const { return static_cast<int>(bytes_.capacity()); }
  // Raises the capacity to at least this many bytes.
  void SetMinCapacity(int capacity);

  bool IsEmpty() const { return bytes_.empty(); }
  uint8_t* GetData() { return bytes_.data(); }
  const uint8_t* GetData() const { return bytes_.data(); }

  // Index checked: outside 0..count-1 throws the array-bound exception.
  uint8_t& operator[](int index);
  uint8_t operator[](int index) const;

  void Add(uint8_t value) { bytes_.push_back(value); }
  void AddRange(const uint8_t* data, int count);
  void Clear() { bytes_.clear(); }

  friend bool operator==(const ByteArray&, const ByteArray&) = default;

 private:
  std::vector<uint8_t> bytes_;
};

namespace detail {
struct SharedByteArray;
}

// Shared handle to a byte array taken from the process-wide pool. Copies share one array; the
// array goes back to the pool, emptied but with its capacity, when its last holder lets go, so
// a steady flow of messages allocates nothing. A handle without an array is null: dereferencing
// it throws "error: ArrayPtr is null!". Holders may be released on different threads.
class ByteArrayPtr {
 public:
  ByteArrayPtr() = default;
  ByteArrayPtr(const ByteArrayPtr& other);
  ByteArrayPtr(ByteArrayPtr&& other) noexcept;
  ByteArrayPtr& operator=(const ByteArrayPtr& other);
  ByteArrayPtr& operator=(ByteArrayPtr&& other) noexcept;
  ~ByteArrayPtr() { UninitBuffer(); }

  // Takes an empty pooled array unless the handle already holds one.
  void UseInternalBuffer();
  // Lets go of the array (back to the pool when this was the last holder).
  void UninitBuffer();

  bool IsNull() const { return shared_ == nullptr; }
  // Number of handles sharing the array; 0 when null.
  int GetRefCount() const;

  ByteArray& operator*() const;
  ByteArray* operator->() const { return &**this; }

 private:
  detail::SharedByteArray* shared_ = nullptr;
};

}  // namespace Net
