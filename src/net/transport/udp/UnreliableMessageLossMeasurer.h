#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Net {

// Per source: the packet numbers delivered in the current window (the receive board clears it
// every CNetConfig::RecentAssemblyingPacketIDsClearIntervalMs), which filter duplicates, and the
// share of numbers in the window's span that never arrived. Senders number packets modulo 2^32,
// so the span is taken relative to the window's first number: a window across the wrap of the
// int32 range measures the same as any other. The numbers live in an open-addressed table that
// keeps its slots when a window starts again: a steady flow of datagrams allocates nothing.
class CUnreliableMessageLossMeasurer {
 public:
  // A window holds at most this many numbers; one more starts a new window, which keeps a
  // flood of forged numbers from growing the set without bound.
  static constexpr size_t kMaxPacketIDsPerWindow = 4096;

  // False when id was delivered already in this window; otherwise records it.
  bool AddPacketID(int32_t id);
  // Widens the window's span to id.
  void UpdateUnreliableMessagingLossRatioVars(int32_t id);
  void ResetUnreliableMessagingLossRatioVars();
  // 0 .. 100; 0 while the span holds fewer than 10 numbers.
  int32_t GetUnreliableMessagingLossRatioPercent() const;

 private:
  // Inserts id unless present; false when it was. Grows the table to keep it at most half full.
  bool Insert(int32_t id);
  bool Contains(int32_t id) const;
  size_t SlotOf(int32_t id) const;
  void Grow();

  // A slot holds an id of this window when its stamp is the window's; other slots are free, so
  // a new window frees them all by moving the stamp on.
  struct Slot {
    int32_t id = 0;
    uint32_t stamp = 0;
  };
  std::vector<Slot> m_slots;  // a power of two in size, or empty
  uint32_t m_stamp = 1;
  size_t m_count = 0;  // ids of this window
  int32_t m_baseID = 0;  // first number of the window
  int64_t m_minOffset = 0;
  int64_t m_maxOffset = 0;
  bool m_valid = false;
};

}  // namespace Net
