/*
 * Runs one end of a reliable byte stream over numbered frames, with acknowledgements, resending
 * and a congestion window. Send only queues bytes; Heartbeat, SendNewFrames and SendFullFrames cut
 * them into frames in the sender window, where a direct frame stays until an acknowledgement
 * passes it. ProcessReceivedFrame puts incoming frames in order and appends their bytes to the
 * received stream, which PopReceivedStream consumes. Time-outs and delayed acknowledgements are
 * checked only in Heartbeat, so it must be called regularly. While the peer is relayed, a frame
 * leaves the window once the sender accepts it, and no acknowledgement frames go out.
 */
#include "net/transport/reliable_udp/ReliableUdpHost.h"

#include <algorithm>

#include "net/runtime/NetConfig.h"
#include "net/runtime/ReliableUdpConfig.h"

namespace Net {
namespace {

// Period after which the duplicate-frame count starts again, ms.
constexpr int64_t kDuplicateFrameCountPeriodMs = 4300;
// Duplicates within kSpuriousRtoWindowMs of a period's start that make the receiver tell the
// sender its time-out looks too short.
constexpr int32_t kSpuriousRtoDuplicateCount = 100;
constexpr int64_t kSpuriousRtoWindowMs = 1099;
// Added to the time-out while the peer reports spurious time-outs, ms.
constexpr int64_t kSpuriousRtoExtraMs = 1300;
// Fresh congestion window and the least the window shrinks to, frames.
constexpr double kInitialCongestionWindow = 3.0;
// Least slow-start threshold, frames.
constexpr int32_t kMinSsThresh = 5;
// Acknowledgements in a row that remove nothing before the oldest frame is resent.
constexpr int32_t kFastRetransmitDuplicateAcks = 3;

// Most frames out at once: what a quarter of the receiving client's UDP socket buffer holds, at
// least the fresh window. A larger burst overflows that buffer on a fast path, and its lost tail
// brings no empty acknowledgement, only a time-out.
int64_t MaxFramesInFlight() {
  // If the buffer were 65536 bytes and a frame 1000, this would give 65536 / 4 / 1000 = 16 frames.
  return std::max<int64_t>(static_cast<int64_t>(kInitialCongestionWindow),
                           CNetConfig::UdpRecvBufferLength_Client / 4 /
                               ReliableUdpConfig::GetFrameLength());
}

// Counters that wrap like the wire's int32 instead of overflowing.
void AddWrapping(int32_t& total, int64_t amount) {
  // Unsigned addition is defined on overflow where signed is not: 2147483647 plus 1 becomes
  // -2147483648.
  total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(amount));
}

}  // namespace

// One number starts both directions, so the peer's host must be built with the same one, or its
// first frame would not match expectedFrameNumber_.
ReliableUdpHost::ReliableUdpHost(IReliableUdpOwner& owner, IReliableUdpFrameSender& sender,
                                 int32_t firstFrameNumber)
    : owner_(owner),
      sender_(sender),
      sendStream_(CNetConfig::StreamGrowBy),
      nextFrameNumber_(firstFrameNumber),
      receivedStream_(CNetConfig::StreamGrowBy),
      expectedFrameNumber_(firstFrameNumber) {
  InitSSThresh();
}

// Without a valid threshold ProcessAckFrame stays in slow start, until a time-out in Heartbeat
// sets one.
void ReliableUdpHost::InitSSThresh() {
  ssThreshTimeMs_ = 0;
  ssThresh_ = -1;
  ssThreshValid_ = false;
}

void ReliableUdpHost::Send(const uint8_t* bytes, int length) {
  sendStream_.PushBack_Copy(bytes, length);
  AddWrapping(totalSendStreamLength_, length);
}

void ReliableUdpHost::ProcessReceivedFrame(const ReliableUdpFrame& frame) {
  if (frame.type == ReliableUdpFrameType_Data) {
    ProcessDataFrame(frame);
  } else if (frame.type == ReliableUdpFrameType_Ack) {
    ProcessAckFrame(frame);
  }
}

