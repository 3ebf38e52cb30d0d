#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "net/core/ReceivedMessage.h"
#include "net/RmiContext.h"
#include "net/core/SendFragRefs.h"

// How a simulated client turns its engine messages into datagrams and back. The seam where the
// engine's UDP boards (packet queue, fragmentation, reassembly) go under the link simulator in
// place of the plain stream framing below.
namespace devserver {

class IDatagramPath {
 public:
  using Emit = std::function<void(std::vector<uint8_t>&&)>;

  virtual ~IDatagramPath() = default;
  // Queues one engine message for the peer.
  virtual void Enqueue(const Net::CSendFragRefs& message, const Net::SendOpt& options,
                       int64_t nowMs) = 0;
  // Hands every datagram due by nowMs to emit.
  virtual void Pump(int64_t nowMs, const Emit& emit) = 0;
  // Appends to out the engine messages one received datagram completes.
  virtual void Receive(const uint8_t* datagram, int length, int64_t nowMs,
                       Net::CReceivedMessageList& out) = 0;
};

// One datagram per message, framed as on a stream (0x5713, compact length, message), sent at
// once.
class StreamFramedDatagramPath : public IDatagramPath {
 public:
  void Enqueue(const Net::CSendFragRefs& message, const Net::SendOpt& options,
               int64_t nowMs) override;
  void Pump(int64_t nowMs, const Emit& emit) override;
  void Receive(const uint8_t* datagram, int length, int64_t nowMs,
               Net::CReceivedMessageList& out) override;

 private:
  std::vector<std::vector<uint8_t>> queued_;
};

}  // namespace devserver
