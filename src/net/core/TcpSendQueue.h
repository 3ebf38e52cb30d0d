#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "net/RmiContext.h"
#include "net/core/SendFragRefs.h"
#include "net/core/TcpPacketCtx.h"
#include "net/core/UniqueId.h"

namespace Net {

// Outgoing messages of one TCP socket, each a private copy of its framed bytes with the send
// options it came with. The send path normalizes the queue, gathers the waiting bytes into one
// scatter-gather send and, once the kernel has taken n bytes, pops exactly n bytes from the
// front. Between append and send two policies of the senders apply: a message with a non-zero
// unique id replaces a still-waiting one with the same id in that one's place, and unreliable
// messages below the urgent priorities that waited too long are dropped. A message the kernel
// has begun to take is always completed on the stream.
//
// Consecutive messages that can neither be replaced nor dropped share one item, up to a bound
// of bytes: the stream carries the same bytes, while the send path gathers, and the kernel
// walks, one buffer for many small messages instead of one each. An item holding part of a
// message never exists: sharing only appends whole messages to the newest item.
//
// Senders append under their socket's queue lock. Only the holder of the socket's I/O lock
// normalizes (under the queue lock too), gathers and pops; gathering and popping take no queue
// lock, as appends never touch the send order. Popped items wait on a list of the popping side
// until the next normalization hands them back for reuse in one step, so a pass takes the queue
// lock once however many messages it completes.
class CTcpSendQueue {
 public:
  // Pieces of one gathered send at most.
  static constexpr int kMaxGatherBuffers = 1023;
  // Bytes of messages that one item holds at most; a longer message has an item of its own.
  static constexpr int kShareBytes = 16384;

  // shareBytes 0: one item per message.
  explicit CTcpSendQueue(int shareBytes = kShareBytes) : m_shareBytes(shareBytes) {}
  CTcpSendQueue(const CTcpSendQueue&) = delete;
  CTcpSendQueue& operator=(const CTcpSendQueue&) = delete;
  ~CTcpSendQueue();

  // Appends a copy of the message's fragments. A negative fragment length, or a total beyond
  // int32, is an invalid argument.
  void PushBack_Copy(const CSendFragRefs& frags, const SendOpt& opt);
  // The same for a message whose frame header lies apart from its payload: the header's bytes,
  // then the payload's, as one message.
  void PushBack_Copy(const CSendFragRefs::CFrag& header, const CSendFragRefs& payload,
                     const SendOpt& opt);
  // The same without send options: never replaced, never cleaned up.
  void PushBack_Copy(const CSendFragRefs& frags);

  // Runs the clean-up pass when due (never on the first call, then at most once per
  // CNetConfig::NormalizePacketIntervalMs), then moves the appended messages into send order,
  // replacing waiting ones that carry the same unique id.
  void NormalizePacketQueue();

  // Calls add(data, length) for the unsent rest of the partly sent message, then for each
  // waiting item in send order, at most kMaxGatherBuffers times and no further once maxBytes
  // are gathered (the item that reaches them is the last; one buffer goes whatever the bound).
  // Removes nothing.
  template <typename AddBuffer>
  void Gather(AddBuffer&& add, int maxBytes = INT_MAX) const;

  // Removes count bytes the kernel accepted from the front. A negative count is an invalid
  // argument. Needs no queue lock.
  void PopFront(int count);

  // Bytes in send order (the partly sent message's rest included); 0: nothing to send.
  int GetReadyBytes() const { return m_readyBytes.load(std::memory_order_relaxed); }
  // Bytes appended since the last normalization.
  int GetNewBytes() const { return m_newBytes; }
  // Items in send order, not counting the partly sent one.
  int GetReadyCount() const { return static_cast<int>(m_readyList.size()); }

  // Frees spare items on the socket's long interval.
  void TrimFreeItems(int64_t nowMs) { m_freeItems.Trim(nowMs); }
  // Items kept for reuse, those popped since the last normalization included.
  int GetFreeItemCount() const { return m_freeItems.GetCount() + m_sentItems.GetCount(); }

 private:
  using ItemList = std::list<TcpPacketCtx*>;
  using UniqueIdIndex = std::unordered_map<UniqueID, ItemList::iterator>;

  // head (length 0: none) and then frags make the message.
  void Append(const CSendFragRefs::CFrag& head, const CSendFragRefs& frags, UniqueID uniqueID,
              MessageReliability reliability, MessagePriority priority);
  // Appends a message that may share to the newest waiting item, which may share too, when it
  // has room for total bytes; false otherwise.
  bool AppendToNewest(const CSendFragRefs::CFrag& head, const CSendFragRefs& frags, int total);
  void CleanUpOldPackets(int64_t nowMs);
  void IndexAdd(const UniqueID& id, ItemList::iterator node);
  void IndexRemove(const UniqueID& id);
  static int Length(const TcpPacketCtx* item) { return item->packet.GetCount(); }
  // Only the I/O lock's holder changes the count; a reader under the queue lock alone sees a
  // value of some moment.
  void AddReadyBytes(int delta) {
    m_readyBytes.store(m_readyBytes.load(std::memory_order_relaxed) + delta,
                       std::memory_order_relaxed);
  }

  // The appending side and the sending side each write their own fields on every message; they
  // live on separate cache lines so that the two threads do not take turns at one line.
  static constexpr size_t kCacheLine = 64;

  const int m_shareBytes;

  // Appending side (queue lock).
  alignas(kCacheLine) CTcpPacketFreeList m_freeItems;
  ItemList m_newList;
  ItemList m_freeNodes;  // list nodes kept for reuse
  int m_newBytes = 0;
  int m_newUniqueCount = 0;  // appended messages with a non-zero unique id
  bool m_newestMayShare = false;  // the newest item of m_newList may take further messages

  // Sending side (the I/O lock's holder).
  alignas(kCacheLine) ItemList m_readyList;
  // Popped since the last normalization.
  CTcpPacketFreeList m_sentItems;
  ItemList m_sentNodes;
  UniqueIdIndex m_uniqueIdIndex;
  std::vector<UniqueIdIndex::node_type> m_freeIndexNodes;  // map nodes kept for reuse
  TcpPacketCtx* m_curPacket = nullptr;
  int m_curPacketSentBytes = 0;
  std::atomic<int> m_readyBytes{0};
  int64_t m_nextCleanUpTime = 0;
};

template <typename AddBuffer>
void CTcpSendQueue::Gather(AddBuffer&& add, int maxBytes) const {
  if (GetReadyBytes() == 0) return;
  int buffers = 0;
  int64_t bytes = 0;
  if (m_curPacket != nullptr) {
    bytes = Length(m_curPacket) - m_curPacketSentBytes;
    add(m_curPacket->packet.GetData() + m_curPacketSentBytes, static_cast<int>(bytes));
    ++buffers;
  }
  for (auto it = m_readyList.begin(); it != m_readyList.end() && buffers < kMaxGatherBuffers;
       ++it, ++buffers) {
    if (buffers > 0 && bytes >= maxBytes) break;
    add((*it)->packet.GetData(), Length(*it));
    bytes += Length(*it);
  }
}

}  // namespace Net
