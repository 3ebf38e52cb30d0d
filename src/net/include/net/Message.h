#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "net/core/CompactScalar.h"
#include "net/runtime/ByteArray.h"

namespace Net {

static_assert(std::endian::native == std::endian::little,
              "message values are stored little-endian by copying their bytes");

// Longest text a message carries: source bytes when writing, UTF-16 bytes when reading.
inline constexpr int kMessageMaxStringLength = 1048576;

// Fixed-width values that travel as their own little-endian bytes.
template <class T>
concept MessagePod = std::is_arithmetic_v<T> || std::is_enum_v<T>;

// The byte buffer through which every message is built and parsed. Values carry no tags or
// gaps: a reader reads the same kinds of values, in the same order, that the writer wrote.
//
// The buffer is in one of three states: none (a new message; any byte access throws the
// null-array exception), internal (a pooled, shared byte array of at least 128 bytes) or
// external (memory owned by someone else; the message never reallocates it). Copies of a
// message with an internal buffer share the array.
//
// Reads that find too few bytes return false and leave their output and the read position
// unchanged. The read position is kept in whole bytes: no operation moves it by less.
class CMessage {
 public:
  CMessage() = default;

  // Buffer management.
  void UseInternalBuffer();
  // Takes capacity bytes at data as an external buffer of length 0; a null start or a
  // capacity of 0 leaves the message without a buffer. The message must hold no buffer.
  void AttachExternalBuffer(uint8_t* data, int capacity);
  void UninitBuffer();
  bool HasBuffer() const { return !internal_.IsNull() || external_ != nullptr; }
  bool IsInternalBuffer() const { return !internal_.IsNull(); }
  int GetLength() const;
  // Grows (new bytes undefined) or shrinks the content; never moves the read position.
  void SetLength(int length);
  uint8_t* GetData();
  const uint8_t* GetData() const;
  // Copies the whole content, from byte 0, whatever the read position; a null handle first
  // takes a pooled array.
  void CopyToT(ByteArray& out) const;
  void CopyToT(ByteArrayPtr& out) const;

  bool IsSimplePacketMode() const { return simplePacketMode_; }
  void SetSimplePacketMode(bool on) { simplePacketMode_ = on; }

  // Read position, in bytes from the first content byte.
  int GetReadOffset() const { return readOffset_; }
  void SetReadOffset(int offset);
  int GetRemainingLength() const { return GetLength() - readOffset_; }
  bool SkipRead(int count);
  // Hands the next length bytes to target without copying; target must hold no buffer and is
  // valid only while this message's bytes stay where they are.
  bool ReadWithShareBuffer(CMessage& target, int length);

  // Fixed-width values.
  template <MessagePod T>
  CMessage& operator<<(T value) {
    Write_NoTestSplitter_POD(value);
    return *this;
  }
  template <MessagePod T>
  void Write_POD(T value) {
    Write_NoTestSplitter_POD(value);
  }
  template <MessagePod T>
  void Write_NoTestSplitter_POD(T value);
  template <MessagePod T>
  bool Read(T& value) {
    return Read_NoTestSplitter_POD(value);
  }
  template <MessagePod T>
  bool Read_POD(T& value) {
    return Read_NoTestSplitter_POD(value);
  }
  template <MessagePod T>
  bool Read_NoTestSplitter_POD(T& value);

  // Raw bytes.
  void Write_NoTestSplitter(const void* data, int count);
  bool Read_NoTestSplitter(void* destination, int count);

  // Compact scalar (an 8-byte int64 in simple-packet mode).
  void WriteScalar(int64_t value);
  bool ReadScalar(int64_t& value);

  // Texts: UTF-8 (or UTF-32 wide text) in memory, UTF-16LE on the wire after a compact byte
  // count; what cannot be converted is dropped. Writing a source longer than
  // kMessageMaxStringLength units throws, as does one that ends inside a character ("iconv
  // convert error"). A read never throws: it returns false and leaves the output
  // unchanged when the count cannot be read (nothing consumed), is out of range (the count
  // stays consumed), or its bytes are missing or do not convert, an odd count included (the
  // bytes present are consumed with the count, so the reads after it stay in step).
  void WriteStringA(std::string_view utf8);
  void WriteString(const std::string& utf8) { WriteStringA(utf8); }
  void WriteStringW(std::wstring_view wide);
  bool ReadStringA(std::string& utf8);
  bool ReadString(std::string& utf8) { return ReadStringA(utf8); }
  bool ReadStringW(std::wstring& wide);

 private:
  enum class TextForm { Utf8, Utf32 };
  void WriteText(const void* source, int64_t sourceUnits, TextForm form);
  // The scalar's bytes in this message's mode (the raw 8 bytes fit too); returns how many.
  int EncodeScalar(int64_t value, uint8_t (&out)[kCompactScalarMaxLength]) const;
  bool ReadText(std::string* utf8, std::wstring* wide);
  // Grows the content by count bytes and returns where they start.
  uint8_t* Extend(int count);
  const uint8_t* ReadCursor() const { return GetData() + readOffset_; }

  ByteArrayPtr internal_;
  uint8_t* external_ = nullptr;
  int externalCapacity_ = 0;
  int externalLength_ = 0;
  int readOffset_ = 0;
  bool simplePacketMode_ = false;
};

// Compact scalars of int and long long; the 32-bit reader keeps the low 32 bits.
template <class T>
requires std::is_same_v<T, int> || std::is_same_v<T, long long>
void Message_WriteScalar(CMessage& message, T value) { message.WriteScalar(value); }

template <class T>
requires std::is_same_v<T, int> || std::is_same_v<T, long long>
bool Message_ReadScalar(CMessage& message, T& value) {
  int64_t wide;
  if (!message.ReadScalar(wide)) return false;
  value = static_cast<T>(wide);
  return true;
}

// Texts in the generic forms through which maps and generated code write and read any value.
inline CMessage& operator<<(CMessage& message, const std::string& utf8) {
  message.WriteString(utf8);
  return message;
}
inline bool Read(CMessage& message, std::string& utf8) { return message.ReadString(utf8); }

// Returns when 0 <= length <= max; otherwise throws "<what> failed! length=<length>,max=<max>".
void ThrowOnWrongLength(const char* what, int64_t length, int64_t max);

template <MessagePod T>
void CMessage::Write_NoTestSplitter_POD(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    *Extend(1) = value ? 1 : 0;
  } else {
    std::memcpy(Extend(sizeof(T)), &value, sizeof(T));
  }
}

template <MessagePod T>
bool CMessage::Read_NoTestSplitter_POD(T& value) {
  if (GetRemainingLength() < static_cast<int>(sizeof(T))) return false;
  if constexpr (std::is_same_v<T, bool>) {
    value = *ReadCursor() != 0;
  } else {
    std::memcpy(&value, ReadCursor(), sizeof(T));
  }
  readOffset_ += sizeof(T);
  return true;
}

}  // namespace Net
