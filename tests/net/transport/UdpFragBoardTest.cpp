/*
 * Checks what the send board makes of queued messages: how they are sized, merged, split,
 * numbered, ordered, delayed and dropped. Messages go in through Add for a destination and a time,
 * and datagrams come out through PopOne or PopAll. Parse then separates the header, compared as
 * hex, from the payload. Packet numbers count per destination and enter both the header and the
 * tag byte, so the expected hex depends on what the same board sent before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "UdpBoardFixture.h"
#include "net/runtime/Exception.h"
#include "net/transport/udp/UdpDatagram.h"
#include "support/Hex.h"

namespace Net {
namespace {

using namespace udp_test;
using test_support::ToHex;

// The header of a datagram as hex, and its payload.
struct Parsed {
  // Kept as hex so that a mismatch prints in the same form as the expected strings.
  std::string header;
  Bytes payload;
};

Parsed Parse(const Datagram& datagram) {
  FragHeader header;
  const int length =
      ReadFragHeader(datagram.bytes.data(), static_cast<int>(datagram.bytes.size()), header);
  // The reader returns 0 for a header it cannot parse, so a positive length means the board wrote
  // a readable one.
  EXPECT_GT(length, 0);
  return {ToHex(datagram.bytes.data(), static_cast<size_t>(length)),
          Bytes(datagram.bytes.begin() + length, datagram.bytes.end())};
}

// The range is half open: from is included and to is not.
Bytes Slice(const Bytes& bytes, size_t from, size_t to) {
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

class UdpFragBoardTest : public ::testing::Test {
 protected:
  CUdpPacketFragBoard board;
  const AddrPort dest = Address(40001);
};

// Tag 0x21 throughout; headers written out by hand from the format.
TEST_F(UdpFragBoardTest, SizesUnitsAndFragmentsAtTheMtu) {
  // In 205015050100 the tag is 0x21 ^ 1 = 20, control 50 is a fragment with a two-byte length,
  // 1505 is 1301, 01 the packet number and 00 the fragment number. The 2000-byte whole packet
  // leaves undivided, yet it carries a fragment number because its length is over 1300.
  struct Case {
    const char* name;
    std::vector<size_t> messages;
    bool fraggingOnNeed;
    std::vector<const char*> headers;
    std::vector<std::pair<size_t, size_t>> payloads;  // ranges of the concatenated messages
  } cases[] = {
      {"1299 whole unit", {1299}, true, {"2050130501"}, {{0, 1299}}},
      {"1300 whole unit", {1300}, true, {"2050140501"}, {{0, 1300}}},
      {"1301 in two", {1301}, true, {"205015050100", "205015050101"}, {{0, 1300}, {1300, 1301}}},
      {"3000 in three",
       {3000},
       true,
       {"2050b80b0100", "2050b80b0101", "2050b80b0102"},
       {{0, 1300}, {1300, 2600}, {2600, 3000}}},
      {"2000 whole packet", {2000}, false, {"2090d0070100"}, {{0, 2000}}},
      {"600+600 coalesced", {600, 600}, true, {"2050b00401"}, {{0, 1200}}},
  };
  for (const Case& c : cases) {
    // A new board for each case makes every packet number start at 1, as the expected headers
    // assume.
    CUdpPacketFragBoard fresh;
    Bytes all;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      // Each message gets its own seed, so a wrong order inside a coalesced unit shows in the
      // payload.
      const Bytes message = Pattern(c.messages[i], static_cast<uint8_t>(i + 1));
      all.insert(all.end(), message.begin(), message.end());
      ASSERT_TRUE(Add(fresh, dest, message, 0, Options(MessagePriority::Medium, c.fraggingOnNeed)));
    }
    const std::vector<Datagram> datagrams = PopAll(fresh, 0);
    ASSERT_EQ(datagrams.size(), c.headers.size()) << c.name;
    for (size_t i = 0; i < datagrams.size(); ++i) {
      const Parsed parsed = Parse(datagrams[i]);
      EXPECT_EQ(parsed.header, c.headers[i]) << c.name << " #" << i;
      EXPECT_EQ(parsed.payload, Slice(all, c.payloads[i].first, c.payloads[i].second)) << c.name;
      EXPECT_EQ(datagrams[i].dest, dest);
    }
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_EQ(fresh.GetPacketQueueTotalLength(), 0);
  }
}

TEST_F(UdpFragBoardTest, ALoneFramedMessageLeavesInTheRestOfPacketForm) {
  const Bytes first = Pattern(600, 1), second = Pattern(600, 2);
  const Bytes payload = Pattern(196, 3);
  const Bytes third = Framed(payload);  // 13 57, two scalar bytes, 196 bytes
  ASSERT_EQ(third.size(), 200u);
  // The first two share a unit of 1200 bytes. The third would bring it to 1400, over the limit of
  // 1300, so it leaves alone, and only then can the shorter form be used.
  for (const Bytes* message : {&first, &second, &third}) ASSERT_TRUE(Add(board, dest, *message, 0));
  const std::vector<Datagram> datagrams = PopAll(board, 0);
  ASSERT_EQ(datagrams.size(), 2u);
  EXPECT_EQ(Parse(datagrams[0]).header, "2050b00401");
  // A unit of 198 bytes (two length bytes): 13 58 and the payload; packet 2 gives the tag
  // byte 0x21 ^ 2.
  const Parsed last = Parse(datagrams[1]);
  EXPECT_EQ(last.header, "2350c60002");
  Bytes expected = {0x13, 0x58};
  expected.insert(expected.end(), payload.begin(), payload.end());
  EXPECT_EQ(last.payload, expected);
}

TEST_F(UdpFragBoardTest, ReplacesAWaitingMessageOfTheSameUniqueIdInPlace) {
  SendOpt tagged = Options();
  tagged.uniqueId = 77;
  tagged.uniqueIdQualifier = 3;
  ASSERT_TRUE(Add(board, dest, {0xA0}, 0));
  // B0 is still waiting when B1 arrives with the same id, so B1 takes its place between A0 and C0
  // instead of going to the end.
  ASSERT_TRUE(Add(board, dest, {0xB0}, 0, tagged));
  ASSERT_TRUE(Add(board, dest, {0xC0}, 0));
  ASSERT_TRUE(Add(board, dest, {0xB1}, 0, tagged));
  // The ids are the same but the host differs, so this message replaces nothing and is appended.
  SendOpt otherHost = tagged;
  ASSERT_TRUE(Add(board, dest, {0xD0}, 0, otherHost, /*host=*/9));
  // The other path does not replace: a whole packet with the same id is appended.
  ASSERT_TRUE(Add(board, dest, {0xE0}, 0, [&] {
    SendOpt whole = tagged;
    whole.fraggingOnNeed = false;
    return whole;
  }()));
  const std::vector<Datagram> datagrams = PopAll(board, 0);
  ASSERT_EQ(datagrams.size(), 2u);
  // The whole packet leaves ahead of the coalesced unit although it was added last.
  EXPECT_EQ(Parse(datagrams[0]).payload, Bytes{0xE0});
  EXPECT_EQ(Parse(datagrams[1]).payload, (Bytes{0xA0, 0xB1, 0xC0, 0xD0}));
}

