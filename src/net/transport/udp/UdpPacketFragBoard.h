#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/RmiContext.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/AddrPort.h"
#include "net/HostId.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/FragmentedBuffer.h"
#include "net/transport/udp/UdpDatagram.h"

namespace Net {

class CUdpPacketFragBoard;
struct UdpPacketCtx;

// The one datagram being sent: a scatter-gather list of its header and of byte ranges inside
// the board's queued messages. It holds those messages until ResetForReuse, which must run
// before the board goes (the destructor runs it). A fragment that does not end its unit is
// copied here, so that removing its destination while it waits for the kernel frees nothing
// it points into.
class CUdpPacketFragBoardOutput {
 public:
  CUdpPacketFragBoardOutput() = default;
  ~CUdpPacketFragBoardOutput() { ResetForReuse(); }
  CUdpPacketFragBoardOutput(const CUdpPacketFragBoardOutput&) = delete;
  CUdpPacketFragBoardOutput& operator=(const CUdpPacketFragBoardOutput&) = delete;

  // Gives the messages back to the board and empties the datagram.
  void ResetForReuse();
  bool IsEmpty() const { return sendBuffer.GetFragmentCount() == 0; }

  CFragmentedBuffer sendBuffer;
  AddrPort destAddr = AddrPort::Unassigned;
  int32_t ttl = -1;  // IP time-to-live of this datagram; below 0 the socket's own

 private:
  friend class CUdpPacketFragBoard;

  uint8_t m_header[kUdpFragHeaderMaxLength] = {};
  std::vector<uint8_t> m_fragmentCopy;
  CUdpPacketFragBoard* m_board = nullptr;
  std::vector<UdpPacketCtx*> m_sentPackets;  // whose last bytes are in this datagram
};

// The send side of a UDP socket: one queue per destination address with six priorities, each
// with a list for messages that may be coalesced and fragmented and one for messages that leave
// whole. A waiting message with the same destination host and non-zero unique id as a new one
// of the same priority and kind is replaced in its place. Each pop fills the output with exactly
// one datagram in the format of UdpDatagram.h, taking destinations round robin.
//
// Non-urgent traffic (priorities 2-5) toward a destination waits coalesceIntervalMs after its
// queue ran empty and while its send brake is on, and is discarded after
// CNetConfig::CleanUpOldPacketIntervalMs; priorities 0 and 1 never wait and never expire.
// Packet numbers start at 1 per destination and wrap modulo 2^32.
//
// Not thread-safe: a socket calls it under its queue lock. It needs no socket: tests, benchmarks
// and the reliable-UDP simulation use it in memory.
class CUdpPacketFragBoard {
 public:
  explicit CUdpPacketFragBoard(bool enableSendBrake = CNetConfig::EnableSendBrake);
  ~CUdpPacketFragBoard();
  CUdpPacketFragBoard(const CUdpPacketFragBoard&) = delete;
  CUdpPacketFragBoard& operator=(const CUdpPacketFragBoard&) = delete;

  // Sizes the destination map for a client, which talks to few addresses.
  void InitHashTableForClient();

  // Queues a copy of the framed message for dest. filterTag is the tag of a new destination
  // queue (UdpFilterTag). False, queuing nothing, for a destination that is not a unicast
  // endpoint or an empty message; a priority outside 0..5 throws the invalid-argument
  // exception.
  bool AddNewPacket(HostID hostID, uint8_t filterTag, const AddrPort& dest,
                    const CSendFragRefs& frags, int64_t nowMs, const SendOpt& opt);

  // Fills output (which must be empty) with the next datagram of the first destination that
  // is due; force lifts the coalesce delay (not the brake). False when none is due.
  bool PopAnySendQueueFilledOneWithCoalesce(CUdpPacketFragBoardOutput& output, int64_t nowMs,
                                            bool force);
  // Bytes the kernel accepted for the last popped datagram, for its destination's brake.
  void AccumulateSendBrake(int32_t bytes);

  // Short-interval tick: every queue that holds messages is taken into the round again.
  void DoForShortInterval(int64_t nowMs);
  // Long-interval tick: trims spare items, ticks the brakes, drops queues idle for
  // CNetConfig::RemoveTooOldUdpSendPacketQueueTimeoutMs.
  void DoForLongInterval(int64_t nowMs);

  // Per destination; nothing when it has no queue.
  void SetCoalesceInterval(const AddrPort& dest, int32_t ms);
  void SetReceiveSpeedAtReceiverSide(const AddrPort& dest, int64_t speedBytesPerSecond,
                                     int32_t lossPercent, int64_t nowMs);
  void SetTcpUnstable(int64_t nowMs, bool unstable);
  void Remove(const AddrPort& dest);
  void Clear();

  // Queued bytes (a unit being fragmented counts its unsent rest) and messages.
  int64_t GetPacketQueueTotalLength() const;
  int64_t GetPacketQueueTotalLengthByAddr(const AddrPort& dest) const;
  int32_t GetTotalPacketCountOfAddr(const AddrPort& dest) const;
  int32_t GetDestinationCount() const;
  // The destination queue's coalesce interval (ms) and send-speed limit (bytes/s); -1 when dest
  // has no queue.
  int32_t GetCoalesceInterval(const AddrPort& dest) const;
  int64_t GetSendSpeedLimit(const AddrPort& dest) const;
  // No destination has anything queued.
  bool IsEmpty() const;
  // No destination queue at all, or dest's queue is empty; false when only others have one.
  bool IsSendBufferPacketEmpty(const AddrPort& dest) const;
  // When a pop without force would take dest's messages now: how long (clock ms) its queue had
  // been empty before them, a new queue since long before the clock's start; otherwise -1 (no
  // queue, nothing queued, the coalesce delay or the brake holds them).
  int64_t GetDueIdleMs(const AddrPort& dest, int64_t nowMs) const;
  // The queue first in the round holds a message of priority 0 or 1.
  bool HasRing0OrRing1Packet() const;
  // The earliest clock time (ms) at which a destination whose brake lets its messages go ends
  // its coalesce delay; 0 when a message of priority 0 or 1 waits, INT64_MAX when no such
  // destination holds messages.
  int64_t GetUnbrakedDueTimeMs() const;

  // Gives an item back; a wrong guard or an item already free throws the invalid-argument
  // exception.
  void DropPacket_(UdpPacketCtx* item);

 private:
  struct State;  // the queues, the round and the spare items
  std::unique_ptr<State> m_state;
};

}  // namespace Net
