#pragma once

#include <cstdint>
#include <string>

namespace Net {

// Base of the client's statistics record: the traffic counters, which the owner fills.
class CNetCoreStats {
 public:
  virtual ~CNetCoreStats() = default;
  virtual std::string ToString() const = 0;

  int64_t totalTcpReceiveCount = 0;
  int64_t totalTcpReceiveBytes = 0;
  int64_t totalTcpSendCount = 0;
  int64_t totalTcpSendBytes = 0;
  int64_t totalUdpReceiveCount = 0;
  int64_t totalUdpReceiveBytes = 0;
  int64_t totalUdpSendCount = 0;
  int64_t totalUdpSendBytes = 0;
};

}  // namespace Net
