#pragma once

#include <cstdint>

#include "net/RmiContext.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/ErrorInfo.h"
#include "net/HostId.h"

namespace Net {

struct ReliableUdpFrame;

// What the reliable UDP of one remote peer needs of that peer: the peer object implements it,
// tests implement it over a simulated link. Called under the caller's lock, never concurrently.
class IReliableUdpOwner {
 public:
  virtual ~IReliableUdpOwner() = default;

  virtual HostID GetHostID() const = 0;
  // Whether traffic to the peer currently goes through the server.
  virtual bool IsRelayedP2P() const = 0;
  // The peer's recent ping in ms; 0 while none is measured.
  virtual int32_t GetRecentPingMs() const = 0;
  // Least time in ms between two moves of send-stream bytes into frames.
  virtual int64_t GetStreamToSenderWindowIntervalMs() const = 0;
  // Largest message payload the client accepts, in bytes.
  virtual int32_t GetMessageMaxLength() const = 0;
  // The engine clock, ms.
  virtual int64_t GetPreciseCurrentTimeMs() const = 0;

  // One engine message to the peer by its UDP layer (framed there for the datagram path).
  virtual void SendByUdp(const CSendFragRefs& message, const SendOpt& options) = 0;
  // One engine message to the server over its TCP connection, reliable and in order.
  virtual void SendToServer(const CSendFragRefs& message, const SendOpt& options) = 0;
  // Queues an error event for the application.
  virtual void EnqueError(const ErrorInfoPtr& error) = 0;
};

// Where a reliable UDP host puts its frames: the peer's reliable channel.
class IReliableUdpFrameSender {
 public:
  virtual ~IReliableUdpFrameSender() = default;
  // Puts one frame on the wire. Returns true when it was handed to the server relay, which
  // delivers it without loss: the sender need not keep it.
  virtual bool SendOneFrame(const ReliableUdpFrame& frame) = 0;
};

}  // namespace Net
