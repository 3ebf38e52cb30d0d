/*
 * Exercises one reliable UDP channel against an owner that records what is sent and whose clock
 * the tests set. Outgoing messages are framed into a byte stream, which a heartbeat turns into
 * numbered frames sent directly by UDP or, while relayed, to the server. Incoming frames are put
 * back in number order and their bytes split into messages again. ResetEngine must come first: it
 * sets the starting frame number for both directions and clears a failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ReliableUdpTestOwner.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdp.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"
#include "support/Hex.h"

namespace {

using Net::CRemotePeerReliableUdp;
using Net::ErrorType;
using Net::ReliableUdpFrame;
using reliable_udp_test::Bytes;
using reliable_udp_test::Data;
using test_support::FromHex;

// Steps by 7 modulo 256, so the values repeat only after 256 bytes and a shifted or lost byte
// shows.
Bytes Pattern(int length, uint8_t seed = 0) {
  Bytes bytes(length);
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// A channel with a host from frame 100 on a recording owner.
struct ChannelFixture {
  ChannelFixture() : channel(owner) { channel.ResetEngine(100); }

  bool Send(const Bytes& bytes) {
    Net::CSendFragRefs message;
    message.Add(bytes.data(), static_cast<int>(bytes.size()));
    return channel.SendWithSplitter_Copy(message);
  }
  // Queued messages go out on a heartbeat, and moving the clock by 2 ms is enough for the pending
  // stream to leave.
  void Beat() {
    owner.nowMs += 2;
    channel.Heartbeat();
  }
  // The call returns true even for a corrupt stream, which shows only in "error"; false is for a
  // frame that cannot be read. Payloads are copied out because the message list ends with this
  // function.
  std::vector<Bytes> Receive(const ReliableUdpFrame& frame, ErrorType& error) {
    Net::CReceivedMessageList out;
    EXPECT_TRUE(channel.EnqueReceivedFrameAndGetFlushedMessages(frame, out, error));
    std::vector<Bytes> payloads;
    for (const Net::CReceivedMessage& m : out) {
      EXPECT_EQ(m.remoteHostId, owner.hostId);
      payloads.emplace_back(m.message.GetData(), m.message.GetData() + m.message.GetLength());
    }
    return payloads;
  }

  // Declared before the channel, which is constructed with it and destroyed first.
  reliable_udp_test::RecordingOwner owner;
  CRemotePeerReliableUdp channel;
};

TEST(ReliableUdpChannel, MessagesEnterTheStreamFramedAsOnTcp) {
  ChannelFixture f;
  const Bytes ten = Pattern(10), hundred = Pattern(100);
  ASSERT_TRUE(f.Send(ten));
  ASSERT_TRUE(f.Send(hundred));
  EXPECT_TRUE(f.owner.udp.empty());
  Net::ReliableUdpHostStats stats;
  f.channel.GetHost()->GetStats(stats);
  // Each message gains 2 marker bytes and its length: 1 byte for 10, giving 13, but 2 bytes for
  // 100, giving 104.
  EXPECT_EQ(stats.sendStreamLength, 13 + 104);

  f.Beat();
  ASSERT_EQ(f.owner.udp.size(), 1u);
  // Both messages share one frame. 64000000 is frame number 100 in little-endian order, and f5 00
  // is the stream length 117, low 7 bits first: 0x75 with the continuation bit 0x80, then 0.
  const Bytes expected =
      Concat(FromHex("19 01 64000000 00 f5 00"),
             Concat(Concat(FromHex("1357 0a"), ten), Concat(FromHex("1357 e400"), hundred)));
  EXPECT_EQ(f.owner.udp[0].bytes, expected);
}

// Restores the two priority switches.
struct PriorityScope {
  PriorityScope(bool data, bool ack) { Set(data, ack); }
  // Sets both to true whatever they were before, so a scope inside another one would not give the
  // outer values back.
  ~PriorityScope() { Set(true, true); }
  static void Set(bool data, bool ack) {
    Net::ReliableUdpConfig::HighPriorityDataFrame = data;
    Net::ReliableUdpConfig::HighPriorityAckFrame = ack;
  }
};

TEST(ReliableUdpChannel, DirectFramesLeaveByUdpAsEngineMessages) {
  for (const bool high : {true, false}) {
    PriorityScope scope(high, high);
    ChannelFixture f;
    f.Send(Pattern(3));
    f.Beat();
    ErrorType error;
    f.Receive(Data(100, {}), error);
    // Gives the acknowledgement time to fall due. It carries 101 (0x65), the next number expected
    // after 100. The count of 2 also requires that the data frame is not repeated within this
    // time.
    f.owner.nowMs += 400;
    f.channel.Heartbeat();
    ASSERT_EQ(f.owner.udp.size(), 2u);
    EXPECT_EQ(f.owner.udp[0].bytes[1], Net::ReliableUdpFrameType_Data);
    EXPECT_EQ(f.owner.udp[1].bytes, FromHex("19 02 65000000 00"));
    for (const reliable_udp_test::SentMessage& sent : f.owner.udp) {
      const Net::SendOpt& o = sent.options;
      EXPECT_EQ(o.priority, high ? Net::MessagePriority::Ring1 : Net::MessagePriority::Medium);
      EXPECT_EQ(o.reliability, Net::MessageReliability::EngineRaw);
      EXPECT_EQ(o.encryptMode, Net::EncryptMode::EngineRaw);
      EXPECT_EQ(o.compressMode, Net::CompressMode::None);
      EXPECT_EQ(o.routedMulticastMaxPingMs, 100);
      EXPECT_EQ(o.directP2PMulticastMax, 0);
      EXPECT_EQ(o.uniqueId, 0);
      EXPECT_EQ(o.ttl, -1);
      EXPECT_TRUE(o.engineInternal);
      EXPECT_TRUE(o.fraggingOnNeed);
      EXPECT_FALSE(o.hasUniqueId);
    }
  }
}

TEST(ReliableUdpChannel, WhileRelayedDataGoesToTheServerAndAcknowledgementsNowhere) {
  ChannelFixture f;
  f.owner.relayed = true;
  f.Send(Pattern(3));
  f.Beat();
  EXPECT_TRUE(f.owner.udp.empty());
  ASSERT_EQ(f.owner.server.size(), 1u);
  // The length 06 covers the 2 marker bytes, 1 length byte and 3 payload bytes.
  EXPECT_EQ(f.owner.server[0].bytes,
            Concat(FromHex("1d 07000000 64000000 06 1357 03"), Pattern(3)));

  ReliableUdpFrame ack;
  ack.type = Net::ReliableUdpFrameType_Ack;
  EXPECT_FALSE(f.channel.SendOneFrame(ack));
  EXPECT_TRUE(f.channel.SendOneFrame(Data(5, {1})));
  EXPECT_EQ(f.owner.server.size(), 2u);
  EXPECT_TRUE(f.owner.udp.empty());
}

TEST(ReliableUdpChannel, AMessageComesOutOnceItsLastFrameArrives) {
  ChannelFixture f;
  const Bytes first = Pattern(2000, 1), second = Pattern(30, 2);
  const Bytes stream =
      Concat(Concat(FromHex("1357 d00f"), first), Concat(FromHex("1357 1e"), second));
  ErrorType error;
  // The stream is 2004 + 33 = 2037 bytes. The first 1500 complete nothing; the next 527 finish the
  // first message and leave 23 bytes of the second, which waits for the last 10.
  EXPECT_TRUE(f.Receive(Data(100, Bytes(stream.begin(), stream.begin() + 1500)), error).empty());
  const std::vector<Bytes> out =
      f.Receive(Data(101, Bytes(stream.begin() + 1500, stream.end() - 10)), error);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], first);
  EXPECT_EQ(error, ErrorType::Ok);
  Net::ReliableUdpHostStats stats;
  f.channel.GetHost()->GetStats(stats);
  EXPECT_EQ(stats.receivedStreamLength, 3 + 30 - 10);
  EXPECT_EQ(f.Receive(Data(102, Bytes(stream.end() - 10, stream.end())), error),
            std::vector<Bytes>{second});
}

// Each delivered message keeps the road of the frames that carried it, whichever frame
// released it from the receive window; a message with any byte relayed counts as relayed.
TEST(ReliableUdpChannel, EachMessageKeepsTheRelayedFlagOfItsOwnFrames) {
  struct Arrival {
    int32_t number;
    Bytes bytes;
    bool relayed;
  };
  struct Delivered {
    Bytes payload;
    bool relayed;
  };
  const Bytes a = FromHex("1357 02 aa01"), b = FromHex("1357 02 bb02"), c = FromHex("1357 01 cc");
  // Cut right after the header, so the halves are 13 57 02 and aa 01, and a message can get its
  // length by one road and its payload by the other.
  const Bytes aHead(a.begin(), a.begin() + 3), aTail(a.begin() + 3, a.end());
  const Bytes aa = FromHex("aa01"), bb = FromHex("bb02"), cc = FromHex("cc");
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<Delivered> delivered;  // in order, over all arrivals
  };
  // Frames beyond a gap are held and come out with the one that fills it. In the fourth row 101
  // waits with aTail and b; when 100 brings aHead by relay, the first message counts as relayed
  // for its header alone, while b stays direct.
  const Case cases[] = {
      {"direct held behind a relayed gap filler",
       {{101, b, false}, {100, a, true}},
       {{aa, true}, {bb, false}}},
      {"relayed held behind a direct gap filler",
       {{101, b, true}, {100, a, false}},
       {{aa, false}, {bb, true}}},
      {"two held frames of both roads",
       {{102, c, false}, {101, b, true}, {100, a, true}},
       {{aa, true}, {bb, true}, {cc, false}}},
      {"a message split over a direct and a relayed frame",
       {{101, Concat(aTail, b), false}, {100, aHead, true}},
       {{aa, true}, {bb, false}}},
      {"a direct message split around a relayed frame that flushes it",
       {{100, aHead, false}, {102, c, true}, {101, Concat(aTail, b), false}},
       {{aa, false}, {bb, false}, {cc, true}}},
      {"a relayed frame completes a message it did not carry",
       {{100, Concat(b, aHead), false}, {101, aTail, false}, {102, c, true}},
       {{bb, false}, {aa, false}, {cc, true}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ChannelFixture f;
    std::vector<Delivered> delivered;
    for (const Arrival& arrival : test.arrivals) {
      ReliableUdpFrame frame = Data(arrival.number, arrival.bytes);
      frame.relayed = arrival.relayed;
      Net::CReceivedMessageList out;
      ErrorType error;
      f.channel.EnqueReceivedFrameAndGetFlushedMessages(frame, out, error);
      EXPECT_EQ(error, ErrorType::Ok);
      for (const Net::CReceivedMessage& m : out) {
        delivered.push_back(
            {Bytes(m.message.GetData(), m.message.GetData() + m.message.GetLength()), m.relayed});
      }
    }
    ASSERT_EQ(delivered.size(), test.delivered.size());
    for (size_t i = 0; i < delivered.size(); ++i) {
      EXPECT_EQ(delivered[i].payload, test.delivered[i].payload) << i;
      EXPECT_EQ(delivered[i].relayed, test.delivered[i].relayed) << i;
    }
  }
}

TEST(ReliableUdpChannel, ACorruptStreamFailsTheChannelUntilItsEngineIsReset) {
  ChannelFixture f;
  const Bytes good = Pattern(5);
  // A message of 70000 bytes announced to a client that takes 65536.
  const Bytes stream = Concat(Concat(FromHex("1357 05"), good), FromHex("1357 f0a208 00"));
  ErrorType error;
  // The message before the bad header is still delivered, in the same call that reports the error.
  // Only one byte follows the announced length, so the refusal does not wait for the payload.
  EXPECT_EQ(f.Receive(Data(100, stream), error), std::vector<Bytes>{good});
  EXPECT_EQ(error, ErrorType::TooLargeMessage);
  EXPECT_TRUE(f.channel.IsFailed());
  EXPECT_TRUE(f.Receive(Data(101, Concat(FromHex("1357 05"), good)), error).empty());

  // The reset also drops what was left of the bad stream; otherwise the next message would be read
  // as part of it.
  f.channel.ResetEngine(300);
  EXPECT_FALSE(f.channel.IsFailed());
  EXPECT_EQ(f.Receive(Data(300, Concat(FromHex("1357 05"), good)), error),
            std::vector<Bytes>{good});
}

TEST(ReliableUdpChannel, AFrameCutInsideItsNumberChangesNothing) {
  ChannelFixture f;
  Net::CMessage message;
  message.UseInternalBuffer();
  // Only 2 of the number's 4 bytes are present. The read offset of 1 set below puts the reader
  // past the leading type byte.
  const Bytes cut = FromHex("19 01 6400");
  message.Write_NoTestSplitter(cut.data(), static_cast<int>(cut.size()));
  message.SetReadOffset(1);
  Net::CReceivedMessageList out;
  ErrorType error;
  EXPECT_FALSE(f.channel.EnqueReceivedFrameAndGetFlushedMessages(message, out, error));
  EXPECT_EQ(message.GetReadOffset(), 1);
  // Longer than the 400 ms after which a readable frame was acknowledged in an earlier test, so
  // silence here means the cut one was not registered.
  f.owner.nowMs += 1000;
  f.channel.Heartbeat();
  EXPECT_TRUE(f.owner.udp.empty());
  Net::ReliableUdpHostStats stats;
  f.channel.GetHost()->GetStats(stats);
  EXPECT_EQ(stats.totalReceiveDataFrameCount, 0);
}

TEST(ReliableUdpChannel, WithoutAnEngineSendsAreRefusedAndFramesDropped) {
  reliable_udp_test::RecordingOwner owner;
  // Built without the fixture, which would reset the engine at once.
  CRemotePeerReliableUdp channel(owner);
  const Bytes bytes = Pattern(4);
  Net::CSendFragRefs message;
  message.Add(bytes.data(), 4);
  EXPECT_FALSE(channel.SendWithSplitter_Copy(message));
  int32_t reserved = 0;
  EXPECT_FALSE(channel.AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame(reserved));
  ASSERT_EQ(owner.errors.size(), 2u);
  EXPECT_EQ(owner.errors[0]->errorType, ErrorType::P2PReliableUdpFailed);
  EXPECT_EQ(owner.errors[0]->remote, owner.hostId);
  Net::CReceivedMessageList out;
  ErrorType error;
  // Unlike a refused send, a dropped frame still returns true and adds no error for the owner.
  EXPECT_TRUE(
      channel.EnqueReceivedFrameAndGetFlushedMessages(Data(0, FromHex("1357 00")), out, error));
  EXPECT_TRUE(out.empty());
  channel.Heartbeat();
  EXPECT_TRUE(owner.udp.empty());

  channel.ResetEngine(1);
  EXPECT_TRUE(channel.SendWithSplitter_Copy(message));
  EXPECT_TRUE(channel.AllStreamToSenderWindowAndYieldFrameNumberForRelayedLongFrame(reserved));
  // The message takes frame 1, and the number after it is reserved for the caller.
  EXPECT_EQ(reserved, 2);
  EXPECT_EQ(owner.errors.size(), 2u);
}

}  // namespace
