#pragma once

#include <cstdint>
#include <deque>

#include "net/core/StreamQueue.h"
#include "net/transport/reliable_udp/RecyclingQueue.h"
#include "net/transport/reliable_udp/ReliableUdpFrame.h"
#include "net/transport/reliable_udp/ReliableUdpOwner.h"

namespace Net {

// A stretch of the received stream brought by frames of one road (direct or relayed).
struct ReceivedStreamRun {
  int length = 0;  // bytes
  bool relayed = false;
};

struct ReliableUdpHostStats {
  int32_t receiverWindowLength = 0;  // frames held ahead of a gap
  int32_t receivedStreamLength = 0;  // bytes
  int32_t totalReceivedStreamLength = 0;
  int32_t totalAckFrameSendCount = 0;
  int32_t senderWindowLength = 0;  // frames
  int32_t congestionWindowLength = 0;
  int32_t senderWindowWidth = 0;  // last frame number - first; 0 when empty
  int32_t expectedFrameNumber = 0;
  int32_t nextFrameNumber = 0;
  int32_t sendStreamLength = 0;  // bytes
  int32_t senderWindowFrameCount = 0;
  int32_t totalSendStreamLength = 0;
  int32_t totalFirstSendCount = 0;
  int32_t totalResendCount = 0;
  int32_t senderWindowFirstFrameNumber = 0;  // 0 when empty
  int32_t totalReceiveDataFrameCount = 0;
  int32_t lastReceivedAckFrameNumber = 0;
};

// The reliable UDP engine of one remote peer: an ordered, acknowledged byte stream each way over
// frames that may be lost, duplicated or reordered. Bytes given to Send are cut into numbered
// data frames at each heartbeat (or at once by SendNewFrames), sent within a congestion window
// (slow start, avoidance, fast retransmit after four empty acknowledgements, once per frame,
// time-outs that follow the peer's ping) and kept until acknowledged, or until handed to the server relay while
// the peer is relayed. Received frames are ordered into the received stream and acknowledged:
// at once for every second data frame received and for every frame while the receive window
// has a gap, otherwise on the next data frame sent or after DelayedAckIntervalMs. Times come
// from the owner's clock.
//
// No lock of its own: the caller serialises every operation.
class ReliableUdpHost {
 public:
  // Both directions start at firstFrameNumber.
  ReliableUdpHost(IReliableUdpOwner& owner, IReliableUdpFrameSender& sender,
                  int32_t firstFrameNumber);

  // Appends to the send stream; nothing leaves before the next heartbeat or SendNewFrames.
  void Send(const uint8_t* bytes, int length);
  // What the next heartbeat would send first, now: the send stream cut into frames while the
  // congestion window has room, the window's frames never sent and the one a fast retransmit
  // marked. Nothing while relayed (the heartbeat hands those frames to the relay).
  void SendNewFrames();
  // The same for full frames only: a partial tail of the send stream waits for the heartbeat or
  // an acknowledgement, so that small messages behind frames in flight share a frame (as TCP's
  // rule for small segments), while a full frame never waits for a timer.
  void SendFullFrames();
  // Whether the send stream holds a full frame's bytes.
  bool HasFullFrame() const;
  // No frame waits for an acknowledgement.
  bool IsSenderWindowEmpty() const { return senderWindow_.empty(); }

  // Bytes received in order; the channel cuts messages from the front and pops them.
  const CStreamQueue& GetReceivedStream() const { return receivedStream_; }
  // The received stream by the road of the frames that brought it: the runs cover its bytes
  // in order, adjacent runs differ in road.
  const RecyclingQueue<ReceivedStreamRun>& GetReceivedStreamRuns() const { return receivedRuns_; }
  // Removes length bytes from the front of the received stream and of its runs.
  void PopReceivedStream(int length);

  // Data and acknowledgement frames; other types are ignored.
  void ProcessReceivedFrame(const ReliableUdpFrame& frame);

  // Periodic work: frames out, resends, delayed acknowledgement.
  void Heartbeat();

  // Cuts the whole send stream into frames, hands them to the relay when the peer is relayed
  // (otherwise they wait in the window for the heartbeat), then reserves the next frame number
  // for one message the caller relays through the server, and returns it.
  int32_t AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame();

