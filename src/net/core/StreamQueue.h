#pragma once

#include <cstdint>
#include <vector>

namespace Net {

class CSendFragRefs;

// Byte FIFO between the point where stream bytes arrive and the point where whole messages are
// cut from it. The contents stay contiguous so the consumer parses them in place; bytes are
// moved to the front only when few remain or when an append would otherwise reach the end.
// Not thread-safe: the owner serialises its use.
class CStreamQueue {
 public:
  // growBy: extra bytes added beyond the need whenever the buffer grows.
  explicit CStreamQueue(int growBy);

  void PushBack_Copy(const uint8_t* data, int count);
  // Appends every fragment that has a data pointer, in order.
  void PushBack_Copy(const CSendFragRefs& fragments);

  // Removes up to count bytes from the front and returns how many were removed.
  int PopFront(int count);

  // Moves the contents to the start of the buffer; the buffer never gets smaller.
  void Shrink();

  const uint8_t* GetData() const { return buffer_.data() + head_; }
  int GetLength() const { return length_; }
  int GetBufferSize() const { return static_cast<int>(buffer_.size()); }
  int GetHeadOffset() const { return head_; }

 private:
  int growBy_;
  std::vector<uint8_t> buffer_;
  int head_ = 0;
  int length_ = 0;
};

}  // namespace Net
