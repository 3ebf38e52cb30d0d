#include "net/core/TcpSendQueue.h"

#include <algorithm>
#include <climits>

#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"

namespace Net {

namespace {

// Only unreliable messages below the urgent priorities are ever dropped for their age.
bool MayGoStale(MessageReliability reliability, MessagePriority priority) {
  return reliability == MessageReliability::Unreliable && priority != MessagePriority::Ring0 &&
         priority != MessagePriority::Ring1;
}

bool MayGoStale(const TcpPacketCtx& item) { return MayGoStale(item.reliability, item.priority); }

// Neither replaced by a later message nor dropped for its age: what the queue does to such an
// item it does to every message in it alike, so several may share one.
bool MayShare(const UniqueID& uniqueID, MessageReliability reliability, MessagePriority priority) {
  return uniqueID.value == 0 && !MayGoStale(reliability, priority);
}

constexpr CSendFragRefs::CFrag kNoHead{nullptr, 0};

void CopyFragments(const CSendFragRefs::CFrag& head, const CSendFragRefs& frags,
                   CTcpItemBytes& to) {
  to.AppendWithinCapacity(head.data, head.length);
  for (const CSendFragRefs::CFrag& piece : frags) to.AppendWithinCapacity(piece.data, piece.length);
}

}  // namespace

CTcpSendQueue::~CTcpSendQueue() {
  delete m_curPacket;
  for (TcpPacketCtx* item : m_newList) delete item;
  for (TcpPacketCtx* item : m_readyList) delete item;
}

void CTcpSendQueue::PushBack_Copy(const CSendFragRefs& frags, const SendOpt& opt) {
  PushBack_Copy(kNoHead, frags, opt);
}

void CTcpSendQueue::PushBack_Copy(const CSendFragRefs::CFrag& header,
                                  const CSendFragRefs& payload, const SendOpt& opt) {
  Append(header, payload, UniqueID{opt.uniqueId, opt.uniqueIdQualifier}, opt.reliability,
         opt.priority);
}

void CTcpSendQueue::PushBack_Copy(const CSendFragRefs& frags) {
  Append(kNoHead, frags, UniqueID{}, MessageReliability::EngineRaw, MessagePriority::RawItem);
}

void CTcpSendQueue::Append(const CSendFragRefs::CFrag& head, const CSendFragRefs& frags,
                           UniqueID uniqueID, MessageReliability reliability,
                           MessagePriority priority) {
  if (head.length < 0) ThrowInvalidArgumentException();
  int64_t total = head.length;
  for (const CSendFragRefs::CFrag& piece : frags) {
    if (piece.length < 0) ThrowInvalidArgumentException();
    total += piece.length;
  }
  if (total > INT32_MAX - static_cast<int64_t>(m_newBytes)) ThrowInvalidArgumentException();
  const int length = static_cast<int>(total);
  const bool mayShare = m_shareBytes != 0 && MayShare(uniqueID, reliability, priority);
  if (mayShare && m_newestMayShare && AppendToNewest(head, frags, length)) return;

  TcpPacketCtx* item = m_freeItems.Take();
  try {
    item->packet.SetMinCapacity(length);
    CopyFragments(head, frags, item->packet);
    item->packet.PrefetchNext();
    if (m_freeNodes.empty()) {
      m_newList.push_back(item);
    } else {
      m_newList.splice(m_newList.end(), m_freeNodes, m_freeNodes.begin());
      m_newList.back() = item;
    }
  } catch (...) {
    m_freeItems.Release(item);
    throw;
  }
  item->uniqueID = uniqueID;
  item->reliability = reliability;
  item->priority = priority;
  // The clock costs more than the rest of the append; only the clean-up reads the time.
  item->enqueueTime = MayGoStale(*item) ? GetPreciseCurrentTimeMs() : 0;
  m_newBytes += length;
  m_newestMayShare = mayShare;
  if (uniqueID.value != 0) ++m_newUniqueCount;
}

bool CTcpSendQueue::AppendToNewest(const CSendFragRefs::CFrag& head, const CSendFragRefs& frags,
                                   int total) {
  CTcpItemBytes& bytes = m_newList.back()->packet;
  const int length = bytes.GetCount();
  if (total > m_shareBytes - length) return false;
  // Room first, growing by doubling up to the bound: a failed allocation leaves the item as it
  // was, and a run of small messages does not copy the item each time.
  const int needed = length + total;
  if (bytes.GetCapacity() < needed) {
    bytes.SetMinCapacity(std::max(needed, std::min(2 * bytes.GetCapacity(), m_shareBytes)));
  }
  CopyFragments(head, frags, bytes);
  bytes.PrefetchNext();
  m_newBytes += total;
  return true;
}

void CTcpSendQueue::NormalizePacketQueue() {
  // Items in send order take no more messages: the send path gathers them unlocked.
  m_newestMayShare = false;
  m_freeItems.TakeAll(m_sentItems);
  m_freeNodes.splice(m_freeNodes.end(), m_sentNodes);
  const int64_t now = GetPreciseCurrentTimeMs();
  if (m_nextCleanUpTime == 0) {
    m_nextCleanUpTime = now;
  } else if (m_nextCleanUpTime < now) {
    CleanUpOldPackets(now);
    m_nextCleanUpTime = now + CNetConfig::NormalizePacketIntervalMs;
  }

  if (m_newUniqueCount == 0) {
    // Nothing to replace: the appended messages follow in one step, which keeps the senders'
    // wait for the queue lock short however many arrived.
    m_readyList.splice(m_readyList.end(), m_newList);
    AddReadyBytes(m_newBytes);
    m_newBytes = 0;
    return;
  }
  m_newUniqueCount = 0;
  while (!m_newList.empty()) {
    const ItemList::iterator node = m_newList.begin();
    TcpPacketCtx* item = *node;
    m_newBytes -= Length(item);
    const auto indexed =
        item->uniqueID.value != 0 ? m_uniqueIdIndex.find(item->uniqueID) : m_uniqueIdIndex.end();
    if (indexed != m_uniqueIdIndex.end()) {
      // The replacement takes the waiting message's place in the send order.
      TcpPacketCtx*& slot = *indexed->second;
      AddReadyBytes(Length(item) - Length(slot));
      m_freeItems.Release(slot);
      slot = item;
      m_freeNodes.splice(m_freeNodes.end(), m_newList, node);
      continue;
    }
    m_readyList.splice(m_readyList.end(), m_newList, node);
    AddReadyBytes(Length(item));
    if (item->uniqueID.value != 0) IndexAdd(item->uniqueID, node);
  }
}

void CTcpSendQueue::CleanUpOldPackets(int64_t nowMs) {
  for (auto it = m_readyList.begin(); it != m_readyList.end();) {
    TcpPacketCtx* item = *it;
    const bool stale =
        MayGoStale(*item) && nowMs - item->enqueueTime > CNetConfig::CleanUpOldPacketIntervalMs;
    if (!stale) {
      ++it;
      continue;
    }
    if (item->uniqueID.value != 0) IndexRemove(item->uniqueID);
    AddReadyBytes(-Length(item));
    const ItemList::iterator next = std::next(it);
    m_freeNodes.splice(m_freeNodes.end(), m_readyList, it);
    it = next;
    m_freeItems.Release(item);
  }
}

void CTcpSendQueue::PopFront(int count) {
  if (count < 0) ThrowInvalidArgumentException();
  if (count == 0) return;
  const int popped = count;
  if (m_curPacket != nullptr) {
    const int rest = Length(m_curPacket) - m_curPacketSentBytes;
    if (count < rest) {
      m_curPacketSentBytes += count;
      AddReadyBytes(-count);
      return;
    }
    count -= rest;
    m_sentItems.Release(m_curPacket);
    m_curPacket = nullptr;
    m_curPacketSentBytes = 0;
  }
  while (count > 0 && !m_readyList.empty()) {
    TcpPacketCtx* item = m_readyList.front();
    m_sentNodes.splice(m_sentNodes.end(), m_readyList, m_readyList.begin());
    if (item->uniqueID.value != 0) IndexRemove(item->uniqueID);
    if (count < Length(item)) {
      // Begun on the stream: from now on it can be neither replaced nor dropped.
      m_curPacket = item;
      m_curPacketSentBytes = count;
      count = 0;
      break;
    }
    count -= Length(item);
    m_sentItems.Release(item);
  }
  AddReadyBytes(-(popped - count));
}

void CTcpSendQueue::IndexAdd(const UniqueID& id, ItemList::iterator node) {
  if (m_freeIndexNodes.empty()) {
    m_uniqueIdIndex.emplace(id, node);
    return;
  }
  UniqueIdIndex::node_type entry = std::move(m_freeIndexNodes.back());
  m_freeIndexNodes.pop_back();
  entry.key() = id;
  entry.mapped() = node;
  m_uniqueIdIndex.insert(std::move(entry));
}

void CTcpSendQueue::IndexRemove(const UniqueID& id) {
  UniqueIdIndex::node_type entry = m_uniqueIdIndex.extract(id);
  if (!entry.empty()) m_freeIndexNodes.push_back(std::move(entry));
}

}  // namespace Net
