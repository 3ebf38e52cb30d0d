/*
 * Holds a message as a run of bytes with a read offset, the bytes lying either in an internal
 * array that can grow or in an external buffer of fixed capacity. The two exclude each other, and
 * UninitBuffer must come before a switch. Writes append at the end while reads advance the offset,
 * so the two do not disturb each other. A read that runs short returns false and moves nothing;
 * misuse, such as a negative count, throws.
 */
#include "net/Message.h"

#include <limits>
#include <string>

#include "net/core/CompactScalar.h"
#include "net/runtime/Exception.h"

namespace Net {
namespace {

// Covers frame headers and most remote calls without regrowth.
constexpr int kInternalMinCapacity = 128;

// Thrown whenever an external buffer is already attached, even if the caller wanted to attach
// another external one.
constexpr char kOtherBufferKindText[] =
    "Cannot use internal buffer because the other typed buffer already exists. Consider using "
    "UninitBuffer().";
// Thrown when the internal buffer exists and an external one is to be attached.
constexpr char kInternalBufferExistsText[] =
    "Cannot use external buffer because the other typed buffer already exists. Consider using "
    "UninitBuffer().";

}  // namespace

void CMessage::UseInternalBuffer() {
  if (external_ != nullptr) ThrowException(kOtherBufferKindText);
  internal_.UseInternalBuffer();
  internal_->SetMinCapacity(kInternalMinCapacity);
}

void CMessage::AttachExternalBuffer(uint8_t* data, int capacity) {
  if (!internal_.IsNull()) ThrowException(kInternalBufferExistsText);
  if (external_ != nullptr) ThrowException(kOtherBufferKindText);
  // Null data or a capacity of 0 attaches nothing, so the message still counts as having no
  // buffer.
  if (data != nullptr && capacity > 0) {
    external_ = data;
    externalCapacity_ = capacity;
    externalLength_ = 0;
  }
  // The bound is the capacity and not the length, which starts at 0; the caller sets the length
  // afterwards.
  const int64_t maxOffset = capacity > 0 ? capacity : 0;
  if (readOffset_ > maxOffset) readOffset_ = static_cast<int>(maxOffset);
}

// The read offset survives, and a later AttachExternalBuffer lowers it to the new capacity if
// needed.
void CMessage::UninitBuffer() {
  internal_.UninitBuffer();
  external_ = nullptr;
  externalCapacity_ = 0;
  externalLength_ = 0;
}

// A message without a buffer throws here and does not report 0, so callers must know that a buffer
// exists.
int CMessage::GetLength() const {
  if (!internal_.IsNull()) return internal_->GetCount();
  if (external_ == nullptr) ThrowArrayIsNullError();
  return externalLength_;
}

void CMessage::SetLength(int length) {
  if (length < 0) ThrowInvalidArgumentException();
  if (!internal_.IsNull()) {
    internal_->SetCount(length);
  } else if (external_ != nullptr) {
    // An external buffer cannot grow; only the internal one can.
    if (length > externalCapacity_) ThrowArrayOutOfBoundException();
    externalLength_ = length;
  } else if (length != 0) {
    // Length 0 is accepted without a buffer, which ReadWithShareBuffer relies on when it shares
    // zero bytes.
    ThrowArrayIsNullError();
  }
}

uint8_t* CMessage::GetData() {
  if (!internal_.IsNull()) return internal_->GetData();
  if (external_ == nullptr) ThrowArrayIsNullError();
  return external_;
}

// The other overload changes no member, so the cast only reuses its lookup.
const uint8_t* CMessage::GetData() const { return const_cast<CMessage*>(this)->GetData(); }

uint8_t* CMessage::Extend(int count) {
  if (count < 0) ThrowInvalidArgumentException();
  const int oldLength = GetLength();
  // Written as a subtraction because the sum could overflow: at length 2147483000 there is room
  // for 647 more bytes, so a count of 1000 throws.
  if (count > std::numeric_limits<int>::max() - oldLength) ThrowArrayOutOfBoundException();
  SetLength(oldLength + count);
  // The data pointer is fetched after SetLength, which may have moved the internal array. The
  // result points at the first new byte.
  return GetData() + oldLength;
}

// Copies the whole content, including bytes already read.
void CMessage::CopyToT(ByteArray& out) const {
  const int length = GetLength();
  out.SetCount(length);
  if (length > 0) std::memcpy(out.GetData(), GetData(), static_cast<size_t>(length));
}

void CMessage::CopyToT(ByteArrayPtr& out) const {
  // Makes sure there is an array to dereference on the next step.
  out.UseInternalBuffer();
  CopyToT(*out);
}

void CMessage::SetReadOffset(int offset) {
  const int length = GetLength();
  // An offset equal to the length is allowed and means that nothing is left to read.
  if (offset > length) {
    ThrowException("Cannot set the read offset out of the range! Length=" + std::to_string(length) +
                   ", Offset=" + std::to_string(offset));
  }
  if (offset < 0) ThrowInvalidArgumentException();
  readOffset_ = offset;
}

bool CMessage::SkipRead(int count) {
  if (count < 0) ThrowInvalidArgumentException();
  if (count > GetRemainingLength()) return false;
  readOffset_ += count;
  return true;
}

// The target points into this message's bytes without a copy, so it is valid only while this
// buffer lives and does not move; a write that regrows it would leave the target dangling. The
// target must have no buffer yet, and after a length of 0 it still has none.
bool CMessage::ReadWithShareBuffer(CMessage& target, int length) {
  if (length < 0) ThrowInvalidArgumentException();
  if (length > GetRemainingLength()) return false;
  if (!target.internal_.IsNull()) ThrowException(kInternalBufferExistsText);
  if (target.external_ != nullptr) ThrowException(kOtherBufferKindText);
  target.AttachExternalBuffer(GetData() + readOffset_, length);
  // Attaching leaves the length at 0, so it has to be set for the shared bytes to become content.
  target.SetLength(length);
  readOffset_ += length;
  return true;
}

void CMessage::Write_NoTestSplitter(const void* data, int count) {
  // An owned buffer takes the bytes in one step; growing it first would zero-fill them only to
  // overwrite them, which on a received stream is a second pass over every byte.
  if (!internal_.IsNull() && count > 0 && count <= std::numeric_limits<int>::max() - GetLength()) {
    internal_->AddRange(static_cast<const uint8_t*>(data), count);
    return;
  }
  // External buffers come this way, and so do negative or overflowing counts, for which Extend
  // throws.
  uint8_t* out = Extend(count);
  if (count > 0) std::memcpy(out, data, static_cast<size_t>(count));
}

bool CMessage::Read_NoTestSplitter(void* destination, int count) {
  if (count < 0) ThrowInvalidArgumentException();
  if (count > GetRemainingLength()) return false;
  // With a count of 0 the destination is not touched, as memcpy requires valid pointers even for
  // no bytes.
  if (count > 0) std::memcpy(destination, ReadCursor(), static_cast<size_t>(count));
  readOffset_ += count;
  return true;
}

// In simple packet mode the value goes out as its 8 raw bytes in the machine's byte order, so 5
// takes 8 bytes there and 1 in compact form. Nothing in the bytes tells the forms apart, so writer
// and reader must use the same mode.
int CMessage::EncodeScalar(int64_t value, uint8_t (&out)[kCompactScalarMaxLength]) const {
  static_assert(sizeof value <= kCompactScalarMaxLength);
  if (!simplePacketMode_) return EncodeCompactScalar(value, out);
  std::memcpy(out, &value, sizeof value);
  return sizeof value;
}

void CMessage::WriteScalar(int64_t value) {
  uint8_t bytes[kCompactScalarMaxLength];
  Write_NoTestSplitter(bytes, EncodeScalar(value, bytes));
}

bool CMessage::ReadScalar(int64_t& value) {
  if (simplePacketMode_) return Read_NoTestSplitter_POD(value);
  const int taken = DecodeCompactScalar(ReadCursor(), GetRemainingLength(), value);
  // A failed decode returns 0, so the offset stays put and value is left unchanged.
  readOffset_ += taken;
  return taken > 0;
}

// Both bounds are inclusive, so 0 and max itself pass.
void ThrowOnWrongLength(const char* what, int64_t length, int64_t max) {
  if (length >= 0 && length <= max) return;
  ThrowException(std::string(what) + " failed! length=" + std::to_string(length) +
                 ",max=" + std::to_string(max));
}

}  // namespace Net
