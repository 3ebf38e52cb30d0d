#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "net/core/RmiContext.h"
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
// Not thread-safe: its socket's queue lock guards every call. The send path may read the
// gathered bytes without the lock because only the holder of the socket's I/O lock normalizes,
// gathers and pops; senders only append.
class CTcpSendQueue {
 public:
  // Pieces of one gathered send at most.
  static constexpr int kMaxGatherBuffers = 1023;

  CTcpSendQueue() = default;
  CTcpSendQueue(const CTcpSendQueue&) = delete;
  CTcpSendQueue& operator=(const CTcpSendQueue&) = delete;
  ~CTcpSendQueue();

  // Appends a copy of the message's fragments. A negative fragment length, or a total beyond
  // int32, is an invalid argument.
  void PushBack_Copy(const CSendFragRefs& frags, const SendOpt& opt);
  // The same without send options: never replaced, never cleaned up.
  void PushBack_Copy(const CSendFragRefs& frags);

  // Runs the clean-up pass when due (never on the first call, then at most once per
  // CNetConfig::NormalizePacketIntervalMs), then moves the appended messages into send order,
  // replacing waiting ones that carry the same unique id.
  void NormalizePacketQueue();

  // Calls add(data, length) for the unsent rest of the partly sent message, then for each
  // waiting message in send order, at most kMaxGatherBuffers times. Removes nothing.
  template <typename AddBuffer>
  void Gather(AddBuffer&& add) const;

  // Removes count bytes the kernel accepted from the front. A negative count is an invalid
  // argument.
  void PopFront(int count);

  // Bytes in send order (the partly sent message's rest included); 0: nothing to send.
  int GetReadyBytes() const { return m_readyBytes; }
  // Bytes appended since the last normalization.
  int GetNewBytes() const { return m_newBytes; }
  // Messages in send order, not counting the partly sent one.
  int GetReadyCount() const { return static_cast<int>(m_readyList.size()); }

  // Frees spare items on the socket's long interval.
  void TrimFreeItems(int64_t nowMs) { m_freeItems.Trim(nowMs); }
  int GetFreeItemCount() const { return m_freeItems.GetCount(); }

 private:
  using ItemList = std::list<TcpPacketCtx*>;
  using UniqueIdIndex = std::unordered_map<UniqueID, ItemList::iterator>;

  void Append(const CSendFragRefs& frags, UniqueID uniqueID, MessageReliability reliability,
              MessagePriority priority);
  void CleanUpOldPackets(int64_t nowMs);
  void IndexAdd(const UniqueID& id, ItemList::iterator node);
  void IndexRemove(const UniqueID& id);
  static int Length(const TcpPacketCtx* item) { return item->packet.GetCount(); }

  CTcpPacketFreeList m_freeItems;
  ItemList m_readyList;
  ItemList m_newList;
  ItemList m_freeNodes;  // list nodes kept for reuse
  UniqueIdIndex m_uniqueIdIndex;
  std::vector<UniqueIdIndex::node_type> m_freeIndexNodes;  // map nodes kept for reuse
  TcpPacketCtx* m_curPacket = nullptr;
  int m_curPacketSentBytes = 0;
  int m_readyBytes = 0;
  int m_newBytes = 0;
  int m_newUniqueCount = 0;  // appended messages with a non-zero unique id
  int64_t m_nextCleanUpTime = 0;
};

template <typename AddBuffer>
void CTcpSendQueue::Gather(AddBuffer&& add) const {
  if (m_readyBytes == 0) return;
  int buffers = 0;
  if (m_curPacket != nullptr) {
    add(m_curPacket->packet.GetData() + m_curPacketSentBytes,
        Length(m_curPacket) - m_curPacketSentBytes);
    ++buffers;
  }
  for (auto it = m_readyList.begin(); it != m_readyList.end() && buffers < kMaxGatherBuffers;
       ++it, ++buffers) {
    add((*it)->packet.GetData(), Length(*it));
  }
}

}  // namespace Net