// The order matters: stream bytes become frames first, then due frames go out and may carry the
// pending acknowledgement, and a separate acknowledgement is sent only if none did.
void ReliableUdpHost::Heartbeat() {
  const int64_t now = owner_.GetPreciseCurrentTimeMs();
  if (now - duplicateFrameCountStartTimeMs_ > kDuplicateFrameCountPeriodMs) {
    duplicateFrameCountStartTimeMs_ = now;
    duplicateFrameCount_ = 0;
  }
  const bool relayed = owner_.IsRelayedP2P();
  // The relay road does not use the congestion window, so its state is set back to fresh each time
  // and a later return to direct UDP starts with slow start.
  if (relayed) {
    AllStreamToSenderWindow(now);
    maxResendElapsedTimeMs_ = 0;
    congestionWindow_ = kInitialCongestionWindow;
    InitSSThresh();
  }

  // Zero means no heartbeat has cut frames yet, so the first one does so without waiting for the
  // interval.
  if (lastStreamToSenderWindowTimeMs_ == 0 ||
      now - lastStreamToSenderWindowTimeMs_ > owner_.GetStreamToSenderWindowIntervalMs()) {
    lastStreamToSenderWindowTimeMs_ = now;
    StreamToFramesInCongestionWindow();
  }

  int64_t index = 0;
  for (SenderFrame& entry : senderWindow_) {
    if (entry.sendCount == 0) {
      // Frames never sent form the window's tail; those a relay-road send made beyond the
      // congestion window wait for room.
      if (index >= FramesOutAtOnce()) break;
      SendFirstTime(entry, now);
    } else if (entry.resendNow) {
      // Marked by ProcessAckFrame after repeated empty acknowledgements. The frame's time-out is
      // not lengthened here, as it is for a frame that timed out.
      SendAgain(entry, now);
    } else if (now - entry.lastSendTimeMs > entry.resendCoolTimeMs) {
      // Each time-out lengthens this frame's own next wait up to the maximum. With a ratio of 150,
      // 200 ms would become 300 ms, then 450 ms.
      entry.resendCoolTimeMs = std::min(
          entry.resendCoolTimeMs * ReliableUdpConfig::EnlargeResendCoolTimeRatioPercent / 100,
          ReliableUdpConfig::MaxResendCoolTimeMs);
      if (!ssThreshValid_ ||
          now - ssThreshTimeMs_ > ReliableUdpConfig::MinThreadholdSlowStartRestartTimeout) {
        // Taken before the window is reset below. When several frames time out in one pass, the
        // time check keeps the first result: a window of 20 gives a threshold of 10, while a
        // second computation from the reset window of 3 would give the minimum, 5.
        ssThresh_ = std::max(kMinSsThresh, static_cast<int32_t>(congestionWindow_ * 0.5));
        ssThreshTimeMs_ = now;
        ssThreshValid_ = true;
      }
      // This lowers FramesOutAtOnce at once, so unsent frames later in this same loop may have to
      // wait.
      congestionWindow_ = kInitialCongestionWindow;
      SendAgain(entry, now);
    }
    ++index;
  }

  if (now - lastAckSendTimeMs_ > ReliableUdpConfig::DelayedAckIntervalMs && ackPending_ &&
      !relayed) {
    SendAck(now);
  }
  // MaySpuriousRto measures the age of the duplicate count by this time, not by the clock.
  lastHeartbeatTimeMs_ = now;
}

void ReliableUdpHost::SendNewFrames() { SendWithinWindow(false); }

void ReliableUdpHost::SendFullFrames() { SendWithinWindow(true); }

bool ReliableUdpHost::HasFullFrame() const {
  return sendStream_.GetLength() >= ReliableUdpConfig::GetFrameLength();
}

