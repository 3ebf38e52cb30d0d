#include "net/core/TcpPacketCtx.h"

#include <new>

#include "net/runtime/Exception.h"

namespace Net {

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
  m_head = item;
  ++m_count;
  if (m_count > m_highestCount) m_highestCount = m_count;
}

void CTcpPacketFreeList::Trim(int64_t nowMs) {
  if (m_head == nullptr || nowMs - m_lastTrimTimeMs <= kTrimIntervalMs) return;
  m_lastTrimTimeMs = nowMs;
  const int spare = m_count - (m_highestCount - m_lowestCount);
  if (m_highestCount >= m_lowestCount) {
    for (int i = 0; i < spare && m_head != nullptr; ++i) {
      TcpPacketCtx* next = m_head->freeLink;
      delete m_head;
      m_head = next;
      --m_count;
    }
  }
  m_lowestCount = m_count;
  m_highestCount = m_count;
}

}  // namespace Net
