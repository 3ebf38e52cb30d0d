#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "net/RmiContext.h"
#include "net/core/UniqueId.h"
#include "net/runtime/ObjectPool.h"

namespace Net {

// The framed bytes of a queue item in a plain buffer: appending a message is one copy of each
// of its pieces, with no zero-filling and no per-piece growth test. Clearing keeps the storage.
class CTcpItemBytes {
 public:
  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }
  const uint8_t* GetData() const { return storage_.get(); }

  // Room for at least capacity bytes, the content kept. ThrowBadAllocException when the room
  // cannot be had; the content stays as it was.
  void SetMinCapacity(int capacity);
  // Copies length bytes after the content; the caller has made room for them.
  void AppendWithinCapacity(const uint8_t* data, int length) {
    if (length <= 0) return;
    std::memcpy(storage_.get() + count_, data, static_cast<size_t>(length));
    count_ += length;
  }
  void Clear() { count_ = 0; }
  // Asks for the next lines of the storage for writing, without waiting for them. A reused
  // item's lines were last read by the kernel's copy on the networker's core, and every release
  // of the queue lock waits for this thread's stores to land: a store to a line that another
  // core holds would stall each small message for the line's transfer. Asked for ahead, the
  // transfers overlap with the messages before.
  void PrefetchNext() const;

 private:
  std::unique_ptr<uint8_t[]> storage_;
  int count_ = 0;
  int capacity_ = 0;
};

// One message waiting in a TCP send queue, already framed for the stream.
struct TcpPacketCtx {
  uint16_t guard = PooledItemGuard;  // checked when the item is released
  CTcpItemBytes packet;
  UniqueID uniqueID;
  int64_t enqueueTime = 0;
  MessageReliability reliability = MessageReliability::EngineRaw;
  MessagePriority priority = MessagePriority::RawItem;
  TcpPacketCtx* freeLink = nullptr;
  bool isFree = false;
};

// Released items of one queue, kept for reuse. The owning socket trims the list on its long
// interval, keeping as many spare items as the demand swung since the previous trim, and never
// fewer than a burst's worth (kKeptItems items holding at most kKeptBytes), so that a burst
// after a quiet while does not allocate again. Not thread-safe: its owner guards it.
class CTcpPacketFreeList {
 public:
  static constexpr int64_t kTrimIntervalMs = 10000;
  // The floor of a trim: one gathered send of small messages.
  static constexpr int kKeptItems = 1024;
  static constexpr int64_t kKeptBytes = 1 << 20;  // capacity of the kept items' arrays

  CTcpPacketFreeList() = default;
  CTcpPacketFreeList(const CTcpPacketFreeList&) = delete;
  CTcpPacketFreeList& operator=(const CTcpPacketFreeList&) = delete;
  ~CTcpPacketFreeList();

  // A resting item, or a new one (ThrowBadAllocException when none can be made).
  TcpPacketCtx* Take();
  // Empties the item (its array keeps its capacity) and keeps it. An item whose guard is wrong
  // or that rests here already is an invalid argument.
  void Release(TcpPacketCtx* item);
  // Moves every item resting in other here in one step.
  void TakeAll(CTcpPacketFreeList& other);
  // Once more than kTrimIntervalMs have passed since the last trim: frees the resting items
  // beyond both the swing of the count since then and the floor.
  void Trim(int64_t nowMs);

  int GetCount() const { return m_count; }

 private:
  TcpPacketCtx* m_head = nullptr;
  TcpPacketCtx* m_tail = nullptr;  // the last resting item, for TakeAll
  int m_count = 0;
  int m_lowestCount = 0;
  int m_highestCount = 0;
  int64_t m_lastTrimTimeMs = 0;
};

}  // namespace Net