// Sends between heartbeats what the window has room for. Time-outs are not looked at here; a
// relayed peer's stream is left to AllStreamToSenderWindow.
void ReliableUdpHost::SendWithinWindow(bool fullFramesOnly) {
  if (owner_.IsRelayedP2P()) return;
  const int64_t now = owner_.GetPreciseCurrentTimeMs();
  StreamToFramesInCongestionWindow(fullFramesOnly);
  int64_t index = 0;
  for (SenderFrame& entry : senderWindow_) {
    // Frames already out count too, so only the first FramesOutAtOnce entries of the window are
    // considered, resends included.
    if (index++ >= FramesOutAtOnce()) break;
    if (entry.sendCount == 0) {
      SendFirstTime(entry, now);
    } else if (entry.resendNow) {
      SendAgain(entry, now);
    }
  }
}

int64_t ReliableUdpHost::FramesOutAtOnce() const {
  // The cast drops the fraction: a window of 3.7 allows 3 frames.
  return std::min(static_cast<int64_t>(congestionWindow_), MaxFramesInFlight());
}

void ReliableUdpHost::StreamToFramesInCongestionWindow(bool fullFramesOnly) {
  const int frameLength = ReliableUdpConfig::GetFrameLength();
  // With full frames only, a remainder stays queued for later bytes to fill: at a frame length of
  // 1000, 2500 queued bytes give two frames and leave 500.
  const int least = fullFramesOnly ? frameLength : 1;
  while (sendStream_.GetLength() >= least &&
         static_cast<int64_t>(senderWindow_.size()) < static_cast<int64_t>(congestionWindow_)) {
    StreamToNewFrame(frameLength);
  }
}

// The result of the send is not used: the frame stays in the window, and if it never arrives, the
// time-out set here brings it out again.
void ReliableUdpHost::SendFirstTime(SenderFrame& entry, int64_t now) {
  entry.lastSendTimeMs = entry.firstSendTimeMs = now;
  entry.resendCoolTimeMs = GetRetransmissionTimeout();
  entry.sendCount = 1;
  DataFrame_PiggybagAck(entry.frame, now);
  sender_.SendOneFrame(entry.frame);
  AddWrapping(totalFirstSendCount_, 1);
}

void ReliableUdpHost::SendAck(int64_t now) {
  ReliableUdpFrame ack;
  ack.type = ReliableUdpFrameType_Ack;
  // Cumulative: it names the next frame wanted, so one acknowledgement covers all frames before it
  // and a lost one is made good by the next.
  ack.ackFrameNumber = expectedFrameNumber_;
  ack.maySpuriousRto = MaySpuriousRto();
  sender_.SendOneFrame(ack);
  ackPending_ = false;
  framesSinceAck_ = 0;
  lastAckSendTimeMs_ = now;
  AddWrapping(totalAckFrameSendCount_, 1);
}

void ReliableUdpHost::SendAgain(SenderFrame& entry, int64_t now) {
  // Measured from the first send, not the last, so it shows how long the slowest frame has been in
  // delivery.
  maxResendElapsedTimeMs_ = std::max(maxResendElapsedTimeMs_, now - entry.firstSendTimeMs);
  entry.lastSendTimeMs = now;
  ++entry.sendCount;
  entry.resendNow = false;
  DataFrame_PiggybagAck(entry.frame, now);
  AddWrapping(totalResendCount_, 1);
  sender_.SendOneFrame(entry.frame);
}

// The stream must not be empty, or a frame without data would use up a number; both callers check
// this. The bytes are copied into the frame before they are popped.
void ReliableUdpHost::StreamToNewFrame(int maxLength) {
  const int length = std::min(maxLength, sendStream_.GetLength());
  SenderFrame entry;
  entry.frame.type = ReliableUdpFrameType_Data;
  entry.frame.frameNumber = nextFrameNumber_;
  entry.frame.data.UseInternalBuffer();
  // Every frame's array can take a full frame: recycled by the pool, none grows again.
  entry.frame.data->SetMinCapacity(ReliableUdpConfig::GetFrameLength());
  entry.frame.data->AddRange(sendStream_.GetData(), length);
  senderWindow_.push_back(std::move(entry));
  sendStream_.PopFront(length);
  nextFrameNumber_ = NextFrameNumber(nextFrameNumber_);
}

