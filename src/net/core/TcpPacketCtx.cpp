/*
 * Recycles queue items together with their byte storage, so that a steady flow of messages needs
 * no allocation. Release empties an item and puts it at the head of a linked list; Take hands out
 * that head, the item released last, and allocates only when the list is empty. Both record how
 * far the count moved, and Trim takes its allowance of spares from that swing.
 */
#include "net/core/TcpPacketCtx.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstring>
#include <new>
#include <utility>

#include "net/runtime/Exception.h"

namespace Net {

namespace {

// x86-64 processors tell by CPUID whether they know the write prefetch; a read prefetch, which
// every one knows, would fetch the line without its ownership.
bool KnowsWritePrefetch() {
#if defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PRFCHW) != 0;
#else
  return true;
#endif
}

// On x86-64 this is asked once, as CPUID is slow; until the initialiser has run it reads false and
// prefetching is merely skipped.
const bool kWritePrefetch = KnowsWritePrefetch();

void PrefetchForWriting(const uint8_t* at) {
#if defined(__x86_64__)
  if (kWritePrefetch) asm volatile("prefetchw %0" : : "m"(*at));
#else
  __builtin_prefetch(at, 1, 3);
#endif
}

}  // namespace

// Starts one line beyond the end of the content and stops at the capacity: with 100 bytes in a
// 256-byte buffer it asks for offsets 164 and 228, and 292 ends the loop.
void CTcpItemBytes::PrefetchNext() const {
  constexpr int kLine = 64;
  constexpr int kLinesAhead = 3;
  for (int ahead = kLine; ahead <= kLinesAhead * kLine; ahead += kLine) {
    if (count_ + ahead >= capacity_) break;
    PrefetchForWriting(storage_.get() + count_ + ahead);
  }
}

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
  // Checked before anything changes: releasing a resting item again would tie the list into a
  // cycle, and Take would hand the item out twice.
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
  // The other chain goes in front, at the same cost for any length. m_lowestCount stays, because
  // the count only grows here.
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
    // With a highest count of 500 and a lowest of 200, the first 300 items stay whatever their
    // size. After them an item stays only while fewer than 1024 are kept and its capacity still
    // fits the byte limit; a smaller item behind a rejected one may still fit.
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
