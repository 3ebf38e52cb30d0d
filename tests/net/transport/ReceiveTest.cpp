/*
 * Plays a TCP peer against a socket whose readiness events are delivered by hand, and checks what
 * reaches the owner. A frame is two marker bytes, a variable-length size and the payload; the
 * receiver keeps partial frames between events and reports whole messages. Closes, resets and
 * malformed streams end in one disconnection record and a stopped socket, while events for a
 * stopped socket or a departing owner are dropped.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "SocketFixture.h"
#include "net/core/CompactScalar.h"
#include "net/core/TcpLayer.h"

namespace Net {
namespace {

using test_support::Bytes;
using Disconnection = test_support::TestSocketOwner::Disconnection;

// For example, "next" becomes 13 57 04 followed by its four bytes.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame{0x13, 0x57};
  uint8_t length[kCompactScalarMaxLength];
  // The encoder fills the array and returns the number of bytes used; being an argument, it runs
  // before insert reads the range.
  frame.insert(frame.end(), length, length + EncodeCompactScalar(payload.size(), length));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

class ReceiveTest : public test_support::ManualSocketTest {
 protected:
  // The one record the socket reported, after the peer's action reached it.
  Disconnection OnlyDisconnection(const RefCount<CSuperSocket>& socket) {
    EXPECT_TRUE(DeliverReadable(socket));
    EXPECT_TRUE(owner.WaitDisconnections(1));
    // Later events find the socket stopped and do nothing.
    Deliver(socket, 0, IoEventFlag_Readable | IoEventFlag_HangUp);
    const std::vector<Disconnection> records = owner.Disconnections();
    // The checks here are non-fatal because ASSERT macros cannot be used in a function that
    // returns a value; the empty record below keeps a missing one from being indexed.
    EXPECT_EQ(records.size(), 1u);
    EXPECT_TRUE(socket->StopIoRequested());
    return records.empty() ? Disconnection{} : records[0];
  }
};

TEST_F(ReceiveTest, FrameSplitAcrossTwoReceivesArrivesWhole) {
  const RefCount<CSuperSocket> socket = Connect();
  const std::vector<uint8_t> first = Frame(Bytes("split message"));
  const std::vector<uint8_t> second = Frame(Bytes("next"));
  // Cut inside the header of the first frame, then inside the payload of the second.
  peer.SendRaw(1, {first.begin(), first.begin() + 1});
  ASSERT_TRUE(DeliverReadable(socket));
  EXPECT_TRUE(owner.ReceivedMessages().empty());

  std::vector<uint8_t> rest(first.begin() + 1, first.end());
  // These 4 bytes are the 3-byte header and the first payload byte, so this event completes one
  // message and leaves the other waiting for 3 bytes.
  rest.insert(rest.end(), second.begin(), second.begin() + 4);
  peer.SendRaw(1, rest);
  ASSERT_TRUE(DeliverReadable(socket));
  ASSERT_TRUE(owner.WaitReceived(1));

  peer.SendRaw(1, {second.begin() + 4, second.end()});
  ASSERT_TRUE(DeliverReadable(socket));
  ASSERT_TRUE(owner.WaitReceived(2));
  const std::vector<test_support::TestSocketOwner::Received> received = owner.ReceivedMessages();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].payload, Bytes("split message"));
  EXPECT_EQ(received[1].payload, Bytes("next"));
  EXPECT_EQ(received[0].socket, socket);
}

TEST_F(ReceiveTest, OneEventDrainsEverythingTheKernelHolds) {
  const RefCount<CSuperSocket> socket = Connect();
  // More than several receive calls' worth, so frames straddle the receive boundaries.
  std::vector<uint8_t> burst;
  constexpr int kFrames = 3000;
  // Sizes repeat every 97 frames and fill bytes every 256, so no two of the 3000 frames are equal
  // and a lost or swapped one shows in the comparison.
  for (int i = 0; i < kFrames; ++i) {
    const std::vector<uint8_t> frame =
        Frame(std::vector<uint8_t>(1 + i % 97, static_cast<uint8_t>(i)));
    burst.insert(burst.end(), frame.begin(), frame.end());
  }
  const std::vector<uint8_t> big = Frame(std::vector<uint8_t>(60000, 0xAB));
  burst.insert(burst.end(), big.begin(), big.end());
  peer.SendRaw(1, burst);
  // The burst exceeds 200000 bytes and may reach the kernel in parts, so events are delivered
  // until all messages are in. A failed delivery ends the test instead of looping.
  while (owner.ReceivedMessages().size() < kFrames + 1u) {
    ASSERT_TRUE(DeliverReadable(socket));
  }
  const std::vector<test_support::TestSocketOwner::Received> received = owner.ReceivedMessages();
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_EQ(received[i].payload, std::vector<uint8_t>(1 + i % 97, static_cast<uint8_t>(i)));
  }
  EXPECT_EQ(received.back().payload.size(), 60000u);
}

TEST_F(ReceiveTest, PeerCloseIsReportedOnceAsARemoteDisconnection) {
  const RefCount<CSuperSocket> socket = Connect();
  peer.Close(1);
  const Disconnection record = OnlyDisconnection(socket);
  EXPECT_EQ(record.info.errorType, ErrorType::DisconnectFromRemote);
  EXPECT_EQ(record.info.detailType, ErrorType::TcpConnectFailure);
  EXPECT_EQ(record.info.socketError, 0);
  EXPECT_EQ(record.info.comment, "TCP graceful disconnect.");
  EXPECT_EQ(record.socket, socket);
  EXPECT_TRUE(peer.WaitEnded(1));  // the stop closed our side too
}

TEST_F(ReceiveTest, PeerResetIsAReportedRemoteDisconnectionWithItsCode) {
  const RefCount<CSuperSocket> socket = Connect();
  peer.Reset(1);
  const Disconnection record = OnlyDisconnection(socket);
  EXPECT_EQ(record.info.errorType, ErrorType::DisconnectFromRemote);
  EXPECT_EQ(record.info.socketError, ECONNRESET);
}

TEST_F(ReceiveTest, CloseAfterTheClientsOwnDisconnectIsALocalDisconnection) {
  const RefCount<CSuperSocket> socket = Connect();
  // This flag alone turns the same peer close from a remote into a local disconnection.
  socket->SetGracefulDisconnect(true);
  peer.Close(1);
  const Disconnection record = OnlyDisconnection(socket);
  EXPECT_EQ(record.info.errorType, ErrorType::DisconnectFromLocal);
  EXPECT_EQ(record.info.comment,
            "TCP graceful disconnect, NetClient.Disconnect() or NetServer.CloseConnection() has "
            "been called.");
}

TEST_F(ReceiveTest, StoppedSocketReceivesNothingAndReportsNothing) {
  const RefCount<CSuperSocket> socket = Connect();
  peer.SendFrame(1, Bytes("too late"));
  // The bytes must already be waiting when the stop is requested; otherwise an empty result would
  // prove nothing.
  ASSERT_TRUE(test_support::WaitFor(socket->GetSocketHandle(), POLLIN));
  ASSERT_TRUE(socket->RequestStopIo());
  ASSERT_TRUE(DeliverReadable(socket));
  EXPECT_TRUE(owner.ReceivedMessages().empty());
  EXPECT_TRUE(owner.Disconnections().empty());
}

TEST_F(ReceiveTest, EventsAreDroppedOnceTheOwnerIsGoingAway) {
  const RefCount<CSuperSocket> socket = Connect();
  peer.SendFrame(1, Bytes("unheard"));
  owner.ReleaseReferrerHeart();
  ASSERT_TRUE(DeliverReadable(socket));
  EXPECT_TRUE(owner.ReceivedMessages().empty());
  // Dropping the event is not a stop: the socket itself is left as it was.
  EXPECT_FALSE(socket->StopIoRequested());
}

TEST_F(ReceiveTest, InconsistentStreamClosesTheConnection) {
  // The first frame announces one byte more than the owner allows. The second ends at its length
  // byte, so the sign alone must be enough to reject it.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    ErrorType type;
  } cases[] = {
      {"longer than the limit", Frame(std::vector<uint8_t>(owner.messageMaxLength + 1, 1)),
       ErrorType::TooLargeMessage},
      {"negative length", {0x13, 0x57, 0x41}, ErrorType::InvalidPacketFormat},
  };
  int connection = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owner.ClearRecords();
    const RefCount<CSuperSocket> socket = Connect();
    // The peer numbers its connections from 1 in order of arrival, so the second case talks to
    // connection 2.
    ++connection;
    peer.SendRaw(connection, c.bytes);
    const Disconnection record = OnlyDisconnection(socket);
    EXPECT_EQ(record.info.errorType, c.type);
    EXPECT_EQ(record.info.comment, "Received stream from TCP server became inconsistent!");
    EXPECT_TRUE(owner.ReceivedMessages().empty());
  }
}

}  // namespace
}  // namespace Net