// Cuts the whole stream whatever the congestion window says, so the sender window can grow past
// it.
void ReliableUdpHost::AllStreamToSenderWindow(int64_t now) {
  while (sendStream_.GetLength() > 0) StreamToNewFrame(ReliableUdpConfig::GetFrameLength());
  // A direct peer's frames leave by UDP at the heartbeat and stay until acknowledged.
  if (!owner_.IsRelayedP2P()) return;
  // The predicate does the sending: a frame for which SendOneFrame returns true is erased, and one
  // for which it returns false stays in the window for a later attempt.
  senderWindow_.EraseIf([&](SenderFrame& entry) {
    DataFrame_PiggybagAck(entry.frame, now);
    return sender_.SendOneFrame(entry.frame);
  });
}

int32_t ReliableUdpHost::AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame() {
  // Bytes queued earlier must get their numbers first, or the long message would overtake them. If
  // the next number is 10 and the stream fills three frames, they take 10 to 12, 13 is returned
  // and 14 comes next.
  AllStreamToSenderWindow(owner_.GetPreciseCurrentTimeMs());
  const int32_t reserved = nextFrameNumber_;
  nextFrameNumber_ = NextFrameNumber(nextFrameNumber_);
  return reserved;
}

void ReliableUdpHost::DataFrame_PiggybagAck(ReliableUdpFrame& frame, int64_t now) {
  // With nothing to acknowledge the frame is left as it is. Otherwise the data frame stands in for
  // a separate acknowledgement, so the same state is cleared as in SendAck.
  if (!ackPending_) return;
  frame.hasAck = true;
  frame.ackFrameNumber = expectedFrameNumber_;
  frame.maySpuriousRto = MaySpuriousRto();
  lastAckSendTimeMs_ = now;
  ackPending_ = false;
  framesSinceAck_ = 0;
}

int64_t ReliableUdpHost::GetRetransmissionTimeout() const {
  const int32_t ping = owner_.GetRecentPingMs();
  if (!ReliableUdpConfig::IsResendCoolTimeRelatedToPing || ping <= 0) {
    // Without a positive ping there is nothing to scale by, and the peer's report of spurious
    // time-outs has no effect either.
    return ReliableUdpConfig::FirstResendCoolTimeMs;
  }
  // The receiver may hold its acknowledgement back for the delay, so that is added to four pings.
  // With a delay of 10 ms and a ping of 50 ms this is 210 ms, or 1510 ms with the extra, before
  // the limits apply.
  int64_t timeout = ReliableUdpConfig::DelayedAckIntervalMs + 4 * static_cast<int64_t>(ping);
  if (peerMaySpuriousRto_) timeout += kSpuriousRtoExtraMs;
  return std::clamp(timeout, ReliableUdpConfig::MinResendCoolTimeMs,
                    ReliableUdpConfig::MaxResendCoolTimeMs);
}

bool ReliableUdpHost::MaySpuriousRto() const {
  // True from the 101st duplicate on, as long as the last heartbeat fell within 1099 ms of the
  // start of the count.
  return duplicateFrameCount_ > kSpuriousRtoDuplicateCount &&
         lastHeartbeatTimeMs_ - duplicateFrameCountStartTimeMs_ <= kSpuriousRtoWindowMs;
}

void ReliableUdpHost::ProcessDataFrame(const ReliableUdpFrame& frame) {
  // The signed distance survives the wrap: if 2147483647 is expected and -2147483648 arrives,
  // ahead is 1.
  const int32_t ahead = FrameNumberDiff(frame.frameNumber, expectedFrameNumber_);
  // No sender keeps more frames out than its largest window: a frame further ahead is forged.
  if (ahead >= ReliableUdpConfig::GetMaxSendSpeedInFrameCount()) return;
  AddWrapping(totalReceiveDataFrameCount_, 1);
  // Done for duplicates as well, since a resent frame can carry a newer acknowledgement than its
  // first copy.
  if (frame.hasAck) ProcessAckFrame(frame);
  const bool relayed = owner_.IsRelayedP2P();
  // A duplicate must be acknowledged too: the earlier acknowledgement may have been lost, and the
  // sender would go on resending.
  if (!relayed) ackPending_ = true;
  // Taken before the window changes, so that a frame which closes the gap and empties the window
  // is still acknowledged at once.
  const bool hadGap = !receiverWindow_.empty();
  if (ahead == 0 && !hadGap) {
    AppendToReceivedStream(frame);  // in order with nothing held: the window is not needed
  } else if (ahead < 0 || !ReceiverWindow_AddFrame(frame)) {
    ++duplicateFrameCount_;
  } else {
    SequentialReceiverWindowToStream();
  }
  // A sender whose window waits must not wait the delay: as TCP acknowledges every second
  // segment, and every one that meets a gap or fills one, so does this receiver.
  if (!relayed && (++framesSinceAck_ >= 2 || hadGap || !receiverWindow_.empty())) {
    SendAck(owner_.GetPreciseCurrentTimeMs());
  }
}

