#pragma once

#include <cstdint>
#include <vector>

#include "net/client/HandshakeWire.h"
#include "net/core/HostIdArray.h"
#include "net/Message.h"
#include "net/core/MessageType.h"
#include "net/HostId.h"

// The messages a client sends the server to relay to peers, and their deliveries. Engine
// messages, type byte first; "scalar" is the compact length of CompactScalar.h, everything else
// raw little-endian.
//
//  26 ReliableRelay1                      client → server, TCP
//       [scalar N] N × ([int32 frameNumber][int32 HostID]) [scalar L]
//       [L bytes: the message framed as on a TCP stream, 13 57 <compact length> <bytes>]
//  27 UnreliableRelay1                    client → server, UDP or TCP
//       [uint8 priority][scalar uniqueId][uint8 fraggingOnNeed][scalar N] N × [int32 HostID]
//       [scalar L][L bytes: the message]
//  28 UnreliableRelay1_CompressedDestList client → server, UDP or TCP
//       [uint8 priority][scalar uniqueId][uint8 fraggingOnNeed][scalar I] I × [int32 HostID]
//       [scalar G] G × ([int32 group][scalar E] E × [int32 excluded HostID]) [scalar L]
//       [L bytes: the message]
//  30 ReliableRelay2 and 32 LingerDataFrame2, server → client: ReliableUdpFrame.h
//  31 UnreliableRelay2                    server → client
//       [int32 sending HostID][scalar L][L bytes: the message]
namespace Net {

// One peer reached through the server, with the reliable frame number the message takes in
// that peer's stream (0 for unreliable relays).
struct RelayDest {
  HostID peer = HostID_None;
  int32_t frameNumber = 0;
};

// The group form of an unreliable relay's destinations: per group the members that got the
// message directly, and the peers named one by one. Flat lists, so that one kept from send to
// send allocates nothing once grown.
struct CompressedRelayDestList {
  struct Exclusion {
    HostID group = HostID_None;
    HostID peer = HostID_None;
  };
  HostIDArray groups;                 // ascending, each once
  std::vector<Exclusion> exclusions;  // in the order added
  HostIDArray individuals;

  void AddIndividual(HostID peer) { individuals.push_back(peer); }
  // Each group gets an entry; excluded (when not 0) joins each group's exclusions.
  void AddSubset(const HostIDArray& groupIds, HostID excluded);
  // The number of HostIDs the compressed form puts on the wire.
  int64_t GetAllHostIDCount() const;
  void Clear() {
    groups.clear();
    exclusions.clear();
    individuals.clear();
  }
};

// The fields before the payload; the payload follows them in the message's fragments.
void WriteReliableRelay1Header(CMessage& header, const std::vector<RelayDest>& destinations,
                               int64_t payloadLength);
void WriteUnreliableRelay1Header(CMessage& header, uint8_t priority, int64_t uniqueId,
                                 bool fraggingOnNeed, const std::vector<RelayDest>& destinations,
                                 int64_t payloadLength);
void WriteUnreliableRelay1CompressedHeader(CMessage& header, uint8_t priority, int64_t uniqueId,
                                           bool fraggingOnNeed,
                                           const CompressedRelayDestList& destinations,
                                           int64_t payloadLength);

}  // namespace Net
