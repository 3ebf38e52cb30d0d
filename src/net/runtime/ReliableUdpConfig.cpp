#include "net/runtime/ReliableUdpConfig.h"

#include <algorithm>

#include "net/runtime/NetConfig.h"

namespace Net {
namespace {

// Bytes of the compact scalar of a non-negative value: 7 value bits in every byte but the last,
// which holds 6.
int32_t CompactLength(int64_t value) {
  int32_t bytes = 1;
  for (int64_t limit = 64; value >= limit; limit <<= 7) ++bytes;
  return bytes;
}

// Datagram payload bytes of a data frame with an acknowledgement and n stream bytes.
int64_t FramedLength(int64_t n) {
  const int64_t message = ReliableUdpConfig::kDataFrameFixedHeaderLength + CompactLength(n) + n;
  return ReliableUdpConfig::kStreamSplitterLength + CompactLength(message) + message;
}

}  // namespace

int32_t ReliableUdpConfig::GetFrameLength() {
  const int64_t mtu = CNetConfig::MtuLength;
  int64_t n = mtu - FramedLength(0);
  while (n > 1 && FramedLength(n) > mtu) --n;
  return static_cast<int32_t>(std::max<int64_t>(n, 1));
}

int32_t ReliableUdpConfig::GetMaxAckCountInOneFrame() {
  return std::max((GetFrameLength() - 10) / 5, 10);
}

int32_t ReliableUdpConfig::GetMaxSendSpeedInFrameCount() { return 10485760 / GetFrameLength(); }

}  // namespace Net
