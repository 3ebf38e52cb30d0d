#include "net/core/TcpPacketCtx.h"

#include <cstring>
#include <new>
#include <utility>

#include "net/runtime/Exception.h"

namespace Net {

void CTcpItemBytes::SetMinCapacity(int capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
  if (!larger) ThrowBadAllocException();
  if (count_ > 0) std::memcpy(larger.get(), storage_.get(), static_cast<size_t>(count_));
  storage_ = std::move(larger);
  capacity_ = capacity;
}

CTcpPacketFreeList::~CTcpPacketFreeList() {
  while (m_head != nullptr) {
    TcpPacketCtx* next = m_head->freeLink;
    delete m_head;
    m_head = next;
  }
}

TcpPacketCtx* CTcpPacketFreeList::Take() {
  if (m_head == nullptr) {
    TcpPacketCtx* item = new (std::nothrow) TcpPacketCtx;
    if (item == nullptr) ThrowBadAllocException();
    return item;
  }
  TcpPacketCtx* item = m_head;
  m_head = item->freeLink;
  if (m_head == nullptr) m_tail = nullptr;
  item->freeLink = nullptr;
  item->isFree = false;
  --m_count;
  if (m_count < m_lowestCount) m_lowestCount = m_count;
  return item;
}

void CTcpPacketFreeList::Release(TcpPacketCtx* item) {
  if (item == nullptr || item->guard != PooledItemGuard || item->isFree) {
    ThrowInvalidArgumentException();
  }
  item->packet.Clear();
  item->uniqueID = UniqueID{};
  item->enqueueTime = 0;
  item->reliability = MessageReliability::EngineRaw;
  item->priority = MessagePriority::RawItem;
  item->isFree = true;
  item->freeLink = m_head;
  if (m_head == nullptr) m_tail = item;
  m_head = item;
  ++m_count;
  if (m_count > m_highestCount) m_highestCount = m_count;
}

void CTcpPacketFreeList::TakeAll(CTcpPacketFreeList& other) {
  if (other.m_head == nullptr) return;
  other.m_tail->freeLink = m_head;
  if (m_head == nullptr) m_tail = other.m_tail;
  m_head = other.m_head;
  m_count += other.m_count;
  if (m_count > m_highestCount) m_highestCount = m_count;
  other.m_head = other.m_tail = nullptr;
  other.m_count = other.m_lowestCount = other.m_highestCount = 0;
}

void CTcpPacketFreeList::Trim(int64_t nowMs) {
  if (m_head == nullptr || nowMs - m_lastTrimTimeMs <= kTrimIntervalMs) return;
  m_lastTrimTimeMs = nowMs;
  const int swing = m_highestCount - m_lowestCount;
  TcpPacketCtx* item = m_head;
  m_head = m_tail = nullptr;
  m_count = 0;
  int64_t keptBytes = 0;
  while (item != nullptr) {
    TcpPacketCtx* next = item->freeLink;
    const int capacity = item->packet.GetCapacity();
    if (m_count < swing || (m_count < kKeptItems && keptBytes + capacity <= kKeptBytes)) {
      item->freeLink = nullptr;
      if (m_tail == nullptr) {
        m_head = item;
      } else {
        m_tail->freeLink = item;
      }
      m_tail = item;
      ++m_count;
      keptBytes += capacity;
    } else {
      delete item;
    }
    item = next;
  }
  m_lowestCount = m_count;
  m_highestCount = m_count;
}

}  // namespace Net
