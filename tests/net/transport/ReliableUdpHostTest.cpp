/*
 * Drives one reliable UDP host by hand and checks its frames, counters and received bytes. Stream
 * bytes enter through Send and peer frames through ProcessReceivedFrame; what the host sends on a
 * heartbeat or a direct send call lands in a recording sender. Time moves only when a test
 * advances the owner's clock, so time-outs can be checked to the millisecond. Taking the recorded
 * frames also clears them, so a test has to take the earlier ones before it can check that a later
 * step sent something or nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ReliableUdpTestOwner.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "net/transport/reliable_udp/ReliableUdpHost.h"

namespace {

using Net::ReliableUdpFrame;
using Net::ReliableUdpHost;
using Net::ReliableUdpHostStats;
using reliable_udp_test::Bytes;
using reliable_udp_test::Data;

// The payload of a full frame at the MTU in force here; it has to match
// ReliableUdpConfig::GetFrameLength(), since the expected lengths and counts are worked out from
// it.
constexpr int kFrame = 1282;

// Adds in unsigned arithmetic because frame numbers wrap and signed overflow is undefined:
// 2147483647 plus 1 gives -2147483648.
int32_t NextFrameNumberAfter(int32_t number, int32_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(number) + static_cast<uint32_t>(count));
}

// The number is the next frame the peer expects, so it acknowledges each frame before it: Ack(103)
// covers 100 to 102 when sending began at 100.
ReliableUdpFrame Ack(int32_t next, bool maySpuriousRto = false) {
  ReliableUdpFrame frame;
  frame.type = Net::ReliableUdpFrameType_Ack;
  frame.ackFrameNumber = next;
  frame.maySpuriousRto = maySpuriousRto;
  return frame;
}

// One host on a manual clock whose frames are recorded.
struct HostFixture {
  // The number first starts both directions: it is the first frame the host sends and the first it
  // expects. The ping is set after the host is built and takes effect because the host asks the
  // owner for it later.
  explicit HostFixture(int32_t first = 100, int32_t pingMs = 0) : host(owner, sender, first) {
    owner.pingMs = pingMs;
  }

  void Send(int length) {
    const Bytes bytes(length, 0x5A);
    host.Send(bytes.data(), length);
  }
  // Heartbeats once per ms for ms milliseconds, then once more.
  void Run(int64_t ms) {
    // The clock ends exactly ms later, with a heartbeat at both ends: Run(1) beats at the present
    // time and again one millisecond on.
    for (int64_t end = owner.nowMs + ms; owner.nowMs < end; ++owner.nowMs) host.Heartbeat();
    host.Heartbeat();
  }
  // One heartbeat past the stream-to-window interval.
  void Tick() {
    owner.nowMs += 2;
    host.Heartbeat();
  }
  ReliableUdpHostStats Stats() const {
    ReliableUdpHostStats stats;
    host.GetStats(stats);
    return stats;
  }
  std::vector<int> DataLengths() {
    std::vector<int> lengths;
    // Take empties the record, so acknowledgements skipped here are gone for later checks as well.
    for (const ReliableUdpFrame& frame : sender.Take()) {
      if (frame.type == Net::ReliableUdpFrameType_Data) lengths.push_back(frame.GetDataLength());
    }
    return lengths;
  }
  Bytes Received() {
    const Net::CStreamQueue& stream = host.GetReceivedStream();
    // The bytes are copied out before the pop, which takes them off the stream.
    Bytes bytes(stream.GetData(), stream.GetData() + stream.GetLength());
    host.PopReceivedStream(stream.GetLength());
    return bytes;
  }

  // The owner and sender have to stand before the host, because members are built in this order
  // and the host's constructor is given both.
  reliable_udp_test::RecordingOwner owner;
  reliable_udp_test::RecordingSender sender;
  ReliableUdpHost host;
};

TEST(ReliableUdpHost, AFreshHostSendsThreeFramesThenGrowsByWhatIsAcknowledged) {
  HostFixture f;
  f.Send(4000);
  f.Tick();
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{kFrame, kFrame, kFrame}));
  // Three full frames take 3846 bytes; the last 154 stay in the stream until the window has room.
  EXPECT_EQ(f.Stats().sendStreamLength, 4000 - 3 * kFrame);
  f.Run(10);
  EXPECT_TRUE(f.DataLengths().empty());

  f.host.ProcessReceivedFrame(Ack(103));
  // Each of the three acknowledged frames adds one to the starting window of 3.
  EXPECT_EQ(f.Stats().congestionWindowLength, 6);
  EXPECT_EQ(f.Stats().senderWindowLength, 0);
  f.Run(2);
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{4000 - 3 * kFrame}));
  EXPECT_EQ(f.Stats().totalFirstSendCount, 4);
}

TEST(ReliableUdpHost, FrameNumbersWrapAtThirtyTwoBits) {
  HostFixture f(2147483647);
  f.Send(2 * kFrame);
  f.Tick();
  const std::vector<ReliableUdpFrame> sent = f.sender.Take();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].frameNumber, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
  // plain literal.
  EXPECT_EQ(sent[1].frameNumber, -2147483647 - 1);
  f.host.ProcessReceivedFrame(Ack(-2147483647));
  EXPECT_EQ(f.Stats().senderWindowLength, 0);

  HostFixture receiver(2147483647);
  // The frames arrive in reverse order across the wrap, so nothing can be read until 2147483647
  // comes; then all three bytes are released in order.
  receiver.host.ProcessReceivedFrame(Data(-2147483647, {3}));
  receiver.host.ProcessReceivedFrame(Data(-2147483647 - 1, {2}));
  EXPECT_TRUE(receiver.Received().empty());
  receiver.host.ProcessReceivedFrame(Data(2147483647, {1}));
  EXPECT_EQ(receiver.Received(), (Bytes{1, 2, 3}));
  EXPECT_EQ(receiver.Stats().expectedFrameNumber, -2147483647 + 1);
}

TEST(ReliableUdpHost, FramesAheadWaitAndDuplicatesCountOnce) {
  HostFixture f(500);
  f.host.ProcessReceivedFrame(Data(502, {3}));
  f.host.ProcessReceivedFrame(Data(501, {2}));
  EXPECT_EQ(f.Stats().receiverWindowLength, 2);
  f.host.ProcessReceivedFrame(Data(501, {2}));
  f.host.ProcessReceivedFrame(Data(500, {1}));
  f.host.ProcessReceivedFrame(Data(500, {1}));
  EXPECT_EQ(f.Received(), (Bytes{1, 2, 3}));
  // The second 501 repeats a frame still waiting and the second 500 one already delivered; both
  // count as duplicates, and both also count among the 5 received.
  EXPECT_EQ(f.host.GetDuplicateFrameCount(), 2);
  EXPECT_EQ(f.Stats().totalReceiveDataFrameCount, 5);
  EXPECT_EQ(f.Stats().receiverWindowLength, 0);
}

// The received stream remembers which road each frame's bytes took, in stream order, however
// the frames arrived; popping takes run bytes with the stream bytes.
TEST(ReliableUdpHost, TheReceivedStreamKeepsTheRoadOfEachFrame) {
  HostFixture f(500);
  auto frame = [](int32_t number, const Bytes& bytes, bool relayed) {
    ReliableUdpFrame data = Data(number, bytes);
    data.relayed = relayed;
    return data;
  };
  auto runs = [&f] {
    std::vector<std::pair<int, bool>> out;
    for (const Net::ReceivedStreamRun& run : f.host.GetReceivedStreamRuns()) {
      out.emplace_back(run.length, run.relayed);
    }
    return out;
  };
  f.host.ProcessReceivedFrame(frame(503, {4}, true));
  f.host.ProcessReceivedFrame(frame(502, {3, 3}, false));
  f.host.ProcessReceivedFrame(frame(501, {2, 2}, false));
  EXPECT_TRUE(runs().empty());
  f.host.ProcessReceivedFrame(frame(500, {1}, true));
  using Runs = std::vector<std::pair<int, bool>>;
  // Frames 501 and 502 came by the same road and lie side by side, so their 2 + 2 bytes form one
  // run of 4.
  EXPECT_EQ(runs(), (Runs{{1, true}, {4, false}, {1, true}}));
  // Three bytes take the whole first run and 2 of the 4 in the second.
  f.host.PopReceivedStream(3);
  EXPECT_EQ(runs(), (Runs{{2, false}, {1, true}}));
  EXPECT_EQ(f.Received(), (Bytes{3, 3, 4}));
  EXPECT_TRUE(runs().empty());
}

TEST(ReliableUdpHost, FramesBeyondTheLargestWindowAndAcksOfUnsentFramesAreIgnored) {
  const int32_t window = Net::ReliableUdpConfig::GetMaxSendSpeedInFrameCount();
  HostFixture f(0);
  // The host expects frame 0 and accepts numbers up to window - 1. A frame further ahead is
  // dropped before any counter sees it.
  f.host.ProcessReceivedFrame(Data(window, {1}));
  EXPECT_EQ(f.Stats().totalReceiveDataFrameCount, 0);
  EXPECT_EQ(f.host.GetDuplicateFrameCount(), 0);
  f.host.ProcessReceivedFrame(Data(window - 1, {1}));
  EXPECT_EQ(f.Stats().receiverWindowLength, 1);

  f.Send(10);
  f.Tick();
  // Only frame 0 has been sent, so the highest valid acknowledgement is 1; 2 changes neither the
  // window nor the last number received.
  f.host.ProcessReceivedFrame(Ack(2));
  EXPECT_EQ(f.Stats().senderWindowLength, 1);
  EXPECT_EQ(f.Stats().lastReceivedAckFrameNumber, 0);
  f.host.ProcessReceivedFrame(Ack(1));
  EXPECT_EQ(f.Stats().senderWindowLength, 0);
}

TEST(ReliableUdpHost, TheCongestionWindowStopsAtTheLargestWindow) {
  const int32_t largest = Net::ReliableUdpConfig::GetMaxSendSpeedInFrameCount();
  HostFixture f(100, 50);
  // An acknowledgement adds at most the size of the window, so 3 can reach 6144 in eleven rounds
  // and the limit of 8179 in the twelfth. The bound of 16 ends the loop if growth stalls.
  for (int round = 0; round < 16 && f.Stats().congestionWindowLength < largest; ++round) {
    f.Send(f.Stats().congestionWindowLength * kFrame);
    f.Tick();
    f.sender.Take();
    f.host.ProcessReceivedFrame(Ack(f.Stats().nextFrameNumber));
  }
  EXPECT_EQ(f.Stats().congestionWindowLength, largest);
  f.Send(largest * kFrame);
  f.Tick();
  f.host.ProcessReceivedFrame(Ack(f.Stats().nextFrameNumber));
  EXPECT_DOUBLE_EQ(f.host.GetCongestionWindow(), largest);
}

// However large the window grows, no more frames are out at once than a quarter of the client's
// UDP receive buffer holds: 409600 / 4 / 1282 = 79.
TEST(ReliableUdpHost, AQuarterOfTheReceiveBufferIsOutAtOnce) {
  HostFixture f(100, 50);
  // The congestion window is first grown to at least 200 frames, so that it cannot be what holds
  // the next send to 79.
  while (f.Stats().congestionWindowLength < 200) {
    f.Send(f.Stats().congestionWindowLength * kFrame);
    f.Tick();
    f.sender.Take();
    f.host.ProcessReceivedFrame(Ack(f.Stats().nextFrameNumber));
  }
  f.Send(300 * kFrame);
  f.Tick();
  EXPECT_EQ(f.DataLengths().size(), 79u);
  // Acknowledging the 10 oldest frames frees 10 places, and just as many new frames may leave.
  f.host.ProcessReceivedFrame(Ack(NextFrameNumberAfter(f.Stats().senderWindowFirstFrameNumber, 10)));
  f.host.SendNewFrames();
  EXPECT_EQ(f.DataLengths().size(), 10u);
}

// The first cool time of a frame, read from when it is sent again.
int64_t MeasuredTimeout(int32_t pingMs, bool peerSpurious) {
  HostFixture f(100, pingMs);
  // This acknowledges no frame, since none has been sent; it only delivers the peer's flag.
  if (peerSpurious) f.host.ProcessReceivedFrame(Ack(100, true));
  f.Send(1);
  f.Tick();
  f.sender.Take();
  const int64_t sentAt = f.owner.nowMs;
  while (f.sender.frames.empty()) {
    ++f.owner.nowMs;
    f.host.Heartbeat();
  }
  // The frame goes out once the elapsed time is greater than the cool time, not equal to it, hence
  // the 1 taken off.
  return f.owner.nowMs - sentAt - 1;
}

TEST(ReliableUdpHost, TheTimeOutFollowsThePing) {
  struct Case {
    int32_t ping;
    bool spurious;
    int64_t timeoutMs;
  };
  // A ping of 0 gives 2000 with or without the flag. Pings 1 and 50 match 300 + 4 * ping, giving
  // 304 and 500; for 2000 that would be 8300, and the result is held to 8000.
  for (const Case& c : {Case{0, false, 2000}, Case{0, true, 2000}, Case{25, true, 1700},
                        Case{50, false, 500}, Case{1, false, 304}, Case{2000, false, 8000}}) {
    EXPECT_EQ(MeasuredTimeout(c.ping, c.spurious), c.timeoutMs) << c.ping << " " << c.spurious;
  }
}

TEST(ReliableUdpHost, CoolTimesGrowByATenthUpToTheirBound) {
  HostFixture f(100, 50);
  f.Send(1);
  std::vector<int64_t> times;
  // The clock moves after the check, so the recorded time is that of the heartbeat that sent the
  // frame. The iteration limit keeps a host that stops resending from hanging the test.
  for (int i = 0; i < 200000 && times.size() < 32; ++i, ++f.owner.nowMs) {
    f.host.Heartbeat();
    if (!f.sender.Take().empty()) times.push_back(f.owner.nowMs);
  }
  std::vector<int64_t> coolTimes;
  for (size_t i = 1; i < times.size(); ++i) coolTimes.push_back(times[i] - times[i - 1] - 1);
  ASSERT_EQ(coolTimes.size(), 31u);
  // Each step drops the fraction before the next: 605 * 1.1 = 665.5 becomes 665, and 665 * 1.1 =
  // 731.5 becomes 731.
  EXPECT_EQ(std::vector<int64_t>(coolTimes.begin(), coolTimes.begin() + 7),
            (std::vector<int64_t>{500, 550, 605, 665, 731, 804, 884}));
  EXPECT_EQ(coolTimes.back(), 8000);
  EXPECT_EQ(f.Stats().totalResendCount, static_cast<int32_t>(times.size()) - 1);
  // The elapsed time counts from the first send of the frame, not from its previous resend.
  EXPECT_EQ(f.host.GetMaxResendElapsedTimeMs(), times.back() - times[0]);
}

TEST(ReliableUdpHost, TimeOutsSetTheThresholdOncePerMinuteAndRestartTheWindow) {
  HostFixture f(100, 50);
  f.Send(200 * kFrame);
  int32_t acked = 100;
  // Slow start to 3 + 3 + 6 + 12 = 24 frames.
  for (int round = 0; round < 3; ++round) {
    f.Tick();
    acked += static_cast<int32_t>(f.sender.Take().size());
    f.host.ProcessReceivedFrame(Ack(acked));
  }
  EXPECT_EQ(f.Stats().congestionWindowLength, 24);
  f.Tick();
  f.sender.Take();
  f.Run(501);
  // Half of the 24 frames the window held when the time-out struck.
  EXPECT_EQ(f.host.GetSsThresh(), 12);
  EXPECT_EQ(f.Stats().congestionWindowLength, 3);

  // Grown again, timed out again within the minute: the threshold stays.
  f.host.ProcessReceivedFrame(Ack(f.Stats().nextFrameNumber));
  // The window of 3 is below the threshold when the acknowledgement comes, so all 24 frames are
  // added at once, past 12.
  ASSERT_EQ(f.Stats().congestionWindowLength, 27);
  f.Tick();
  f.sender.Take();
  f.Run(502);
  EXPECT_EQ(f.host.GetSsThresh(), 12);
  EXPECT_EQ(f.Stats().congestionWindowLength, 3);

  // Past the minute the next time-out sets it afresh from the window it finds.
  f.owner.nowMs += Net::ReliableUdpConfig::MinThreadholdSlowStartRestartTimeout;
  f.Tick();
  // The window found here is 3, yet the threshold becomes 5 and not half of 3, so it has a lower
  // bound.
  EXPECT_EQ(f.host.GetSsThresh(), 5);
}

TEST(ReliableUdpHost, AboveTheThresholdTheWindowGrowsByOneFramePerWindow) {
  HostFixture f(100, 50);
  f.Send(400 * kFrame);
  f.Tick();
  f.Run(501);  // time-out: threshold 5, window 3
  ASSERT_EQ(f.host.GetSsThresh(), 5);
  f.host.ProcessReceivedFrame(Ack(103));  // slow start: 3 + 3
  EXPECT_DOUBLE_EQ(f.host.GetCongestionWindow(), 6.0);
  // Sends the frames from 103 on, so that the next acknowledgement has something to cover. It
  // takes in 3 frames of a window of 6, half a window, and so adds half a frame.
  f.Tick();
  f.host.ProcessReceivedFrame(Ack(106));  // avoidance: 6 + 3 / 6
  EXPECT_DOUBLE_EQ(f.host.GetCongestionWindow(), 6.5);
}

TEST(ReliableUdpHost, FourEmptyAcknowledgementsResendTheOldestFrame) {
  HostFixture f(100, 50);
  f.Send(20 * kFrame);
  f.Tick();
  f.host.ProcessReceivedFrame(Ack(103));
  f.Tick();
  const std::vector<ReliableUdpFrame> sent = f.sender.Take();
  ASSERT_EQ(sent.size(), 9u);
  // Three repeats of the same number are still tolerated; the fourth marks frame 103 for resending
  // and halves the window from 6 to 3.
  for (int i = 0; i < 3; ++i) f.host.ProcessReceivedFrame(Ack(103));
  f.Tick();
  EXPECT_TRUE(f.sender.Take().empty());
  f.host.ProcessReceivedFrame(Ack(103));
  EXPECT_DOUBLE_EQ(f.host.GetCongestionWindow(), 3.0);
  f.Tick();
  const std::vector<ReliableUdpFrame> resent = f.sender.Take();
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(resent[0].frameNumber, 103);
  // Unlike a time-out, this kind of resend leaves the threshold unset, which reads as -1.
  EXPECT_EQ(f.host.GetSsThresh(), -1);

  // Later empty acknowledgements for the same frame neither resend it nor halve the window;
  // SendNewFrames sends a marked frame at once.
  for (int i = 0; i < 8; ++i) f.host.ProcessReceivedFrame(Ack(103));
  EXPECT_DOUBLE_EQ(f.host.GetCongestionWindow(), 3.0);
  f.Tick();
  EXPECT_TRUE(f.sender.Take().empty());
  // Progress to 104 starts a new count, so four more repeats can mark frame 104.
  f.host.ProcessReceivedFrame(Ack(104));
  for (int i = 0; i < 4; ++i) f.host.ProcessReceivedFrame(Ack(104));
  f.host.SendNewFrames();
  const std::vector<ReliableUdpFrame> next = f.sender.Take();
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next[0].frameNumber, 104);

  // With nothing in flight, the fourth only halves the window.
  HostFixture idle(100, 50);
  idle.Send(3 * kFrame);
  idle.Tick();
  // The window is still 3 after these four, because the 3 frames acknowledged next bring it to
  // exactly 6.
  for (int i = 0; i < 4; ++i) idle.host.ProcessReceivedFrame(Ack(100));
  idle.host.ProcessReceivedFrame(Ack(103));
  ASSERT_DOUBLE_EQ(idle.host.GetCongestionWindow(), 6.0);
  idle.sender.Take();
  for (int i = 0; i < 4; ++i) idle.host.ProcessReceivedFrame(Ack(103));
  EXPECT_DOUBLE_EQ(idle.host.GetCongestionWindow(), 3.0);
  idle.Tick();
  EXPECT_TRUE(idle.sender.Take().empty());
}

TEST(ReliableUdpHost, AcknowledgementsWaitTheDelayOrRideOnData) {
  HostFixture f(100, 50);
  // Starts the clock well past the acknowledgement delay, so that the first acknowledgement does
  // not have to wait.
  f.owner.nowMs = 10000;
  f.host.ProcessReceivedFrame(Data(100, {1}));
  f.Tick();
  std::vector<ReliableUdpFrame> out = f.sender.Take();
  ASSERT_EQ(out.size(), 1u);  // the last acknowledgement went out long ago
  EXPECT_EQ(out[0].type, Net::ReliableUdpFrameType_Ack);
  EXPECT_EQ(out[0].ackFrameNumber, 101);

  f.host.ProcessReceivedFrame(Data(101, {2}));
  // The delay has to be exceeded: at exactly 300 ms nothing leaves, and one millisecond later the
  // acknowledgement does.
  f.Run(300);
  EXPECT_TRUE(f.sender.Take().empty());
  f.Run(1);
  out = f.sender.Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ackFrameNumber, 102);

  f.host.ProcessReceivedFrame(Data(102, {3}));
  f.Send(5);
  f.Tick();
  out = f.sender.Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, Net::ReliableUdpFrameType_Data);
  EXPECT_TRUE(out[0].hasAck);
  EXPECT_EQ(out[0].ackFrameNumber, 103);
  // The acknowledgement carried by the data frame is not counted; only the two sent as frames of
  // their own are.
  EXPECT_EQ(f.Stats().totalAckFrameSendCount, 2);
}

// A receiver holds no acknowledgement while data keeps coming: one leaves with every second
// frame, and with every frame that meets or fills a gap; a lone frame's still waits the delay.
TEST(ReliableUdpHost, AcknowledgementsLeaveWithEverySecondFrameAndAroundEveryGap) {
  HostFixture f(100, 50);
  f.owner.nowMs = 10000;
  const auto acks = [&] {
    std::vector<int32_t> numbers;
    for (const ReliableUdpFrame& frame : f.sender.Take()) {
      EXPECT_EQ(frame.type, Net::ReliableUdpFrameType_Ack);
      numbers.push_back(frame.ackFrameNumber);
    }
    return numbers;
  };
  const struct {
    int32_t frame;
    std::vector<int32_t> acks;  // sent at once
  } steps[] = {
      {100, {}},     // lone: waits
      {101, {102}},  // the second
      {103, {102}},  // ahead of 102: the gap
      {104, {102}},
      {102, {105}},  // fills it
      {105, {}},
      {105, {106}},  // a duplicate is a second frame too
  };
  for (const auto& step : steps) {
    // No heartbeat runs between the steps, so an acknowledgement seen here was sent from within
    // ProcessReceivedFrame.
    f.host.ProcessReceivedFrame(Data(step.frame, {1}));
    EXPECT_EQ(acks(), step.acks) << "frame " << step.frame;
  }
  f.host.ProcessReceivedFrame(Data(106, {1}));
  f.Run(300);
  EXPECT_TRUE(acks().empty());
  f.Run(1);
  EXPECT_EQ(acks(), (std::vector<int32_t>{107}));
}

// Sends the heartbeat would make, made at once: the stream cut into frames within the window.
TEST(ReliableUdpHost, SendNewFramesSendsWhatTheWindowHoldsAtOnce) {
  HostFixture f;
  f.Send(4000);
  f.host.SendNewFrames();
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{kFrame, kFrame, kFrame}));
  EXPECT_FALSE(f.host.IsSenderWindowEmpty());
  f.host.SendNewFrames();
  EXPECT_TRUE(f.DataLengths().empty());
  f.host.ProcessReceivedFrame(Ack(103));
  EXPECT_TRUE(f.host.IsSenderWindowEmpty());
  f.host.SendNewFrames();
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{4000 - 3 * kFrame}));

  // While the owner is relayed, SendNewFrames sends nothing; the bytes are left for the heartbeat.
  f.owner.relayed = true;
  f.Send(10);
  f.host.SendNewFrames();
  EXPECT_TRUE(f.sender.Take().empty());
}

// Behind a frame in flight only full frames leave at once, as TCP sends full segments; the
// partial tail gathers more until an acknowledgement makes the window empty.
TEST(ReliableUdpHost, SendFullFramesLeavesThePartialTailBehindFramesInFlight) {
  HostFixture f;
  f.Send(10);
  f.host.SendNewFrames();
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{10}));
  // Of these 1302 bytes, 1282 make a full frame and may leave behind the 10-byte frame in flight;
  // the other 20 stay in the stream.
  f.Send(kFrame + 20);
  EXPECT_TRUE(f.host.HasFullFrame());
  f.host.SendFullFrames();
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{kFrame}));
  EXPECT_FALSE(f.host.HasFullFrame());
  f.host.SendFullFrames();
  EXPECT_TRUE(f.DataLengths().empty());
  f.host.ProcessReceivedFrame(Ack(102));
  EXPECT_TRUE(f.host.IsSenderWindowEmpty());
  f.host.SendNewFrames();
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{20}));
}

TEST(ReliableUdpHost, WhileRelayedTheStreamGoesToTheRelayInFrames) {
  HostFixture f;
  f.owner.relayed = true;
  f.sender.handToRelay = true;
  f.Send(5000);
  f.Tick();
  // Four frames leave in one heartbeat although a fresh congestion window holds 3, so that window
  // does not limit the relay road. Frames handed over leave the sender window without an
  // acknowledgement.
  EXPECT_EQ(f.DataLengths(), (std::vector<int>{kFrame, kFrame, kFrame, 5000 - 3 * kFrame}));
  EXPECT_EQ(f.Stats().senderWindowLength, 0);
  EXPECT_EQ(f.Stats().nextFrameNumber, 104);

  // Relayed, nothing is acknowledged.
  f.host.ProcessReceivedFrame(Data(100, {1}));
  // 400 ms is longer than the acknowledgement delay, so the silence is not just the usual wait.
  f.Run(400);
  EXPECT_TRUE(f.sender.Take().empty());
}

TEST(ReliableUdpHost, FramesOutByUdpStayUntilAcknowledgedWhenTheHostTurnsRelayed) {
  HostFixture f(100, 50);
  f.Send(2 * kFrame);
  f.Tick();
  EXPECT_EQ(f.sender.Take().size(), 2u);
  f.owner.relayed = true;
  f.sender.handToRelay = true;
  // The frames go to the relay on the next heartbeat under their old numbers, without waiting for
  // the 500 ms time-out, and then leave the sender window.
  f.Tick();
  const std::vector<ReliableUdpFrame> relayed = f.sender.Take();
  ASSERT_EQ(relayed.size(), 2u);
  EXPECT_EQ(relayed[0].frameNumber, 100);
  EXPECT_EQ(f.Stats().senderWindowLength, 0);
}

TEST(ReliableUdpHost, ARelayRoadSendWhileDirectKeepsTheFramesUntilAcknowledged) {
  HostFixture f(100, 50);
  f.Send(5 * kFrame);
  // The whole stream is cut into frames 100 to 104, beyond the congestion window of 3, and nothing
  // is sent. Number 105 is set aside for the relayed message and returned, so the next frame gets
  // 106.
  EXPECT_EQ(f.host.AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame(), 105);
  EXPECT_TRUE(f.sender.Take().empty());
  EXPECT_EQ(f.Stats().senderWindowLength, 5);
  EXPECT_EQ(f.Stats().nextFrameNumber, 106);

  // Sent within the congestion window, and sent again until acknowledged.
  f.Tick();
  EXPECT_EQ(f.sender.Take().size(), 3u);
  f.host.ProcessReceivedFrame(Ack(103));
  f.Tick();
  EXPECT_EQ(f.sender.Take().size(), 2u);
  // Frames 103 and 104 stay unacknowledged for longer than 500 ms and are each sent once more.
  f.Run(501);
  EXPECT_EQ(f.sender.Take().size(), 2u);
  // The receiver acknowledges past the reserved number once the relayed message arrived.
  f.host.ProcessReceivedFrame(Ack(106));
  EXPECT_EQ(f.Stats().senderWindowLength, 0);
}

}  // namespace
