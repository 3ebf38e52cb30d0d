#pragma once

#include <cstdint>

#include "devserver/DatagramPath.h"
#include "net/runtime/AddrPort.h"
#include "net/HostId.h"
#include "net/transport/udp/UdpPacketDefragBoard.h"
#include "net/transport/udp/UdpPacketFragBoard.h"

namespace devserver {

// The engine's own UDP boards in memory: messages are framed as a UDP socket frames them, queued
// on a fragment board (coalescing, fragmentation, priorities, coalesce delay) and popped as
// datagrams; received datagrams go through a reassembly board and the stream framing. The two
// ends name each other by HostID (for the filter tag) and address.
class UdpBoardDatagramPath : public IDatagramPath {
 public:
  struct Endpoints {
    Net::HostID localHostID = Net::HostID_None;
    Net::HostID remoteHostID = Net::HostID_None;
    Net::AddrPort localAddr;
    Net::AddrPort remoteAddr;
  };

  explicit UdpBoardDatagramPath(const Endpoints& endpoints);

  void Enqueue(const Net::CSendFragRefs& message, const Net::SendOpt& options,
               int64_t nowMs) override;
  void Pump(int64_t nowMs, const Emit& emit) override;
  void Receive(const uint8_t* datagram, int length, int64_t nowMs,
               Net::CReceivedMessageList& out) override;

  // Datagrams sent that carried a fragment of a unit rather than a whole one.
  int64_t FragmentDatagramCount() const { return fragmentDatagrams_; }
  // Datagrams the reassembly refused, and packets whose frames did not parse.
  int64_t RefusedCount() const { return refused_; }

 private:
  void Tick(int64_t nowMs);

  Endpoints endpoints_;
  Net::CUdpPacketFragBoard fragBoard_;
  Net::CUdpPacketDefragBoard defragBoard_;
  Net::CUdpPacketFragBoardOutput output_;
  Net::CAssembledPacket assembled_;
  int64_t nextLongIntervalMs_ = 0;
  int64_t fragmentDatagrams_ = 0;
  int64_t refused_ = 0;
};

}  // namespace devserver