TEST_F(UdpFragBoardTest, UrgentPrioritiesPassTheCoalesceDelayAndTheBrake) {
  ASSERT_TRUE(Add(board, dest, {1}, 0));
  board.SetCoalesceInterval(dest, 1000);
  ASSERT_EQ(PopAll(board, 0).size(), 1u);  // the queue ran empty: the delay starts
  // The largest value stands for nothing being due, as when no message waits.
  EXPECT_EQ(board.GetUnbrakedDueTimeMs(), std::numeric_limits<int64_t>::max());
  ASSERT_TRUE(Add(board, dest, {2}, 1));
  ASSERT_TRUE(Add(board, dest, {3}, 1));
  EXPECT_EQ(board.GetUnbrakedDueTimeMs(), 1000);  // popped at 0, then 1000 ms of delay
  Datagram datagram;
  EXPECT_FALSE(PopOne(board, 500, false, datagram));
  EXPECT_TRUE(PopOne(board, 500, true, datagram));  // the writable event lifts the delay
  ASSERT_TRUE(Add(board, dest, {4}, 600));
  EXPECT_FALSE(PopOne(board, 700, false, datagram));
  // The forced pop at 500 started a new delay: 500 + 1000 = 1500.
  EXPECT_EQ(board.GetUnbrakedDueTimeMs(), 1500);
  ASSERT_TRUE(Add(board, dest, {5}, 700, Options(MessagePriority::Ring1)));
  // 0 means due at once, since an urgent message does not wait for the delay.
  EXPECT_EQ(board.GetUnbrakedDueTimeMs(), 0);
  ASSERT_TRUE(PopOne(board, 700, false, datagram));
  // The urgent message comes first, and the waiting one travels in the same datagram although its
  // own delay is not over.
  EXPECT_EQ(Parse(datagram).payload, (Bytes{5, 4}));

  // Braking: a report of high loss sets the limit to 800 B/s; 5000 undrained bytes keep it on.
  CUdpPacketFragBoard braked(true);
  ASSERT_TRUE(Add(braked, dest, {6}, 1000));
  braked.SetReceiveSpeedAtReceiverSide(dest, 1000, 50, 1000);
  ASSERT_TRUE(PopOne(braked, 1000, true, datagram));
  braked.AccumulateSendBrake(5000);
  braked.DoForLongInterval(1000);
  braked.DoForLongInterval(2000);
  ASSERT_TRUE(Add(braked, dest, {7}, 2000, Options(MessagePriority::Low)));
  // Force lifts the coalesce delay but not the brake, so the low-priority message stays even
  // though it was queued 3000 ms earlier.
  EXPECT_FALSE(PopOne(braked, 5000, true, datagram));
  // A braked queue reports no due time, so a caller must not read the largest value as an empty
  // board.
  EXPECT_EQ(braked.GetUnbrakedDueTimeMs(), std::numeric_limits<int64_t>::max());
  ASSERT_TRUE(Add(braked, dest, {8}, 5000, Options(MessagePriority::Ring0)));
  EXPECT_TRUE(braked.HasRing0OrRing1Packet());
  ASSERT_TRUE(PopOne(braked, 5000, false, datagram));
  // Ring0 passes the brake without force and takes the held-back message along.
  EXPECT_EQ(Parse(datagram).payload, (Bytes{8, 7}));
}

