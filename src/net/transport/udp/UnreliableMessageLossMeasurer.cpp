/*
 * Estimates loss by comparing how many distinct ids the table holds with the span they cover.
 * AddPacketID feeds the count and UpdateUnreliableMessagingLossRatioVars the span, so both must
 * see an id. AddPacketID may start a new window, so it has to run first, or the span would lose
 * that id.
 */
#include "net/transport/udp/UnreliableMessageLossMeasurer.h"

#include <algorithm>

namespace Net {

namespace {

constexpr size_t kFirstSlotCount = 64;

}  // namespace

bool CUnreliableMessageLossMeasurer::AddPacketID(int32_t id) {
  // A repeat in a full window is refused without a reset, since it needs no slot.
  if (m_count >= kMaxPacketIDsPerWindow && !Contains(id)) {
    ResetUnreliableMessagingLossRatioVars();
  }
  return Insert(id);
}

size_t CUnreliableMessageLossMeasurer::SlotOf(int32_t id) const {
  // Fibonacci hashing: consecutive numbers, the usual input, spread over the table.
  const uint32_t mixed = static_cast<uint32_t>(id) * 2654435769u;
  return static_cast<size_t>(mixed) & (m_slots.size() - 1);
}

bool CUnreliableMessageLossMeasurer::Contains(int32_t id) const {
  if (m_slots.empty()) return false;
  // Ends because Insert leaves at least half the slots free; ids are never removed singly, so the
  // first free slot proves absence.
  for (size_t i = SlotOf(id);; i = (i + 1) & (m_slots.size() - 1)) {
    const Slot& slot = m_slots[i];
    if (slot.stamp != m_stamp) return false;
    if (slot.id == id) return true;
  }
}

bool CUnreliableMessageLossMeasurer::Insert(int32_t id) {
  if (m_slots.empty()) Grow();
  for (size_t i = SlotOf(id);; i = (i + 1) & (m_slots.size() - 1)) {
    Slot& slot = m_slots[i];
    if (slot.stamp != m_stamp) {
      // With 64 slots the 33rd id gives 66 and doubles the table; the slot found is then stale, so
      // the search restarts.
      if ((m_count + 1) * 2 > m_slots.size()) {
        Grow();
        return Insert(id);
      }
      slot = {id, m_stamp};
      ++m_count;
      return true;
    }
    if (slot.id == id) return false;
  }
}

void CUnreliableMessageLossMeasurer::Grow() {
  std::vector<Slot> old;
  old.swap(m_slots);
  m_slots.assign(old.empty() ? kFirstSlotCount : old.size() * 2, Slot{});
  const uint32_t oldStamp = m_stamp;
  // The new slots carry stamp 0, so restarting at 1 leaves them free.
  m_stamp = 1;
  m_count = 0;
  for (const Slot& slot : old) {
    if (slot.stamp == oldStamp) Insert(slot.id);
  }
}

void CUnreliableMessageLossMeasurer::UpdateUnreliableMessagingLossRatioVars(int32_t id) {
  if (!m_valid) {
    m_baseID = id;
    m_minOffset = m_maxOffset = 0;
    m_valid = true;
    return;
  }
  // Distance modulo 2^32, read as signed: numbers on both sides of the int32 wrap stay close.
  const int64_t offset =
      static_cast<int32_t>(static_cast<uint32_t>(id) - static_cast<uint32_t>(m_baseID));
  m_minOffset = std::min(m_minOffset, offset);
  m_maxOffset = std::max(m_maxOffset, offset);
}

void CUnreliableMessageLossMeasurer::ResetUnreliableMessagingLossRatioVars() {
  if (++m_stamp == 0) {  // after 2^32 windows: no slot may keep a stamp that comes round again
    for (Slot& slot : m_slots) slot.stamp = 0;
    m_stamp = 1;
  }
  m_count = 0;
  m_minOffset = m_maxOffset = 0;
  m_valid = false;
}

int32_t CUnreliableMessageLossMeasurer::GetUnreliableMessagingLossRatioPercent() const {
  if (!m_valid) return 0;
  const int64_t span = m_maxOffset - m_minOffset + 1;
  if (span < 10) return 0;
  // 18 ids over a span of 20 give 100 - 90 = 10; the clamp yields 0 when the count exceeds the
  // span.
  const int64_t percent = 100 - static_cast<int64_t>(m_count) * 100 / span;
  return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100));
}

}  // namespace Net
