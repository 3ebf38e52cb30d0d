#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes and must never crash.
namespace fuzz_targets {

// First byte: bit 0 the client has joined (as HostID 5), bits 1-2 the sender (0 the server
// through the received-message entry of its TCP socket, 1 the server, 2 the client itself,
// 3 a peer, HostID 9), bit 3 relayed; the rest is one received engine message. The queued user
// work runs afterwards.
void FuzzDispatch(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