  void GetStats(ReliableUdpHostStats& stats) const;
  // Largest age (now - first sending) a frame had when sent again: the peer's failure measure.
  int64_t GetMaxResendElapsedTimeMs() const { return maxResendElapsedTimeMs_; }
  // Current congestion window in frames.
  double GetCongestionWindow() const { return congestionWindow_; }
  // Slow-start threshold in frames, -1 until set.
  int32_t GetSsThresh() const { return ssThresh_; }
  int32_t GetDuplicateFrameCount() const { return duplicateFrameCount_; }

  // Gives unused stream buffer space back.
  void DoForLongInterval();

 private:
  struct SenderFrame {
    ReliableUdpFrame frame;
    int64_t lastSendTimeMs = 0;
    int64_t resendCoolTimeMs = 0;
    int64_t firstSendTimeMs = 0;
    int32_t sendCount = 0;
    bool resendNow = false;
    bool fastResent = false;  // empty acknowledgements resent it once already
  };

  void InitSSThresh();
  void ProcessDataFrame(const ReliableUdpFrame& frame);
  void ProcessAckFrame(const ReliableUdpFrame& frame);
  bool ReceiverWindow_AddFrame(const ReliableUdpFrame& frame);
  void SequentialReceiverWindowToStream();
  // The frame's bytes onto the received stream, the next expected frame number after it.
  void AppendToReceivedStream(const ReliableUdpFrame& frame);
  int RemoveFromSenderWindowBeforeExpectedFrame(int32_t number);
  // Appends a frame of up to maxLength stream bytes to the sender window.
  void StreamToNewFrame(int maxLength);
  // Cuts the send stream into frames while the congestion window has room: every byte, or with
  // fullFramesOnly no partial tail.
  void StreamToFramesInCongestionWindow(bool fullFramesOnly = false);
  void SendWithinWindow(bool fullFramesOnly);
  void SendFirstTime(SenderFrame& entry, int64_t now);
  // Window positions that may be out: the congestion window, bounded by MaxFramesInFlight.
  int64_t FramesOutAtOnce() const;
  void SendAck(int64_t now);
  void AllStreamToSenderWindow(int64_t now);
  void DataFrame_PiggybagAck(ReliableUdpFrame& frame, int64_t now);
  void SendAgain(SenderFrame& entry, int64_t now);
  void GrowCongestionWindow(double frames);
  int64_t GetRetransmissionTimeout() const;
  bool MaySpuriousRto() const;

  IReliableUdpOwner& owner_;
  IReliableUdpFrameSender& sender_;

  CStreamQueue sendStream_;
  RecyclingQueue<SenderFrame> senderWindow_;
  double congestionWindow_ = 3.0;  // frames
  int32_t nextFrameNumber_;
  int64_t lastHeartbeatTimeMs_ = 0;
  int64_t lastStreamToSenderWindowTimeMs_ = 0;  // 0: never
  int64_t maxResendElapsedTimeMs_ = 0;
  int32_t duplicateAckCount_ = 0;
  int32_t duplicateFrameCount_ = 0;
  int64_t duplicateFrameCountStartTimeMs_ = 0;

  CStreamQueue receivedStream_;
  RecyclingQueue<ReceivedStreamRun> receivedRuns_;
  std::deque<ReliableUdpFrame> receiverWindow_;  // ascending, all after expectedFrameNumber_
  int32_t expectedFrameNumber_;
  int64_t lastAckSendTimeMs_ = 0;
  bool ackPending_ = false;
  int32_t framesSinceAck_ = 0;  // data frames received since an acknowledgement last left

  int32_t totalAckFrameSendCount_ = 0;
  int32_t totalSendStreamLength_ = 0;
  int32_t totalReceivedStreamLength_ = 0;
  int32_t totalResendCount_ = 0;
  int32_t totalFirstSendCount_ = 0;
  int32_t totalReceiveDataFrameCount_ = 0;
  int32_t lastReceivedAckFrameNumber_ = 0;
  bool peerMaySpuriousRto_ = false;

  int32_t ssThresh_ = -1;
  bool ssThreshValid_ = false;
  int64_t ssThreshTimeMs_ = 0;
};

}  // namespace Net
