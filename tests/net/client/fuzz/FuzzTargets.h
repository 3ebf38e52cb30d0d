#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes and must never crash.
namespace Net {
class CNetClientImpl;
}

namespace fuzz_targets {

// The fuzz fixture's member join of peer 9; true when the peer exists afterwards.
bool JoinFuzzPeer(Net::CNetClientImpl& client, uint32_t firstFrameNumber);


// First byte: bit 0 the client has joined (as HostID 5), bits 1-2 the sender (0 the server
// through the received-message entry of its TCP socket, 1 the server, 2 the client itself,
// 3 a peer, HostID 9), bit 3 relayed; the rest is one received engine message. The queued user
// work runs afterwards.
void FuzzDispatch(const uint8_t* data, size_t size);

// A joined client (HostID 5) with peer 9 in group 100. First byte: bit 0 the sender is the peer
// (else the server), bit 1 relayed, bit 2 the peer has reliable UDP, bit 3 its path is direct
// from 127.0.0.1:40000, bit 4 a hole-punch trial runs, bit 5 in its peer phase; the rest is one
// received engine message from 127.0.0.1:40000 (peer relays 30-32, hole punches 23, 37, 38,
// pings 39, 40, 55, 56, reliable frames 25).
void FuzzPeerMessages(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