// The frame must not lie before expectedFrameNumber_; ProcessDataFrame sorts those out. Returns
// false when the number is already held.
bool ReliableUdpHost::ReceiverWindow_AddFrame(const ReliableUdpFrame& frame) {
  const int32_t ahead = FrameNumberDiff(frame.frameNumber, expectedFrameNumber_);
  const auto at =
      std::lower_bound(receiverWindow_.begin(), receiverWindow_.end(), ahead,
                       [this](const ReliableUdpFrame& entry, int32_t value) {
                         // Ordered by distance from the expected frame, not by raw number, so the
                         // order holds across the wrap.
                         return FrameNumberDiff(entry.frameNumber, expectedFrameNumber_) < value;
                       });
  if (at != receiverWindow_.end() && at->frameNumber == frame.frameNumber) return false;
  receiverWindow_.insert(at, frame);
  return true;
}

// Moves on as far as the numbers run without a gap: with 6, 7 and 9 held and 5 just added, 5 to 7
// go to the stream, 9 stays and 8 is expected.
void ReliableUdpHost::SequentialReceiverWindowToStream() {
  while (!receiverWindow_.empty() && receiverWindow_.front().frameNumber == expectedFrameNumber_) {
    AppendToReceivedStream(receiverWindow_.front());
    receiverWindow_.pop_front();
  }
}

void ReliableUdpHost::AppendToReceivedStream(const ReliableUdpFrame& frame) {
  const int length = frame.GetDataLength();
  if (length > 0) {
    receivedStream_.PushBack_Copy(frame.data->GetData(), length);
    // Runs record which road the bytes came by. Their lengths add up to the stream's length, and
    // neighbours from the same road are merged.
    if (!receivedRuns_.empty() && receivedRuns_.back().relayed == frame.relayed) {
      receivedRuns_.back().length += length;
    } else {
      receivedRuns_.push_back({length, frame.relayed});
    }
  }
  AddWrapping(totalReceivedStreamLength_, length);
  // An empty frame also uses its number, though it adds no bytes and no run.
  expectedFrameNumber_ = NextFrameNumber(expectedFrameNumber_);
}

void ReliableUdpHost::PopReceivedStream(int length) {
  // The limit also protects the loop below, which would otherwise ask for the front of an empty
  // run list. With runs of 300 and 200, popping 400 removes the first and leaves 100 of the
  // second.
  length = std::min(length, receivedStream_.GetLength());
  receivedStream_.PopFront(length);
  while (length > 0) {
    ReceivedStreamRun& front = receivedRuns_.front();
    const int taken = std::min(length, front.length);
    front.length -= taken;
    length -= taken;
    if (front.length == 0) receivedRuns_.pop_front();
  }
}