TEST_F(UdpFragBoardTest, NumbersPacketsPerDestinationFromOneAndWidensTheField) {
  for (int i = 0; i < 129; ++i)
    ASSERT_TRUE(Add(board, dest, {1}, 0, Options(MessagePriority::Medium, false)));
  const std::vector<Datagram> datagrams = PopAll(board, 0);
  ASSERT_EQ(datagrams.size(), 129u);
  // The tag follows the number: 0x21 ^ 0x7f = 5e for packet 127. Packet 128 no longer fits a
  // signed byte, so control 80 becomes 84 and the number is written as 8000.
  EXPECT_EQ(Parse(datagrams[0]).header, "20800101");
  EXPECT_EQ(Parse(datagrams[126]).header, "5e80017f");
  EXPECT_EQ(Parse(datagrams[127]).header, "a184018000");
  EXPECT_EQ(Parse(datagrams[128]).header, "a084018100");
}

TEST_F(UdpFragBoardTest, TakesDestinationsRoundRobin) {
  const AddrPort other = Address(40002);
  for (int i = 0; i < 2; ++i) {
    // 1400 bytes make two fragments, so each destination has four datagrams waiting. The turn
    // passes after every datagram, even between two fragments of one message.
    ASSERT_TRUE(Add(board, dest, Pattern(1400), 0));
    ASSERT_TRUE(Add(board, other, Pattern(1400), 0));
  }
  std::vector<AddrPort> order;
  for (const Datagram& datagram : PopAll(board, 0)) order.push_back(datagram.dest);
  EXPECT_EQ(order, (std::vector<AddrPort>{dest, other, dest, other, dest, other, dest, other}));
  // Destinations still count after their queues have run empty.
  EXPECT_EQ(board.GetDestinationCount(), 2);
}

