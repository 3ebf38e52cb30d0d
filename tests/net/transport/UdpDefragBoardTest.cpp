/*
 * Feeds datagrams to the receive board and checks when it hands back a complete packet, ignores a
 * datagram or refuses it with a text. Valid input mostly comes from a real send board, so both
 * ends are tested against each other, while malformed input is written as hex or built from a
 * header. The board remembers packet numbers per source address, so tests that reuse a source must
 * clear the board, let time pass or use new numbers. Time is passed in with every call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "UdpBoardFixture.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/Exception.h"
#include "net/runtime/Random.h"
#include "net/transport/udp/UdpPacketDefragBoard.h"
#include "support/Hex.h"

namespace Net {
namespace {

using namespace udp_test;
using test_support::FromHex;

constexpr int32_t kMaxLength = 65536;

struct Pushed {
  // The packet is filled in only for an assembled result; for other results it stays empty.
  UdpDefragResult result;
  Bytes packet;
  std::string error;
};

// One datagram into a board; a complete packet's bytes are copied out.
Pushed PushTo(CUdpPacketDefragBoard& board, const Bytes& datagram, const AddrPort& from,
              int64_t nowMs = 0, HostID sourceHostID = 0, HostID localHostID = 0) {
  UdpDatagramIn in;
  in.data = datagram.data();
  in.length = static_cast<int>(datagram.size());
  in.source = from;
  in.sourceHostID = sourceHostID;
  in.localHostID = localHostID;
  in.messageMaxLength = kMaxLength;
  in.nowMs = nowMs;
  CAssembledPacket out;
  Pushed pushed;
  pushed.result = board.PushFragmentAndPopAssembledPacket(in, out, pushed.error);
  // The bytes are copied because the assembled packet is a local object that ends with this
  // function.
  if (pushed.result == UdpDefrag_Assembled) pushed.packet.assign(out.data, out.data + out.length);
  return pushed;
}

class UdpDefragBoardTest : public ::testing::Test {
 protected:
  Pushed Push(const Bytes& datagram, const AddrPort& from, int64_t nowMs = 0,
              HostID sourceHostID = 0, HostID localHostID = 0) {
    return PushTo(board, datagram, from, nowMs, sourceHostID, localHostID);
  }
  Pushed Push(const Bytes& datagram) { return Push(datagram, source); }

  // The datagrams a send board makes of one message.
  std::vector<Bytes> DatagramsOf(const Bytes& message, bool fraggingOnNeed = true) {
    // The same send board serves the whole test, so its packet numbers go on from call to call.
    // The first message gets number 1.
    EXPECT_TRUE(Add(sender, source, message, 0, Options(MessagePriority::Medium, fraggingOnNeed)));
    std::vector<Bytes> datagrams;
    for (Datagram& datagram : PopAll(sender, 0)) datagrams.push_back(std::move(datagram.bytes));
    return datagrams;
  }

  CUdpPacketFragBoard sender;
  CUdpPacketDefragBoard board;
  CAssembledPacket out;
  const AddrPort source = Address(50001);
};

TEST_F(UdpDefragBoardTest, AssemblesFragmentsInAnyOrderOnce) {
  const Bytes message = Pattern(3000, 9);
  const std::vector<Bytes> fragments = DatagramsOf(message);
  ASSERT_EQ(fragments.size(), 3u);
  // The third order repeats fragment 1 before the packet is complete. The repeat must not be
  // counted as a new fragment, or assembly would end one fragment early.
  struct Case {
    std::vector<int> order;
    std::vector<UdpDefragResult> results;
  } cases[] = {
      {{0, 1, 2}, {UdpDefrag_Nothing, UdpDefrag_Nothing, UdpDefrag_Assembled}},
      {{2, 0, 1}, {UdpDefrag_Nothing, UdpDefrag_Nothing, UdpDefrag_Assembled}},
      {{1, 1, 0, 2},
       {UdpDefrag_Nothing, UdpDefrag_Nothing, UdpDefrag_Nothing, UdpDefrag_Assembled}},
  };
  for (const Case& c : cases) {
    // All three cases use the same packet number from the same source. Without clearing, the
    // second case would be ignored as a repeat of the first.
    board.Clear();
    for (size_t i = 0; i < c.order.size(); ++i) {
      const Pushed pushed = Push(fragments[static_cast<size_t>(c.order[i])]);
      ASSERT_EQ(pushed.result, c.results[i]) << i;
      if (pushed.result == UdpDefrag_Assembled) {
        EXPECT_EQ(pushed.packet, message);
      }
    }
    // The complete packet again, fragment by fragment, within the loss window.
    for (const Bytes& fragment : fragments) {
      // A completed number is remembered, so its fragments are dropped without starting a new
      // assembly.
      EXPECT_EQ(Push(fragment).result, UdpDefrag_Nothing);
    }
    EXPECT_EQ(board.GetAssemblingPacketCount(), 0u);  // the duplicate went at once
  }
  // After the loss window was cleared the number is accepted again.
  board.DoForLongInterval(3001);
  // The same fragments are pushed again at 3001, and completing them has to yield the packet a
  // second time.
  for (size_t i = 0; i < 2; ++i) Push(fragments[i], source, 3001);
  EXPECT_EQ(Push(fragments[2], source, 3001).result, UdpDefrag_Assembled);
}

TEST_F(UdpDefragBoardTest, RefusesMalformedDatagramsWithTheirTexts) {
  // The top two bits of the control byte, the second one, give the kind: 0 and 3 are refused, 1 is
  // a fragment and 2 a whole packet. The checks run in the order of the numbered texts, so each
  // row has to pass the earlier ones. In 044003050102 the length 3 is valid, but only two payload
  // bytes follow packet number 5, so check #2 refuses it.
  struct Case {
    const char* hex;
    const char* error;
  } cases[] = {
      {"24", "UDP frag header missing!"},
      {"24a02805", "UDP frag header missing!"},
      {"05000501", "Cannot identify UDP fragment nor full packet! fragheaderSplitter=0"},
      {"05c00501", "Cannot identify UDP fragment nor full packet! fragheaderSplitter=3"},
      {"0440000501", "UDP frag length is wrong #1! packetlength=0, maxlength=65536, fragID=0"},
      {"0440ff0501", "UDP frag length is wrong #1! packetlength=-1, maxlength=65536, fragID=0"},
      {"045000000105", "UDP frag length is wrong #1! packetlength=0, maxlength=65536, fragID=0"},
      // 3000 bytes, fragID 3 > 3000 / 1300
      {"0450b80b0503", "UDP frag length is wrong #1! packetlength=3000, maxlength=65536, fragID=3"},
      // 65537 bytes, above the maximum
      {"0470010001000500",
       "UDP frag length is wrong #1! packetlength=65537, maxlength=65536, fragID=0"},
      {"044003050102", "UDP frag length is wrong #2! desiredFragLength=3, fragPayloadLength=2"},
      // 2600 bytes in two fragments; fragID 2 with its empty payload passes the length checks
      {"0450280a0502", "UDP FragID is wrong!"},
      {"0480030501", "UDP full packet length is wrong!"},
      {"048003050102", "UDP full packet length is wrong!"},
      {"0480030501020304", "UDP full packet length is wrong!"},
      {"0480000501", "UDP full packet length is wrong!"},
  };
  for (const Case& c : cases) {
    const Pushed pushed = Push(FromHex(c.hex));
    EXPECT_EQ(pushed.result, UdpDefrag_Refused) << c.hex;
    EXPECT_EQ(pushed.error, c.error) << c.hex;
  }
  // Refused datagrams must leave no assembly memory behind.
  EXPECT_EQ(board.GetAssemblingBytes(), 0);
  // A negative length is a caller's error, not bad network input, so it throws instead of
  // returning a refusal.
  UdpDatagramIn negative;
  negative.length = -1;
  std::string error;
  EXPECT_THROW(board.PushFragmentAndPopAssembledPacket(negative, out, error), Exception);
}

TEST_F(UdpDefragBoardTest, AConflictingLengthDropsThePacketUnderAssembly) {
  const std::vector<Bytes> fragments = DatagramsOf(Pattern(3000));
  ASSERT_EQ(Push(fragments[0]).result, UdpDefrag_Nothing);
  // The same packet number (1) as a 2600-byte unit.
  Bytes other = FromHex("2050280a0101");
  // 2600 bytes are two full fragments, and this is the second one, so it needs exactly 1300
  // payload bytes to pass checks #1 and #2 and reach the comparison with the packet already under
  // assembly.
  other.resize(other.size() + 1300, 0);
  const Pushed pushed = Push(other);
  EXPECT_EQ(pushed.result, UdpDefrag_Refused);
  EXPECT_EQ(pushed.error,
            "UDP frag length is wrong #3! assembledDataCount=3000, packetLength=2600");
  // The conflict discards the earlier 3000-byte assembly too, not just the fragment that
  // disagreed.
  EXPECT_EQ(board.GetAssemblingPacketCount(), 0u);
}

TEST_F(UdpDefragBoardTest, FiltersByTheNibblesOfTheTag) {
  // The low nibble of the tag names the receiver and is compared with the low nibble of the local
  // host; the high nibble names the sender and is compared with the source host. A nibble of 0 on
  // either side matches everything.
  struct Case {
    uint8_t filterTag;
    HostID sourceHostID;
    HostID localHostID;
    UdpDefragResult result;
  } cases[] = {
      {0x05, 0, 0x13, UdpDefrag_Nothing},    // receiver 5, local ...3
      {0x05, 0, 0x15, UdpDefrag_Assembled},  // receiver 5, local ...5
      {0x05, 0, 0x10, UdpDefrag_Assembled},  // local nibble 0 takes all
      {0x00, 0, 0x13, UdpDefrag_Assembled},  // receiver 0 goes to every host
      {0x70, 0x22, 0, UdpDefrag_Nothing},    // sender 7, known source ...2
      {0x70, 0x27, 0, UdpDefrag_Assembled}, {0x70, 0, 0, UdpDefrag_Assembled},  // unknown source
  };
  // Every case starts a new send board, whose first packet is number 1 again. A new port per case
  // makes it a new source, so the number is not taken for a repeat.
  int port = 50100;
  for (const Case& c : cases) {
    CUdpPacketFragBoard fresh;
    const AddrPort from = Address(static_cast<uint16_t>(port++));
    ASSERT_TRUE(Add(fresh, from, {1, 2, 3}, 0, Options(), 2, c.filterTag));
    const std::vector<Datagram> datagrams = PopAll(fresh, 0);
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(Push(datagrams[0].bytes, from, 0, c.sourceHostID, c.localHostID).result, c.result)
        << int(c.filterTag) << " " << c.sourceHostID << " " << c.localHostID;
  }
}

TEST_F(UdpDefragBoardTest, ExpiresPacketsAndForgetsSilentSources) {
  const std::vector<Bytes> fragments = DatagramsOf(Pattern(3000));
  // This one fragment starts two clocks at 1000. The unfinished packet lives for 10000 ms, until
  // 11000 inclusive, and the silent source for 12900 ms, until 13900 inclusive; one millisecond
  // later each is gone.
  ASSERT_EQ(Push(fragments[0], source, 1000).result, UdpDefrag_Nothing);
  board.PruneTooOldDefragBoard(11000);
  EXPECT_EQ(board.GetAssemblingPacketCount(), 1u);
  board.PruneTooOldDefragBoard(11001);
  EXPECT_EQ(board.GetAssemblingPacketCount(), 0u);
  EXPECT_EQ(board.GetSourceCount(), 1u);
  board.PruneTooOldDefragBoard(1000 + 12900);
  EXPECT_EQ(board.GetSourceCount(), 1u);
  board.PruneTooOldDefragBoard(1000 + 12901);
  EXPECT_EQ(board.GetSourceCount(), 0u);
}

// Many messages through a send board, then a lossy, reordering, duplicating network, then the
// receive board and the stream framing: every packet that arrives whole is delivered exactly
// once, and with no drops every message arrives.
TEST_F(UdpDefragBoardTest, ASeededShufflerDeliversEveryCompletePacketOnce) {
  for (uint32_t seed : {1u, 2u, 3u, 77u}) {
    CRandom random;
    random.InitializeSeed(seed);
    // Of the four seeds only 2 is even, so one run loses datagrams and the other three must
    // deliver everything.
    const bool lossy = seed % 2 == 0;
    CUdpPacketFragBoard senderBoard;
    CUdpPacketDefragBoard receiver;
    std::map<uint32_t, Bytes> sent;
    std::vector<Bytes> datagrams;
    for (uint32_t index = 0; index < 300; ++index) {
      // Four bytes is the least that holds the index written below. Most messages are short enough
      // to share a unit, and the occasional long ones have to be split.
      const int length = 4 + random.Next(random.Next(9) == 0 ? 9000 : 600);
      Bytes payload = Pattern(static_cast<size_t>(length), static_cast<uint8_t>(index));
      // The index goes in little-endian, so message 258 starts with 02 01 00 00. It lets the
      // receiving side find the original whatever the order of arrival.
      for (int i = 0; i < 4; ++i)
        payload[static_cast<size_t>(i)] = static_cast<uint8_t>(index >> (8 * i));
      sent[index] = payload;
      // The payload is framed because several messages may share one packet, and the framing is
      // what separates them again.
      ASSERT_TRUE(Add(senderBoard, source, Framed(payload), 0,
                      Options(static_cast<MessagePriority>(random.Next(5)), random.Next(3) != 0)));
      // Emptying the board at random moments varies how many messages wait together, and with that
      // how they are coalesced.
      if (random.Next(7) == 0) {
        for (Datagram& datagram : PopAll(senderBoard, 0))
          datagrams.push_back(std::move(datagram.bytes));
      }
    }
    for (Datagram& datagram : PopAll(senderBoard, 0))
      datagrams.push_back(std::move(datagram.bytes));

    std::vector<Bytes> network;
    for (const Bytes& datagram : datagrams) {
      if (lossy && random.Next(9) == 0) continue;
      network.push_back(datagram);
      // Duplicates are added in the lossless runs as well, since exactly-once delivery has to hold
      // there too.
      if (random.Next(9) == 0) network.push_back(datagram);
    }
    // Swapping each place, from the back, with one at or before it mixes fragments of different
    // packets together.
    for (size_t i = network.size(); i > 1; --i) {
      std::swap(network[i - 1],
                network[static_cast<size_t>(random.Next(static_cast<int32_t>(i - 1)))]);
    }

    std::map<uint32_t, int> delivered;
    for (const Bytes& datagram : network) {
      // All pushes happen at time 0, so no remembered number expires and every duplicate must be
      // recognised.
      const Pushed pushed = PushTo(receiver, datagram, source);
      ASSERT_NE(pushed.result, UdpDefrag_Refused) << pushed.error;
      if (pushed.result != UdpDefrag_Assembled) continue;
      CReceivedMessageList messages;
      CTcpLayerMessageExtractor extractor;
      extractor.receivedData = pushed.packet.data();
      extractor.receivedLength = static_cast<int>(pushed.packet.size());
      extractor.outputMessages = &messages;
      extractor.messageMaxLength = kMaxLength;
      ErrorType type = ErrorType::Ok;
      // One packet can hold several messages, but it always ends on a message boundary, so the
      // extractor has to use up every byte.
      ASSERT_GE(extractor.Extract(type, false), 1);
      ASSERT_EQ(extractor.consumedLength, static_cast<int>(pushed.packet.size()));
      for (CReceivedMessage& message : messages) {
        const uint8_t* bytes = message.message.GetData();
        // The top byte is cast before the shift because shifting a promoted int by 24 could run
        // into its sign bit.
        const uint32_t index =
            bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        ASSERT_TRUE(sent.contains(index));
        EXPECT_EQ(Bytes(bytes, bytes + message.message.GetLength()), sent[index]);
        ++delivered[index];
      }
    }
    for (const auto& [index, count] : delivered)
      EXPECT_EQ(count, 1) << "seed " << seed << " #" << index;
    if (!lossy) {
      EXPECT_EQ(delivered.size(), sent.size()) << "seed " << seed;
    } else {
      // One lost fragment costs its whole packet with every message in it, so the lossy run only
      // asks for more than half.
      EXPECT_GT(delivered.size(), sent.size() / 2) << "seed " << seed;
    }
  }
}

// Forged fragments of giant packets from many addresses: what the board holds stays within its
// bounds, and a real packet still gets through afterwards.
TEST_F(UdpDefragBoardTest, ForgedFloodsStayWithinTheBounds) {
  // The limits are far smaller than the flood: 20000 fragments from up to about 200 ports press
  // against 16 sources and 1000000 bytes.
  UdpDefragLimits limits;
  limits.sourceAssemblyBytes = 200000;
  limits.totalAssemblyBytes = 1000000;
  limits.maxSources = 16;
  CUdpPacketDefragBoard bounded(limits);
  CRandom random;
  random.InitializeSeed(5);
  for (int i = 0; i < 20000; ++i) {
    FragHeader header;
    header.splitter = UdpSplitter(UdpDatagramKind_Fragment, static_cast<uint8_t>(random.Next(255)));
    // The length is above 1300, so the packet can never be complete with one fragment, and the
    // board has to set memory aside for it. The fragment number stays 0, and a first fragment must
    // carry a full MTU of payload.
    header.packetLength = 1301 + random.Next(kMaxLength - 1301);
    header.packetID = static_cast<int32_t>(random.NextUInt32());
    Bytes forged(kUdpFragHeaderMaxLength);
    // The buffer first has room for the longest header, then is resized to the header actually
    // written plus a zero-filled payload.
    forged.resize(static_cast<size_t>(WriteFragHeader(header, forged.data())) + kUdpMtuLength);
    const Pushed pushed =
        PushTo(bounded, forged, Address(static_cast<uint16_t>(1 + random.Next(200))));
    // A full board still accepts each fragment: it gives up older state to stay within its limits
    // and does not refuse the newcomer.
    ASSERT_EQ(pushed.result, UdpDefrag_Nothing) << pushed.error;
    ASSERT_LE(bounded.GetAssemblingBytes(), limits.totalAssemblyBytes);
    ASSERT_LE(bounded.GetSourceCount(), limits.maxSources);
  }
  // The lower bound shows that the flood really filled the board; a board that stored nothing
  // would pass the upper limits as well.
  EXPECT_GT(bounded.GetAssemblingBytes(), limits.totalAssemblyBytes / 2);

  // A real packet from a new source still gets through.
  bool assembled = false;
  const Bytes message = Pattern(3000, 4);
  for (const Bytes& fragment : DatagramsOf(message)) {
    // This source is new to a board already under pressure, so room has to be made for it, and its
    // own three fragments must then stay until the packet is complete.
    const Pushed pushed = PushTo(bounded, fragment, source);
    if (pushed.result == UdpDefrag_Assembled) {
      assembled = true;
      EXPECT_EQ(pushed.packet, message);
    }
  }
  EXPECT_TRUE(assembled);
}

}  // namespace
}  // namespace Net
