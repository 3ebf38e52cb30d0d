/*
 * Takes one socket object at a time through its stop, error report, address and send paths and
 * checks the state it leaves behind. Sockets come either unconnected from the local helper or
 * joined to a test peer through Connect. Messages are first queued on the socket. They move when a
 * test calls DrainOnce, delivers a writable event with Deliver, or has the owner issue sends for
 * the sockets on its ready list. Results are then read back from the socket's counters, the peer's
 * received frames and the owner's recorded failures.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "SocketFixture.h"
#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/transport/AddrPortConv.h"

namespace Net {
namespace {

using test_support::Bytes;

class SuperSocketTest : public test_support::ManualSocketTest {
 protected:
  // EXPECT is used because ASSERT cannot return from a function that yields a value. A failed
  // creation is therefore reported with its error text, and the test goes on with an empty
  // pointer.
  RefCount<CSuperSocket> Unconnected(SocketType type = SocketType::Tcp) {
    SuperSocketCreateResult created = CSuperSocket::New(&owner, type);
    EXPECT_TRUE(created.socket) << created.errorText;
    return created.socket;
  }
};

// Of any number of competing RequestStopIo calls exactly one may return true, so a caller can hang
// one-time work on that result.
TEST_F(SuperSocketTest, IoStopsOnceWhenManyThreadsStopItAtOnce) {
  const RefCount<CSuperSocket> socket = Unconnected();
  EXPECT_FALSE(socket->StopIoRequested());
  EXPECT_FALSE(socket->StopIoAcked());

  constexpr int kThreads = 8;
  std::atomic<int> winners{0};
  // The gate holds all eight threads in Pass until each has arrived, then frees them together.
  // Without it the first thread could finish before the last one starts, and the calls would not
  // compete.
  devserver::Gate start;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      start.Pass();
      if (socket->RequestStopIo()) ++winners;
    });
  }
  ASSERT_TRUE(start.WaitArrived(kThreads));
  start.Open();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(winners.load(), 1);
  EXPECT_TRUE(socket->StopIoRequested());
  // No I/O is under way on this unconnected socket, so the stop counts as acknowledged straight
  // after the request.
  EXPECT_TRUE(socket->StopIoAcked());
  EXPECT_FALSE(socket->RequestStopIo());
}

TEST_F(SuperSocketTest, StoppedSocketWaitingTooLongForItsDeletionIsClosed) {
  ScopedTestClock clock(1000);
  const RefCount<CSuperSocket> socket = Unconnected();
  ASSERT_TRUE(socket->RequestStopIo());
  // The limit itself still counts as in time: after exactly kCloseAfterStopMs the socket is open,
  // and one millisecond more closes it. StopIoAcked is queried before each look at IsClosed, so
  // the order of the two checks matters.
  TestClock::Advance(CSuperSocket::kCloseAfterStopMs);
  EXPECT_TRUE(socket->StopIoAcked());
  EXPECT_FALSE(socket->GetFastSocket()->IsClosed());
  TestClock::Advance(1);
  EXPECT_TRUE(socket->StopIoAcked());
  EXPECT_TRUE(socket->GetFastSocket()->IsClosed());
}

TEST_F(SuperSocketTest, DisconnectionRecordTellsWhoEndedTheConnection) {
  // The rows fix the order in which the causes are tested: a graceful disconnect first, then an
  // earlier local stop, then the I/O result. A receive of length 0 means the peer closed, even
  // with code 104 set, while a send of length 0 falls through to the generic text with length and
  // code.
  const struct {
    const char* name;
    bool graceful;
    bool stopped;
    IoEventType event;
    int32_t length;
    SocketErrorCode code;
    ErrorType type;
    const char* comment;
  } cases[] = {
      {"client's own disconnect", true, false, IoEventType::Receive, 0, 0,
       ErrorType::DisconnectFromLocal,
       "TCP graceful disconnect, NetClient.Disconnect() or NetServer.CloseConnection() has been "
       "called."},
      {"graceful wins over stopped", true, true, IoEventType::Send, -1, 32,
       ErrorType::DisconnectFromLocal,
       "TCP graceful disconnect, NetClient.Disconnect() or NetServer.CloseConnection() has been "
       "called."},
      {"stopped here before", false, true, IoEventType::Receive, 0, 0,
       ErrorType::DisconnectFromLocal, "We stopped socket I/O already."},
      {"peer closed", false, false, IoEventType::Receive, 0, 104, ErrorType::DisconnectFromRemote,
       "TCP graceful disconnect."},
      {"send failed", false, false, IoEventType::Send, 0, 32, ErrorType::DisconnectFromRemote,
       "I/O length=0, error code=32"},
      {"receive failed", false, false, IoEventType::Receive, -1, 110,
       ErrorType::DisconnectFromRemote, "I/O length=-1, error code=110"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RefCount<CSuperSocket> socket = Unconnected();
    socket->SetGracefulDisconnect(c.graceful);
    if (c.stopped) socket->RequestStopIo();
    ErrorInfo info;
    // The preset text proves that the builder overwrites the comment instead of appending to it or
    // keeping it.
    info.comment = "replaced";
    socket->BuildDisconnectedErrorInfo(info, c.event, c.length, c.code);
    EXPECT_EQ(info.errorType, c.type);
    EXPECT_EQ(info.detailType, ErrorType::TcpConnectFailure);
    EXPECT_EQ(info.socketError, c.code);
    EXPECT_EQ(info.comment, c.comment);
  }
}

TEST_F(SuperSocketTest, LocalAddressIsTheBoundOne) {
  const RefCount<CSuperSocket> socket = Unconnected();
  // Port 0 lets the system choose a free port, so the test can only demand that the reported port
  // is no longer 0.
  ASSERT_EQ(socket->Bind(FromIPPort(AF_INET, "127.0.0.1", 0)), 0);
  const AddrPort local = socket->GetLocalAddr();
  EXPECT_EQ(local.IPToString(), "127.0.0.1");
  EXPECT_NE(local.port, 0);
  EXPECT_EQ(local, socket->GetSocketName());

  // Never bound: asked of the system.
  EXPECT_EQ(Unconnected()->GetLocalAddr(), Unconnected()->GetSocketName());
}

TEST_F(SuperSocketTest, SendEntriesRefuseOtherSocketTypes) {
  const RefCount<CSuperSocket> udp = Unconnected(SocketType::Udp);
  // The exception is caught by hand because its text is checked too; FAIL covers the case that
  // nothing is thrown.
  try {
    SendMessage(udp, Bytes("x"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "AddToSendQueueWithSplitterAndSignal_Copy: wrong TCP function call.");
  }
  EXPECT_THROW(SendRaw(udp, Bytes("x")), Exception);
}

TEST_F(SuperSocketTest, TurnedOffSocketQueuesNothing) {
  const RefCount<CSuperSocket> socket = Unconnected();
  // A turned-off socket drops messages silently: no exception is thrown, no bytes are queued, and
  // the socket does not enter the send-ready list.
  socket->SetTurnedOff(true);
  SendMessage(socket, Bytes("dropped"));
  SendRaw(socket, Bytes("dropped"));
  EXPECT_EQ(QueuedBytes(socket), 0u);
  EXPECT_EQ(owner.GetSendReadyList()->GetCount(), 0);
}

TEST_F(SuperSocketTest, SendEntriesFrameQueueAndListTheSocket) {
  const RefCount<CSuperSocket> socket = Connect();
  SendMessage(socket, Bytes("hello"));  // 0x5713, compact length 5, payload
  // SendRaw takes bytes that are already framed: 13 57, length 3 and three payload bytes make 6,
  // and nothing is added to them. The message before it counts 2 + 1 + 5 = 8.
  SendRaw(socket, {0x13, 0x57, 0x03, 'r', 'a', 'w'});
  EXPECT_EQ(QueuedBytes(socket), 8u + 6u);
  // Two queued messages put the socket on the ready list once, not once per message.
  EXPECT_EQ(owner.GetSendReadyList()->GetCount(), 1);

  EXPECT_TRUE(owner.EveryRemote_IssueSendOnNeed());
  ASSERT_TRUE(peer.WaitFrames(1, 2));
  EXPECT_EQ(peer.Payloads(1), (std::vector<std::vector<uint8_t>>{Bytes("hello"), Bytes("raw")}));
  EXPECT_TRUE(owner.WaitSentBytes(14));
  EXPECT_EQ(socket->GetBytesSent(), 14);
  EXPECT_EQ(QueuedBytes(socket), 0u);
}

TEST_F(SuperSocketTest, EmptyQueueOrStoppedSocketSendsNothing) {
  const RefCount<CSuperSocket> socket = Connect();
  // With nothing queued DrainOnce reports true at once, and the socket's lock must be free again
  // afterwards.
  EXPECT_TRUE(DrainOnce(socket));
  EXPECT_FALSE(socket->IsLockedByCurrentThread());
  EXPECT_EQ(socket->GetBytesSent(), 0);

  SendMessage(socket, Bytes("never sent"));
  socket->RequestStopIo();
  EXPECT_TRUE(DrainOnce(socket));
  EXPECT_EQ(socket->GetBytesSent(), 0);
  EXPECT_TRUE(owner.Disconnections().empty());  // a stop made here is not reported back
}

TEST_F(SuperSocketTest, PartlyAcceptedSendsCompleteOnTheStream) {
  const RefCount<CSuperSocket> socket = Connect();
  // A small send buffer and a peer that does not read make the kernel take only part of the
  // roughly 400 kB queued below, which forces a partial send.
  socket->GetFastSocket()->SetSendBufferSize(4096);
  peer.SetReading(1, false);

  constexpr int kMessages = 400;
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < kMessages; ++i) {
    // Lengths run from 1000 to 1006 and the fill byte changes with each message, so lost, repeated
    // or swapped bytes show up in the final comparison.
    sent.push_back(std::vector<uint8_t>(1000 + i % 7, static_cast<uint8_t>(i)));
    SendMessage(socket, sent.back());
  }
  const uint32_t total = QueuedBytes(socket);
  // DrainOnce returns false while there is more to try. The loop ends on true, which here means
  // that the kernel takes no more, not that the queue is empty.
  while (!DrainOnce(socket)) {
  }
  // The kernel took part: the rest, a partly sent message first, is still queued.
  const int64_t accepted = socket->GetBytesSent();
  ASSERT_GT(accepted, 0);
  ASSERT_LT(accepted, total);
  // Bytes leave the queue exactly as the kernel accepts them, so sent and queued always add up to
  // the total, even in the middle of a message.
  EXPECT_EQ(QueuedBytes(socket), total - accepted);

  peer.SetReading(1, true);
  // Each writable event sends as much as fits, so several are needed until every queued byte is
  // gone.
  while (socket->GetBytesSent() < total) {
    ASSERT_TRUE(Deliver(socket, POLLOUT, IoEventFlag_Writable));
  }
  ASSERT_TRUE(peer.WaitFrames(1, kMessages));
  EXPECT_EQ(peer.Payloads(1), sent);
  EXPECT_EQ(QueuedBytes(socket), 0u);
}

TEST_F(SuperSocketTest, FailedSendStopsTheSocketAndReportsOnce) {
  const RefCount<CSuperSocket> socket = Connect();
  peer.Reset(1);
  // The reset has to reach this side before the send, or the send could still succeed. A reset
  // connection polls as readable.
  ASSERT_TRUE(test_support::WaitFor(socket->GetSocketHandle(), POLLIN));
  SendMessage(socket, Bytes("into a reset connection"));
  EXPECT_TRUE(DrainOnce(socket));
  // The second drain meets a socket that has already stopped and must not add another
  // disconnection record.
  EXPECT_TRUE(DrainOnce(socket));
  ASSERT_TRUE(owner.WaitDisconnections(1));
  const std::vector<test_support::TestSocketOwner::Disconnection> records = owner.Disconnections();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].info.errorType, ErrorType::DisconnectFromRemote);
  // Which code the system gives depends on whether the pending reset error is still to be fetched
  // (ECONNRESET) or was already taken (EPIPE), so both are accepted.
  EXPECT_TRUE(records[0].info.socketError == ECONNRESET || records[0].info.socketError == EPIPE)
      << records[0].info.socketError;
  EXPECT_EQ(records[0].info.comment,
            "I/O length=0, error code=" + std::to_string(records[0].info.socketError));
  EXPECT_TRUE(socket->StopIoRequested());
}

TEST_F(SuperSocketTest, RefusedConnectIsReportedAsAConnectFailure) {
  // A port that nothing listens on: bound, then let go.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The bind used port 0, so the port the system picked has to be read back before the probe is
  // closed.
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);

  const RefCount<CSuperSocket> socket = Unconnected();
  socket->SetNonBlockingAndConnect(FromIPPort(AF_INET, "127.0.0.1", ntohs(address.sin_port)));
  SendMessage(socket, Bytes("waits for the connect"));
  EXPECT_TRUE(DrainOnce(socket));  // the send issuing leaves a connect under way alone
  EXPECT_TRUE(owner.ConnectFailures().empty());

  // A refused connect wakes the poll as writable together with error and hang-up. The event must
  // end in a connect failure, and the message still queued must not turn it into a disconnection
  // as well.
  ASSERT_TRUE(
      Deliver(socket, POLLOUT, IoEventFlag_Writable | IoEventFlag_Error | IoEventFlag_HangUp));
  ASSERT_TRUE(owner.WaitConnectFailures(1));
  EXPECT_EQ(owner.ConnectFailures(), std::vector<SocketErrorCode>{ECONNREFUSED});
  EXPECT_TRUE(owner.Disconnections().empty());
}

}  // namespace
}  // namespace Net
