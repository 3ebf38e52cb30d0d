/*
 * Appends go behind the unread bytes and removals only advance the head, so bytes move just when
 * an append would reach the buffer's end or few remain. Both paths rely on Shrink to bring the
 * head back to 0. An append may move or reallocate the bytes, which ends the use of an earlier
 * GetData pointer.
 */
#include "net/core/StreamQueue.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "net/core/SendFragRefs.h"
#include "net/runtime/Exception.h"

namespace Net {

CStreamQueue::CStreamQueue(int growBy) : growBy_(growBy) {}

void CStreamQueue::PushBack_Copy(const uint8_t* data, int count) {
  if (count < 0) ThrowInvalidArgumentException();
  int writeOffset = head_ + length_;
  // An exact fit counts as reaching the end: with size 100, head 40, length 50 and count 10, the
  // contents move to the front and the new bytes land at 50, without growth.
  if (static_cast<int64_t>(writeOffset) + count >= GetBufferSize()) {
    if (GetBufferSize() > 0 && head_ > 0) Shrink();
    const int64_t needed = static_cast<int64_t>(length_) + count;
    if (GetBufferSize() < needed) {
      const int64_t newSize = needed + growBy_;
      if (newSize < 0 || newSize > std::numeric_limits<int>::max()) {
        ThrowInvalidArgumentException();
      }
      buffer_.resize(static_cast<size_t>(newSize));
    }
    writeOffset = length_;
  }
  if (count > 0) std::memcpy(buffer_.data() + writeOffset, data, static_cast<size_t>(count));
  length_ += count;
}

void CStreamQueue::PushBack_Copy(const CSendFragRefs& fragments) {
  for (const CSendFragRefs::CFrag& fragment : fragments) {
    if (fragment.data != nullptr) PushBack_Copy(fragment.data, fragment.length);
  }
}

int CStreamQueue::PopFront(int count) {
  if (count < 0) ThrowInvalidArgumentException();
  const int removed = count < length_ ? count : length_;
  length_ -= removed;
  head_ += removed;
  // With growBy 6400 the move happens once 100 bytes or fewer remain, so it stays cheap; below 64
  // only an emptied queue resets its head.
  if (growBy_ / 64 >= length_) Shrink();
  return removed;
}

void CStreamQueue::Shrink() {
  if (length_ < 1) {
    head_ = 0;
    return;
  }
  if (GetBufferSize() <= 0 || head_ < 0 || head_ >= GetBufferSize()) {
    ThrowArrayOutOfBoundException();
  }
  std::memmove(buffer_.data(), buffer_.data() + head_, static_cast<size_t>(length_));
  head_ = 0;
}

}  // namespace Net