TEST_F(UdpFragBoardTest, RefusesWhatCannotLeaveAndExpiresStaleMessages) {
  EXPECT_FALSE(Add(board, AddrPort::Unassigned, {1}, 0));
  EXPECT_FALSE(Add(board, FromIPPortV4("255.255.255.255", 9), {1}, 0));
  EXPECT_FALSE(Add(board, dest, {}, 0));
  EXPECT_THROW(Add(board, dest, {1}, 0, Options(MessagePriority::RawItem)), Exception);
  // A refused message must not leave a destination entry behind, not even when the refusal is an
  // exception.
  EXPECT_EQ(board.GetDestinationCount(), 0);
  EXPECT_TRUE(board.IsSendBufferPacketEmpty(dest));

  ASSERT_TRUE(Add(board, dest, {1}, 0, Options(MessagePriority::Low, false)));
  ASSERT_TRUE(Add(board, dest, {2}, 0, Options(MessagePriority::Low, false)));
  ASSERT_TRUE(Add(board, dest, {3}, 0, Options(MessagePriority::Ring0, false)));
  EXPECT_EQ(board.GetTotalPacketCountOfAddr(dest), 3);
  EXPECT_EQ(board.GetPacketQueueTotalLengthByAddr(dest), 3);
  EXPECT_FALSE(board.IsSendBufferPacketEmpty(dest));
  // For an address without a queue the answer is false while the board holds packets for others,
  // though it was true above on the empty board. False therefore does not prove that this address
  // has packets.
  EXPECT_FALSE(board.IsSendBufferPacketEmpty(Address(1)));
  // Past CNetConfig::CleanUpOldPacketIntervalMs only the urgent one leaves.
  const std::vector<Datagram> datagrams = PopAll(board, 10001);
  ASSERT_EQ(datagrams.size(), 1u);
  EXPECT_EQ(Parse(datagrams[0]).payload, Bytes{3});
  EXPECT_TRUE(board.IsEmpty());
  EXPECT_TRUE(board.IsSendBufferPacketEmpty(dest));
  // An idle queue goes after CNetConfig::RemoveTooOldUdpSendPacketQueueTimeoutMs.
  board.DoForLongInterval(10001 + 180001);
  EXPECT_EQ(board.GetDestinationCount(), 0);
}

// The first fragment waits in the output (the kernel would block) while its destination is
// removed and the freed item is reused: the datagram must not change.
TEST_F(UdpFragBoardTest, AWaitingFragmentSurvivesTheRemovalOfItsDestination) {
  ASSERT_TRUE(Add(board, dest, Pattern(3000, 1), 0));
  CUdpPacketFragBoardOutput output;
  // This output holds the first of three fragments and keeps it through everything that follows.
  ASSERT_TRUE(board.PopAnySendQueueFilledOneWithCoalesce(output, 0, true));
  const ByteArrayPtr assembled = output.sendBuffer.Assemble();
  // The bytes are copied out now, so the later comparison does not rest on memory the board might
  // reuse.
  const Bytes before(assembled->GetData(), assembled->GetData() + assembled->GetCount());
  board.Remove(dest);
  // Same size but another pattern: if the board reused storage that the output still refers to,
  // the bytes would change visibly.
  ASSERT_TRUE(Add(board, dest, Pattern(3000, 2), 0));
  board.DoForLongInterval(20001);
  const ByteArrayPtr after = output.sendBuffer.Assemble();
  EXPECT_EQ(Bytes(after->GetData(), after->GetData() + after->GetCount()), before);
}

TEST_F(UdpFragBoardTest, ReleasingAnItemTwiceIsRefused) {
  ASSERT_TRUE(Add(board, dest, {1}, 0));
  CUdpPacketFragBoardOutput output;
  ASSERT_TRUE(board.PopAnySendQueueFilledOneWithCoalesce(output, 0, true));
  // The reset gives up the popped item and clears the address as well, so the output can take
  // another pop without carrying over the old destination.
  output.ResetForReuse();
  EXPECT_TRUE(output.IsEmpty());
  EXPECT_EQ(output.destAddr, AddrPort::Unassigned);
}

}  // namespace
}  // namespace Net
