#include "net/runtime/ReliableUdpConfig.h"

#include <algorithm>
#include <atomic>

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
  // Asked for every frame: the search runs again only when the MTU has changed, the last answer
  // being kept beside its MTU (MTU << 32 | answer, never 0 as the answer is at least 1).
  static std::atomic<uint64_t> last{0};
  const int32_t mtu = CNetConfig::MtuLength;
  const uint64_t known = last.load(std::memory_order_relaxed);
  if (known != 0 && static_cast<int32_t>(known >> 32) == mtu) {
    return static_cast<int32_t>(known & 0xFFFFFFFFu);
  }
  int64_t n = mtu - FramedLength(0);
  while (n > 1 && FramedLength(n) > mtu) --n;
  const int32_t length = static_cast<int32_t>(std::max<int64_t>(n, 1));
  last.store(static_cast<uint64_t>(static_cast<uint32_t>(mtu)) << 32 | static_cast<uint32_t>(length),
             std::memory_order_relaxed);
  return length;
}

int32_t ReliableUdpConfig::GetMaxAckCountInOneFrame() {
  return std::max((GetFrameLength() - 10) / 5, 10);
}

int32_t ReliableUdpConfig::GetMaxSendSpeedInFrameCount() { return 10485760 / GetFrameLength(); }

}  // namespace Net
