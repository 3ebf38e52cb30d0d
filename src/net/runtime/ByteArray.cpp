/*
 * Checks counts and indexes while they are still signed, then hands the work to the vector, so a
 * negative value throws instead of becoming a huge size.
 */
#include "net/runtime/ByteArray.h"

#include "net/runtime/Exception.h"

namespace Net {

ByteArray::ByteArray(const uint8_t* data, int count) { AddRange(data, count); }

void ByteArray::SetCount(int count) {
  if (count < 0) ThrowInvalidArgumentException();
  bytes_.resize(static_cast<size_t>(count));
}

void ByteArray::SetMinCapacity(int capacity) {
  if (capacity < 0) ThrowInvalidArgumentException();
  bytes_.reserve(static_cast<size_t>(capacity));
}

uint8_t& ByteArray::operator[](int index) {
  if (index < 0 || index >= GetCount()) ThrowArrayOutOfBoundException();
  return bytes_[static_cast<size_t>(index)];
}

uint8_t ByteArray::operator[](int index) const {
  if (index < 0 || index >= GetCount()) ThrowArrayOutOfBoundException();
  return bytes_[static_cast<size_t>(index)];
}

void ByteArray::AddRange(const uint8_t* data, int count) {
  if (count < 0) ThrowInvalidArgumentException();
  // Returns before data is used, so a null pointer may come with a count of 0.
  if (count == 0) return;
  // data must not point into this array: the insert may move its bytes.
  bytes_.insert(bytes_.end(), data, data + count);
}

}  // namespace Net
