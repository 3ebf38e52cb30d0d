#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "net/runtime/AddrPort.h"

namespace Net {

// Lets at most one warning per source address and second through, so that a flood of bad
// datagrams cannot grow the user's queue, and counts the ones it held back. It tracks a bounded
// number of addresses; warnings about more are held back uncounted.
class CUdpWarningLimiter {
 public:
  static constexpr int64_t kIntervalMs = 1000;
  static constexpr size_t kMaxSources = 256;

  // True when a warning about source may go at now; heldBack is then the number held back
  // since the last one that went.
  bool Admit(const AddrPort& source, int64_t nowMs, int64_t& heldBack);

 private:
  struct Entry {
    int64_t lastAdmittedMs;
    int64_t heldBack;
  };
  std::unordered_map<AddrPort, Entry> m_entries;
};

}  // namespace Net
