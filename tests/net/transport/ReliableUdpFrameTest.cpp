/*
 * Checks the byte form of reliable UDP frames, both against exact hex strings and by writing a
 * frame and reading it back. DataFrame makes a frame, Wire turns it into one byte vector and Read
 * parses such a vector. Further cases cover relayed forms, cloning, the frame length that follows
 * from the MTU and the choice of the first frame number. The MTU is shared static state, so the
 * test that changes it does so through a scope object that puts the old value back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ReliableUdpTestOwner.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/Random.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "net/transport/reliable_udp/ReliableUdpFrame.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"
#include "support/Hex.h"

namespace {

using Net::CRemotePeerReliableUdpHelper;
using Net::ReliableUdpFrame;
using reliable_udp_test::Bytes;
using reliable_udp_test::Joined;
using test_support::FromHex;

// Without an acknowledgement its two fields stay 0 and false, because the wire form leaves them
// out and the round trip compares them with what a fresh frame holds after reading. Payload byte i
// is 0xA0 + i cut to eight bits, so it wraps to 0 at i = 96.
ReliableUdpFrame DataFrame(int32_t number, int n, bool hasAck = false) {
  ReliableUdpFrame frame;
  frame.type = Net::ReliableUdpFrameType_Data;
  frame.frameNumber = number;
  frame.hasAck = hasAck;
  // The four bytes differ, so a wrong byte order would show: 0x0A0B0C0D has to appear as 0d0c0b0a.
  frame.ackFrameNumber = hasAck ? 0x0A0B0C0D : 0;
  frame.maySpuriousRto = hasAck;
  frame.data.UseInternalBuffer();
  for (int i = 0; i < n; ++i) frame.data->Add(static_cast<uint8_t>(0xA0 + i));
  return frame;
}

// The builder gets header as storage beside the fragment list, so header has to live until Joined
// has gathered the bytes.
Bytes Wire(const ReliableUdpFrame& frame) {
  Net::CSendFragRefs output;
  Net::CSmallStackAllocMessage header;
  CRemotePeerReliableUdpHelper::BuildSendDataFromFrame(frame, output, header);
  return Joined(output);
}

// Reads the bytes after the message type byte, as the dispatch hands them over.
bool Read(const Bytes& wire, ReliableUdpFrame& frame) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(wire.data(), static_cast<int>(wire.size()));
  message.SetReadOffset(1);
  return Net::ReadReliableUdpFrame(message, frame);
}

TEST(ReliableUdpFrame, DirectFormsHaveTheirExactBytes) {
  // After the message type 19 come the frame type 01, the little-endian frame number, the
  // acknowledgement flag 00, the length 03 and the payload.
  EXPECT_EQ(Wire(DataFrame(0x01020304, 3)), FromHex("19 01 04030201 00 03 a0a1a2"));
  // With the flag at 01, the acknowledged number and one byte for maySpuriousRto stand before the
  // length. The number -2 is written in two's complement as feffffff.
  EXPECT_EQ(Wire(DataFrame(-2, 2, true)), FromHex("19 01 feffffff 01 0d0c0b0a 01 02 a0a1"));
  ReliableUdpFrame ack;
  ack.type = Net::ReliableUdpFrameType_Ack;
  ack.ackFrameNumber = 0x11223344;
  EXPECT_EQ(Wire(ack), FromHex("19 02 44332211 00"));
}

// The fields before the length take 7 bytes, or 12 with an acknowledgement. The length field takes
// one byte up to 63 and two in the larger cases: 7 + 1 + 63 = 71, 7 + 2 + 64 = 73 and 12 + 2 +
// 1282 = 1296.
TEST(ReliableUdpFrame, DataFrameLengthsFollowTheLengthField) {
  struct Case {
    int n;
    bool hasAck;
    size_t length;
  };
  for (const Case& c :
       {Case{0, false, 8}, Case{10, false, 18}, Case{63, false, 71}, Case{64, false, 73},
        Case{0, true, 13}, Case{63, true, 76}, Case{1282, true, 1296}}) {
    EXPECT_EQ(Wire(DataFrame(5, c.n, c.hasAck)).size(), c.length) << c.n << " " << c.hasAck;
  }
}

TEST(ReliableUdpFrame, AnUnknownTypeSendsNothing) {
  ReliableUdpFrame frame = DataFrame(1, 4);
  frame.type = 3;
  Net::CSendFragRefs output;
  // The list starts with one fragment, so a count of 0 shows that the builder empties it and does
  // not merely leave it alone.
  output.Add(frame.data->GetData(), 1);
  Net::CSmallStackAllocMessage header;
  CRemotePeerReliableUdpHelper::BuildSendDataFromFrame(frame, output, header);
  EXPECT_EQ(output.GetFragmentCount(), 0);
}

TEST(ReliableUdpFrame, ReadingGivesBackWhatWasWritten) {
  for (const ReliableUdpFrame& sent : {DataFrame(77, 0), DataFrame(-5, 200, true)}) {
    ReliableUdpFrame got;
    ASSERT_TRUE(Read(Wire(sent), got));
    EXPECT_EQ(got.type, sent.type);
    EXPECT_EQ(got.frameNumber, sent.frameNumber);
    EXPECT_EQ(got.hasAck, sent.hasAck);
    EXPECT_EQ(got.ackFrameNumber, sent.ackFrameNumber);
    EXPECT_EQ(got.maySpuriousRto, sent.maySpuriousRto);
    ASSERT_EQ(got.GetDataLength(), sent.GetDataLength());
    if (sent.GetDataLength() > 0) {
      EXPECT_EQ(Bytes(got.data->GetData(), got.data->GetData() + got.GetDataLength()),
                Bytes(sent.data->GetData(), sent.data->GetData() + sent.GetDataLength()));
    }
  }
  ReliableUdpFrame ack;
  ASSERT_TRUE(Read(FromHex("19 02 0a000000 01"), ack));
  EXPECT_EQ(ack.type, Net::ReliableUdpFrameType_Ack);
  EXPECT_EQ(ack.ackFrameNumber, 10);
  EXPECT_TRUE(ack.maySpuriousRto);
}

TEST(ReliableUdpFrame, EveryCutOrOverlongFrameIsDropped) {
  for (const Bytes& whole : {Wire(DataFrame(9, 20, true)), FromHex("19 02 0a000000 01")}) {
    // Cuts start at 1 because Read skips the type byte, which therefore has to be present.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      ReliableUdpFrame frame;
      EXPECT_FALSE(Read(Bytes(whole.begin(), whole.begin() + cut), frame)) << cut;
    }
  }
  // The length field claims one byte more than the message holds.
  ReliableUdpFrame frame;
  EXPECT_FALSE(Read(FromHex("19 01 09000000 00 04 a0a1a2"), frame));
  // The same bytes with a length of 3 are accepted, so the refusal above comes from the length
  // alone.
  EXPECT_TRUE(Read(FromHex("19 01 09000000 00 03 a0a1a2"), frame));
}

TEST(ReliableUdpFrame, RelayedFormsCarryTheirHostAndNumber) {
  Net::CSendFragRefs output;
  Net::CSmallStackAllocMessage header;
  CRemotePeerReliableUdpHelper::BuildLingerDataFrame1(7, DataFrame(100, 3), output, header);
  EXPECT_EQ(Joined(output), FromHex("1d 07000000 64000000 03 a0a1a2"));

  const Bytes delivery = FromHex("20 09000000 64000000 03 a0a1a2");
  struct Case {
    int cut;
    int maxLength;
    bool ok;
  };
  // The payload is 3 bytes long: a limit of 2 refuses it, a cut of 1 leaves 2 of the claimed 3,
  // and a cut of 4 takes the length field away as well.
  for (const Case& c :
       {Case{0, 3, true}, Case{0, 2, false}, Case{1, 3, false}, Case{4, 3, false}}) {
    Net::CMessage message;
    message.UseInternalBuffer();
    message.Write_NoTestSplitter(delivery.data(), static_cast<int>(delivery.size()) - c.cut);
    message.SetReadOffset(1);
    Net::RelayedFrameHeader read;
    ASSERT_EQ(Net::ReadRelayedFrameHeader(message, c.maxLength, read), c.ok) << c.cut;
    if (!c.ok) {
      // A refused header leaves the read offset where it was before the call, just past the type
      // byte.
      EXPECT_EQ(message.GetReadOffset(), 1);
      continue;
    }
    EXPECT_EQ(read.sender, 9u);
    EXPECT_EQ(read.frameNumber, 100);
    EXPECT_EQ(read.length, 3);
    // Only the header is consumed; the payload stays in the message for the caller to read.
    EXPECT_EQ(message.GetRemainingLength(), 3);
  }
}

TEST(ReliableUdpFrame, ARelayedLongFrameJoinsThePayloadPieces) {
  const Bytes a = {1, 2}, c = {3, 4, 5};
  Net::CSendFragRefs payload;
  payload.Add(a.data(), 2);
  // An empty piece between two others must neither end the joining nor add a byte.
  payload.Add(a.data(), 0);
  payload.Add(c.data(), 3);
  ReliableUdpFrame frame;
  CRemotePeerReliableUdpHelper::BuildRelayed2LongDataFrame(42, payload, frame);
  EXPECT_EQ(frame.type, Net::ReliableUdpFrameType_Data);
  EXPECT_EQ(frame.frameNumber, 42);
  EXPECT_EQ(Bytes(frame.data->GetData(), frame.data->GetData() + frame.GetDataLength()),
            (Bytes{1, 2, 3, 4, 5}));
}

TEST(ReliableUdpFrame, CloneOwnsItsBytes) {
  const ReliableUdpFrame frame = DataFrame(3, 4, true);
  ReliableUdpFrame copy;
  frame.CloneTo(copy);
  // The source is changed after cloning; a shared buffer would show the 0 in the copy too.
  frame.data->operator[](0) = 0;
  EXPECT_EQ(copy.data->operator[](0), 0xA0);
  EXPECT_EQ(copy.ackFrameNumber, frame.ackFrameNumber);
}

// Restores the MTU a test changed.
class MtuScope {
 public:
  explicit MtuScope(int32_t mtu) : saved_(Net::CNetConfig::MtuLength) {
    Net::CNetConfig::MtuLength = mtu;
  }
  ~MtuScope() { Net::CNetConfig::MtuLength = saved_; }

 private:
  int32_t saved_;
};

// A full frame with an acknowledgement, framed for the datagram path, is one datagram payload.
TEST(ReliableUdpFrame, AFullFrameFillsOneDatagramExactly) {
  for (int32_t mtu : {1300, 2000, 800, 9000}) {
    MtuScope scope(mtu);
    // Read after the MTU is set, because the frame length is derived from it.
    const int n = Net::ReliableUdpConfig::GetFrameLength();
    // One byte more than the frame length has to overshoot the MTU, which proves that the length
    // is the largest that fits.
    for (int extra : {0, 1}) {
      const Bytes frame = Wire(DataFrame(1, n + extra, true));
      Net::CSendFragRefs payload, framed;
      payload.Add(frame.data(), static_cast<int>(frame.size()));
      Net::CSmallStackAllocMessage header;
      Net::CTcpLayer_Common::AddSplitterButShareBuffer(payload, framed, header, false);
      if (extra == 0) {
        EXPECT_EQ(framed.GetTotalLength(), mtu) << mtu;
      } else {
        EXPECT_GT(framed.GetTotalLength(), mtu) << mtu;
      }
    }
  }
  // The scopes have ended, so these hold for the restored MTU. The divisions drop the remainder,
  // giving 8179 frames and 254 acknowledgements.
  EXPECT_EQ(Net::ReliableUdpConfig::GetFrameLength(), 1282);
  EXPECT_EQ(Net::ReliableUdpConfig::GetMaxSendSpeedInFrameCount(), 10485760 / 1282);
  EXPECT_EQ(Net::ReliableUdpConfig::GetMaxAckCountInOneFrame(), (1282 - 10) / 5);
}

TEST(ReliableUdpFrame, FirstFrameNumbersAreNeverZero) {
  Net::CRandom random;
  // With true the result is the fixed number 100, even though the generator has not been seeded
  // yet.
  EXPECT_EQ(CRemotePeerReliableUdpHelper::GetRandomFrameNumber(random, true), 100);
  // A draw is rounded down to a multiple of 100, and a result of 0 becomes 1: 57 gives 1 and 12345
  // gives 12300.
  EXPECT_EQ(CRemotePeerReliableUdpHelper::FrameNumberFromDraw(57), 1);
  EXPECT_EQ(CRemotePeerReliableUdpHelper::FrameNumberFromDraw(0), 1);
  EXPECT_EQ(CRemotePeerReliableUdpHelper::FrameNumberFromDraw(12345), 12300);
  EXPECT_EQ(CRemotePeerReliableUdpHelper::FrameNumberFromDraw(2147483647), 2147483600);
  random.InitializeSeed(5);
  for (int i = 0; i < 100; ++i) {
    const int32_t number = CRemotePeerReliableUdpHelper::GetRandomFrameNumber(random, false);
    EXPECT_TRUE(number == 1 || (number > 0 && number % 100 == 0)) << number;
  }
}

}  // namespace
