#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "net/Message.h"

namespace Net {

// Ordered list of byte ranges that live in messages owned by the caller, so that each send layer
// can put its header in front of a payload without copying it. The list owns only its pieces,
// never the bytes: every range must stay valid until the list's last reader is done.
// Lists of up to kInlineFragments pieces (every header-plus-payload case) allocate nothing.
class CSendFragRefs {
 public:
  struct CFrag {
    const uint8_t* data;
    int length;
  };

  static constexpr int kInlineFragments = 8;

  CSendFragRefs() = default;
  // One piece: the whole content of the message, whatever its read position.
  explicit CSendFragRefs(const CMessage& message);

  CSendFragRefs(const CSendFragRefs& other);
  CSendFragRefs& operator=(const CSendFragRefs& other);

  // Appends the whole content of the message; a message without a buffer throws.
  void Add(const CMessage& message);
  void Add(const uint8_t* data, int length) {
    // Inline for the header-plus-payload lists built on the path of every message.
    if (count_ < kInlineFragments) {
      inline_[count_++] = CFrag{data, length};
      return;
    }
    AddOverflow(data, length);
  }
  // Appends every piece of the other list, in order.
  void Add(const CSendFragRefs& other) {
    // Inline for the framing of every message: a header list taking its payload's pieces.
    if (count_ + other.count_ <= kInlineFragments) {
      // Both lists are inline then, and the pieces copied lie before those written, even when
      // other is this list.
      std::copy_n(other.inline_, other.count_, inline_ + count_);
      count_ += other.count_;
      return;
    }
    AddListOverflow(other);
  }
  void Clear();

  int GetFragmentCount() const { return count_; }
  int GetTotalLength() const {
    int64_t total = 0;
    for (const CFrag& piece : *this) total += piece.length;
    return static_cast<int>(total);
  }
  const CFrag& operator[](int index) const { return Pieces()[index]; }
  const CFrag* begin() const { return Pieces(); }
  const CFrag* end() const { return Pieces() + count_; }

 private:
  void AddOverflow(const uint8_t* data, int length);
  void AddListOverflow(const CSendFragRefs& other);
  const CFrag* Pieces() const { return overflow_.empty() ? inline_ : overflow_.data(); }

  CFrag inline_[kInlineFragments];
  std::vector<CFrag> overflow_;  // holds every piece once the list outgrows inline_
  int count_ = 0;
};

// Appends the bytes of every piece, in order, at the end of the message. The message is left
// as it was when a piece has a negative length or the message cannot take the bytes.
void Message_AppendFragments(CMessage& message, const CSendFragRefs& fragments);

// A message for a layer's small header: it holds a pooled internal buffer from the start.
class CSmallStackAllocMessage : public CMessage {
 public:
  CSmallStackAllocMessage() { UseInternalBuffer(); }
};

}  // namespace Net
