#pragma once

#include <cstdint>
#include <memory>

#include "net/Message.h"
#include "net/core/ReceivedMessage.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/ErrorType.h"
#include "net/transport/reliable_udp/ReliableUdpHost.h"
#include "net/transport/reliable_udp/ReliableUdpOwner.h"

namespace Net {

// The reliable UDP channel of one remote peer. Reliable messages are framed as on a TCP stream
// into the host's send stream; the host's frames go by UDP while the peer is direct, and data
// frames go to the server as LingerDataFrame1 while it is relayed (acknowledgements are then
// not sent). Received frames, direct or relayed, feed the host, whose in-order stream is cut
// into whole messages.
//
// The channel has no host until the first ResetEngine (a peer that joined without reliable
// UDP): its frames are then dropped and its sends refused with an error event. A received
// stream that cannot be parsed sets failed: later frames are dropped until ResetEngine.
//
// No lock of its own: the caller serialises every operation.
class CRemotePeerReliableUdp : public IReliableUdpFrameSender {
 public:
  explicit CRemotePeerReliableUdp(IReliableUdpOwner& owner);
  // The host keeps a reference to its channel.
  CRemotePeerReliableUdp(const CRemotePeerReliableUdp&) = delete;
  CRemotePeerReliableUdp& operator=(const CRemotePeerReliableUdp&) = delete;

  // A fresh host whose two directions start at firstFrameNumber; clears failed.
  void ResetEngine(int32_t firstFrameNumber);
  bool HasHost() const { return host_ != nullptr; }
  // The host, or null before the first ResetEngine.
  ReliableUdpHost* GetHost() const { return host_.get(); }
  bool IsFailed() const { return failed_; }

  // Appends one message, framed 0x5713 <compact length> <bytes>, to the send stream (copied).
  // Without a host: queues an error event (P2PReliableUdpFailed) and returns false.
  bool SendWithSplitter_Copy(const CSendFragRefs& message);
  // After sends: when no frame waits for an acknowledgement, the send stream leaves now
  // (ReliableUdpHost::SendNewFrames) instead of at the next heartbeat, so a message into an idle
  // channel is not held back; behind frames in flight the full frames the stream holds leave
  // now while the window has room (ReliableUdpHost::SendFullFrames), and a partial tail gathers
  // more until acknowledgements or the heartbeat send it.
  void SendReadyFrames();

  // For a message the caller relays through the server: moves the send stream into frames and
  // stores in frameNumber the number reserved for it. Without a host: queues an error event
  // and returns false.
  bool AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame(int32_t& frameNumber);

  bool SendOneFrame(const ReliableUdpFrame& frame) override;

  // Reads one frame of the direct form (the message type byte already read) and goes on as the
  // frame form. Returns false, changing nothing, only when the message is too short for it.
  bool EnqueReceivedFrameAndGetFlushedMessages(CMessage& message, CReceivedMessageList& out,
                                               ErrorType& error);
  // Feeds the frame to the host (a frame carrying an acknowledgement then lets the window's new
  // frames leave at once) and puts into out (emptied first) the messages it completed,
  // each with the peer's HostID as sender and relayed when any of its bytes came in a frame
  // marked relayed, whichever frame released it from the receive window. When the stream
  // cannot be parsed, error holds the extractor's error, failed is set and out holds the
  // messages completed before the fault; otherwise error is Ok. Always true.
  bool EnqueReceivedFrameAndGetFlushedMessages(const ReliableUdpFrame& frame,
                                               CReceivedMessageList& out, ErrorType& error);

  // The host's heartbeat; nothing without a host.
  void Heartbeat();

  bool IsReliableChannel() const { return owner_.IsRelayedP2P(); }
  HostID TEST_GetHostID() const { return owner_.GetHostID(); }

 private:
  bool RefuseWithoutHost();

  IReliableUdpOwner& owner_;
  std::unique_ptr<ReliableUdpHost> host_;
  bool failed_ = false;
};

}  // namespace Net
