/*
 * Grows a fragment list past its inline array and flattens a list into one message. The first
 * eight pieces stay in inline_; from the ninth on, overflow_ holds them all, and readers choose
 * between the two by whether overflow_ is empty.
 */
#include "net/core/SendFragRefs.h"

#include <cstring>

#include "net/runtime/Exception.h"

namespace Net {

CSendFragRefs::CSendFragRefs(const CMessage& message) { Add(message); }

CSendFragRefs::CSendFragRefs(const CSendFragRefs& other) { Add(other); }

CSendFragRefs& CSendFragRefs::operator=(const CSendFragRefs& other) {
  if (this != &other) {
    Clear();
    Add(other);
  }
  return *this;
}

void CSendFragRefs::Add(const CMessage& message) { Add(message.GetData(), message.GetLength()); }

void CSendFragRefs::AddOverflow(const uint8_t* data, int length) {
  // The ninth piece first brings over the eight inline ones, so overflow_ goes from 0 to 8 to 9
  // entries and the order is kept.
  if (overflow_.empty()) overflow_.assign(inline_, inline_ + kInlineFragments);
  overflow_.push_back(CFrag{data, length});
  ++count_;
}

void CSendFragRefs::AddListOverflow(const CSendFragRefs& other) {
  // Copy first: other may be this list, and its storage may move while this one grows.
  const int count = other.count_;
  for (int i = 0; i < count; ++i) {
    const CFrag piece = other[i];
    Add(piece.data, piece.length);
  }
}

void CSendFragRefs::Clear() {
  // Also switches readers back to inline_.
  overflow_.clear();
  count_ = 0;
}

void Message_AppendFragments(CMessage& message, const CSendFragRefs& fragments) {
  // Summed in 64 bits, so many large pieces cannot wrap before the limit check.
  int64_t total = 0;
  for (const CSendFragRefs::CFrag& piece : fragments) {
    if (piece.length < 0) ThrowInvalidArgumentException();
    total += piece.length;
  }
  const int oldLength = message.GetLength();
  if (total > static_cast<int64_t>(INT32_MAX) - oldLength) ThrowArrayOutOfBoundException();
  message.SetLength(oldLength + static_cast<int>(total));
  // Fetched after SetLength, which may move the buffer.
  uint8_t* out = message.GetData() + oldLength;
  for (const CSendFragRefs::CFrag& piece : fragments) {
    if (piece.length > 0) std::memcpy(out, piece.data, static_cast<size_t>(piece.length));
    out += piece.length;
  }
}

}  // namespace Net