void ReliableUdpHost::ProcessAckFrame(const ReliableUdpFrame& frame) {
  // Nothing at or after nextFrameNumber was ever sent.
  if (FrameNumberDiff(frame.ackFrameNumber, nextFrameNumber_) > 0) return;
  peerMaySpuriousRto_ = frame.maySpuriousRto;
  lastReceivedAckFrameNumber_ = frame.ackFrameNumber;
  const int removed = RemoveFromSenderWindowBeforeExpectedFrame(frame.ackFrameNumber);
  // Below the threshold the window grows by one for each frame acknowledged, above it by about one
  // per window: two frames take 10 to 12 in slow start, but only to 10.2 afterwards.
  if (ssThreshValid_ && congestionWindow_ >= ssThresh_) {
    GrowCongestionWindow(removed / congestionWindow_);
  } else {
    GrowCongestionWindow(removed);
  }
  if (removed > 0) {
    duplicateAckCount_ = 0;
    return;
  }
  // The count must exceed 3, so the fourth empty acknowledgement in a row acts.
  if (++duplicateAckCount_ > kFastRetransmitDuplicateAcks) {
    duplicateAckCount_ = 0;
    if (!senderWindow_.empty()) {
      // The receiver acknowledges every frame behind a gap: one lost frame brings many empty
      // acknowledgements, which resend it and halve the window once, not once for every four.
      SenderFrame& front = senderWindow_.front();
      if (front.fastResent) return;
      // Not cleared again while the frame is in the window; if the resent copy is lost too, the
      // time-out takes over.
      front.fastResent = true;
      // Only a mark: the frame goes out with the next Heartbeat or SendWithinWindow.
      front.resendNow = true;
    }
    congestionWindow_ = std::max(congestionWindow_ * 0.5, kInitialCongestionWindow);
  }
}

void ReliableUdpHost::GrowCongestionWindow(double frames) {
  // The cap is the same limit beyond which ProcessDataFrame drops a frame, so both ends must agree
  // on it.
  congestionWindow_ =
      std::min(congestionWindow_ + frames,
               static_cast<double>(ReliableUdpConfig::GetMaxSendSpeedInFrameCount()));
}

int ReliableUdpHost::RemoveFromSenderWindowBeforeExpectedFrame(int32_t number) {
  int removed = 0;
  // The window is in frame order, so the first frame not before number ends the search. With 5, 6
  // and 7 held, number 7 removes two; an old number removes none.
  while (!senderWindow_.empty() &&
         FrameNumberDiff(senderWindow_.front().frame.frameNumber, number) < 0) {
    senderWindow_.pop_front();
    ++removed;
  }
  return removed;
}

void ReliableUdpHost::GetStats(ReliableUdpHostStats& stats) const {
  const int32_t senderFrames = static_cast<int32_t>(senderWindow_.size());
  stats.receiverWindowLength = static_cast<int32_t>(receiverWindow_.size());
  stats.receivedStreamLength = receivedStream_.GetLength();
  stats.totalReceivedStreamLength = totalReceivedStreamLength_;
  stats.totalAckFrameSendCount = totalAckFrameSendCount_;
  stats.senderWindowLength = senderFrames;
  stats.congestionWindowLength = static_cast<int32_t>(congestionWindow_);
  // A distance between numbers, not a count: frames 10 to 12 give 2, and a single frame gives 0.
  stats.senderWindowWidth = senderWindow_.empty()
                                ? 0
                                : FrameNumberDiff(senderWindow_.back().frame.frameNumber,
                                                  senderWindow_.front().frame.frameNumber);
  stats.expectedFrameNumber = expectedFrameNumber_;
  stats.nextFrameNumber = nextFrameNumber_;
  stats.sendStreamLength = sendStream_.GetLength();
  stats.senderWindowFrameCount = senderFrames;
  stats.totalSendStreamLength = totalSendStreamLength_;
  stats.totalFirstSendCount = totalFirstSendCount_;
  stats.totalResendCount = totalResendCount_;
  stats.senderWindowFirstFrameNumber =
      senderWindow_.empty() ? 0 : senderWindow_.front().frame.frameNumber;
  stats.totalReceiveDataFrameCount = totalReceiveDataFrameCount_;
  stats.lastReceivedAckFrameNumber = lastReceivedAckFrameNumber_;
}

// Touches only the storage of the two byte streams; the windows, numbers and timers stay as they
// are.
void ReliableUdpHost::DoForLongInterval() {
  sendStream_.Shrink();
  receivedStream_.Shrink();
}

}  // namespace Net
