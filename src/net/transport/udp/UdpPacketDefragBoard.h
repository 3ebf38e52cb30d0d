#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/runtime/AddrPort.h"
#include "net/HostId.h"

namespace Net {

// Bounds of what forged or hostile datagrams can make the board hold. The defaults leave room
// for many 64 KiB messages in flight from the server and every peer.
struct UdpDefragLimits {
  int64_t sourceAssemblyBytes = 4 << 20;  // bytes under assembly from one source address
  int64_t totalAssemblyBytes = 32 << 20;  // bytes under assembly over all sources
  size_t maxSources = 256;                // source entries; a new one pushes out the oldest
};

// One received datagram and what the receiver knows about it.
struct UdpDatagramIn {
  const uint8_t* data = nullptr;
  int length = 0;
  AddrPort source = AddrPort::Unassigned;
  HostID sourceHostID = HostID_None;  // the HostID the socket associates with source, or 0
  HostID localHostID = HostID_None;   // the receiver's own (volatile) HostID, or 0
  int32_t messageMaxLength = 0;       // largest packet accepted, bytes
  int64_t nowMs = 0;
};

// A complete packet. data points into the board's storage here or, for a packet that came in
// one datagram, into that datagram: it is valid while the datagram's bytes are and until the
// next push with this object.
class CAssembledPacket {
 public:
  const uint8_t* data = nullptr;
  int length = 0;
  AddrPort source = AddrPort::Unassigned;

 private:
  friend class CUdpPacketDefragBoard;
  std::vector<uint8_t> m_storage;  // swapped with the assembly buffers, so reuse is free
};

enum UdpDefragResult : int32_t {
  UdpDefrag_Assembled = 0,  // a packet is complete, in out
  UdpDefrag_Nothing = 1,    // incomplete, a duplicate, filtered or dropped for a bound
  UdpDefrag_Refused = 2,    // malformed; errorText says why
};

// The receive side of a UDP socket: checks each datagram of the format of UdpDatagram.h in full
// before it allocates anything, drops datagrams whose filter tag names another sender or
// receiver, reassembles fragments per source address and packet number, delivers each packet
// number at most once per loss window, and keeps per source the receive speed and the loss of
// unreliable traffic. Packets under assembly expire after
// CNetConfig::AssembleFraggedPacketTimeoutMs, silent sources after three unreliable ping
// intervals; the bounds of UdpDefragLimits drop the oldest packets and sources first.
//
// Not thread-safe: a socket calls it under its queue lock. It needs no socket: tests, benchmarks
// and the reliable-UDP simulation use it in memory.
class CUdpPacketDefragBoard {
 public:
  explicit CUdpPacketDefragBoard(const UdpDefragLimits& limits = {});
  ~CUdpPacketDefragBoard();
  CUdpPacketDefragBoard(const CUdpPacketDefragBoard&) = delete;
  CUdpPacketDefragBoard& operator=(const CUdpPacketDefragBoard&) = delete;

  // A negative length throws the invalid-argument exception.
  UdpDefragResult PushFragmentAndPopAssembledPacket(const UdpDatagramIn& datagram,
                                                    CAssembledPacket& out, std::string& errorText);

  // Long-interval tick: clears the loss windows every
  // CNetConfig::RecentAssemblyingPacketIDsClearIntervalMs, ticks the speeds and prunes.
  void DoForLongInterval(int64_t nowMs);
  // Drops expired packets and forgets silent sources with nothing under assembly.
  void PruneTooOldDefragBoard(int64_t nowMs);
  void Remove(const AddrPort& source);
  void Clear();

  // 0 for an unknown source.
  int64_t GetRecentReceiveSpeed(const AddrPort& source) const;  // bytes/ms
  int32_t GetUnreliableMessagingLossRatioPercent(const AddrPort& source) const;

  // What the bounds limit.
  int64_t GetAssemblingBytes() const;
  size_t GetSourceCount() const;
  size_t GetAssemblingPacketCount() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace Net
