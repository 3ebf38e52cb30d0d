#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Net {

// The process's local IP addresses as texts, refreshed at most once a second by the heartbeat
// of a client with connection recovery on, and read by every client of the process. Its own
// lock, taken alone. The source (the system's interface list by default) is replaceable for
// tests.
class CLocalAddressCache {
 public:
  using Source = std::function<std::vector<std::string>()>;
  static constexpr int64_t kRefreshIntervalMs = 1000;

  // Lists the addresses again when the refresh is due.
  static void Refresh(int64_t nowMs);
  static std::vector<std::string> Snapshot();
  // Any cached address that is neither unspecified nor loopback.
  static bool IsNetworkAddressAvailable();
  // An empty source restores the system's; the next refresh comes at once.
  static void SetSource(Source source);
};

}  // namespace Net
