/*
 * Keeps one entry per source: refusals within the interval add to its count, which the next
 * admission reports and clears.
 */
#include "net/transport/udp/UdpWarningLimiter.h"

namespace Net {

bool CUdpWarningLimiter::Admit(const AddrPort& source, int64_t nowMs, int64_t& heldBack) {
  heldBack = 0;
  auto it = m_entries.find(source);
  if (it == m_entries.end()) {
    if (m_entries.size() >= kMaxSources) {
      // Entries with an unreported count stay even when old, so a full table may free nothing.
      std::erase_if(m_entries, [&](const auto& entry) {
        return nowMs - entry.second.lastAdmittedMs >= kIntervalMs && entry.second.heldBack == 0;
      });
      if (m_entries.size() >= kMaxSources) return false;
    }
    m_entries.emplace(source, Entry{nowMs, 0});
    return true;
  }
  Entry& entry = it->second;
  if (nowMs - entry.lastAdmittedMs < kIntervalMs) {
    ++entry.heldBack;
    return false;
  }
  heldBack = entry.heldBack;
  entry = Entry{nowMs, 0};
  return true;
}

}  // namespace Net
