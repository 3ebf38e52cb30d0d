/*
 * Takes the client worker through its states, from issuing the connect to disconnecting, against a
 * loopback server and on a clock the tests move themselves. Beat runs the net-worker pool and
 * moves time by the given milliseconds; Heartbeat called directly leaves the reactor out, for
 * checks at an exact moment; Pump delivers the queued callbacks to the sink. A test calls Start
 * first, beats until Connected, and calls EnterJoinedHosts where it needs a joined client. The
 * state is compared by order, so the tests rely on the worker moving forward within a connection.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "devserver/LoopbackServer.h"
#include "devserver/Monitor.h"
#include "net/core/SendFragRefs.h"
#include "net/transport/udp/SendBrake.h"
#include "support/Loopback.h"

namespace Net {
namespace {

using devserver::Bytes;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

// The client against the test server through the reactor of its net-worker pool, which runs
// when the test beats.
class WorkerTransitionTest : public ClientTest {
 protected:
  // Without the startup environment the server does not start the join, so a test stays merely
  // connected until it calls EnterJoinedHosts itself.
  static LoopbackServerOptions Quiet() {
    LoopbackServerOptions options;
    options.sendStartupEnvironment = false;
    return options;
  }

  // Leaves the worker at IssueConnect with the server's address resolved; the connect itself waits
  // for the first heartbeat.
  void Start(uint16_t port, bool simplePacketMode = false) {
    CNetConnectionParam param;
    param.serverIP = "127.0.0.1";
    param.serverPort = port;
    param.simplePacketMode = simplePacketMode;
    Prepare(param);
    std::string error;
    ASSERT_TRUE(client.RefreshServerAddrInfo(error)) << error;
  }

  // Beats until the worker reaches the state, within a bounded wait. Engine time moves by 1 ms
  // a beat for its first 10 s only, far from every time-out, while the far side catches up.
  bool BeatUntil(CNetClientWorker::State state) {
    // The limit uses the real clock, because engine time moves just as the test lets it and may
    // stand still.
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    const int64_t start = GetPreciseCurrentTimeMs();
    // Stops at the wanted state or any later one. Waiting for Connected and landing in
    // Disconnecting therefore ends at once, and the equality test below returns false.
    while (client.GetWorkerStateValue() < state && std::chrono::steady_clock::now() < deadline) {
      Beat(GetPreciseCurrentTimeMs() - start < 10000 ? 1 : 0);
      std::this_thread::yield();
    }
    return client.GetWorkerStateValue() == state;
  }

  // The time-out tests set the clock from this moment and not from the current time, so the beats
  // spent on connecting do not shift their limits.
  int64_t LastReceivedMs() {
    CriticalSectionLock lock(client.GetCriticalSection(), true);
    return client.GetServerHost_NOLOCK()->toServerTcpSocket->GetLastReceivedTime();
  }

  // Log lines the client sent the server (NotifyLog calls holding the text).
  int CountLogLines(const std::string& text) {
    // Widens each character to 16 bits and searches for the raw bytes, so "a" is looked for as 61
    // 00 on a little-endian machine. This suits ASCII text.
    const std::u16string wide(text.begin(), text.end());
    const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    int count = 0;
    for (const Bytes& message : server->Messages(1)) {
      const std::string bytes(message.begin(), message.end());
      if (message[0] == 1 && bytes.find(utf16) != std::string::npos) ++count;
    }
    return count;
  }

  // Pumps the network until the server has count such lines (bounded wait); the count seen.
  int WaitLogLines(const std::string& text, int count) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    int seen = CountLogLines(text);
    while (seen < count && std::chrono::steady_clock::now() < deadline) {
      // Zero milliseconds: the network moves on while engine time stands still, so waiting for a
      // line cannot set off a timer.
      Beat(0);
      std::this_thread::yield();
      seen = CountLogLines(text);
    }
    return seen;
  }

  // Connected, joined as HostID 5, with the server's logging switched on.
  void JoinWithLogging() {
    server = std::make_unique<LoopbackServer>(Quiet());
    Start(server->GetPort());
    ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
    client.EnterJoinedHosts(5);
    // The call travels over the connection, so the loop below beats until the client has handled
    // it. Log lines are expected at the server from then on.
    server->CallClient(1, [](ZedidE2R::Proxy& p, RmiContext& c) { p.EnableLog(HostID_Server, c); });
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!client.IsClientLogEnabled() && std::chrono::steady_clock::now() < deadline) Beat(0);
    ASSERT_TRUE(client.IsClientLogEnabled());
  }

  // Connected and joined as HostID 5 to a server with a UDP socket.
  void JoinServerWithUdp() {
    LoopbackServerOptions options = Quiet();
    options.serverUdp = true;
    server = std::make_unique<LoopbackServer>(options);
    Start(server->GetPort());
    ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
    client.EnterJoinedHosts(5);
  }
  // The UDP socket the server offers, once the first punch is queued toward the server's UDP
  // address (its destination queue exists); empty when that did not come.
  RefCount<CSuperSocket> AcceptServerUdp() {
    server->OfferUdpSocket(1);
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (std::chrono::steady_clock::now() < deadline) {
      Beat(1);
      const RefCount<CSuperSocket> udp = ServerUdpSocket();
      // An interval of -1 means that the socket has no queue for this address yet, so the socket
      // alone is not enough to return.
      if (udp && udp->GetCoalesceInterval(ServerUdpAddr()) != -1) return udp;
    }
    return nullptr;
  }
  // Returns a counted reference taken under the client's lock, so the caller can go on using the
  // socket after the lock is released.
  RefCount<CSuperSocket> ServerUdpSocket() {
    CriticalSectionLock lock(client.GetCriticalSection(), true);
    return client.GetServerHost_NOLOCK()->toServerUdpSocket;
  }
  AddrPort ServerUdpAddr() {
    CriticalSectionLock lock(client.GetCriticalSection(), true);
    return client.GetServerHost_NOLOCK()->udpLayer.serverUdpAddr;
  }

  // A member of the derived fixture, so it is destroyed before the client in the base fixture.
  std::unique_ptr<LoopbackServer> server;
};

// The send brake is read when a UDP socket is made.
class SendBrakeOn {
 public:
  SendBrakeOn() { CNetConfig::EnableSendBrake = true; }
  ~SendBrakeOn() { CNetConfig::EnableSendBrake = m_was; }

 private:
  // Initialised before the constructor's body sets the switch, so it holds the earlier value. The
  // destructor puts that back even when an ASSERT leaves the test early.
  const bool m_was = CNetConfig::EnableSendBrake;
};

TEST_F(WorkerTransitionTest, ReachesConnected) {
  server = std::make_unique<LoopbackServer>(Quiet());
  Start(server->GetPort());
  // No beat has run yet, so the connect has not been issued, though callers already see
  // Connecting.
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::IssueConnect);
  CServerConnectionState state;
  EXPECT_EQ(client.GetServerConnectionState(state), ConnectionState::Connecting);
  // Starts as true so that the false expected after connecting must have been written by the call.
  // Before that the call returns false, for not known.
  bool behindNat = true;
  EXPECT_FALSE(client.IsLocalHostBehindNat(behindNat));
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
  EXPECT_EQ(client.GetServerConnectionState(state), ConnectionState::Connected);
  EXPECT_TRUE(client.IsLocalHostBehindNat(behindNat));
  EXPECT_FALSE(behindNat);
  ASSERT_TRUE(server->Transport().WaitAccepted(1));
  EXPECT_EQ(server->Transport().FindConnection(client.GetTcpLocalAddr().port), 1);
  Pump();
  // Reaching Connected is not a join, so the sink must still be empty.
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(WorkerTransitionTest, RefusedPortFailsTheJoinOnce) {
  Start(test_support::RefusingTcpPort());
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Disconnecting));
  Pump();
  ASSERT_EQ(sink.errors.size(), 1u);
  const ErrorInfo& error = sink.errors[0];
  EXPECT_EQ(error.errorType, ErrorType::TcpConnectFailure);
  EXPECT_EQ(error.socketError, ECONNREFUSED);
  // Two texts are accepted for the refusal, while its type, socket error and address are fixed.
  EXPECT_TRUE(error.comment == "OCF" || error.comment == "IC: MI") << error.comment;
  EXPECT_EQ(error.remote, HostID_Server);
  EXPECT_EQ(error.remoteAddr, client.GetServerAddress());
  // More beats while disconnecting must not report the failure a second time.
  for (int i = 0; i < 5; ++i) Beat();
  Pump();
  EXPECT_EQ(sink.errors.size(), 1u);
}

TEST_F(WorkerTransitionTest, ConnectTimesOutAfterThirtySecondsWhateverFollows) {
  server = std::make_unique<LoopbackServer>(Quiet());
  Start(server->GetPort());
  // Heartbeats outside the pool: the reactor never reports the connect's end.
  client.Heartbeat();
  ASSERT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connecting);
  // Exactly the limit is still in time and one millisecond more is not, so the comparison is
  // strictly greater.
  TestClock::Advance(CNetConfig::TcpSocketConnectTimeoutMs);
  client.Heartbeat();
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connecting) << "30000 ms is in time";
  TestClock::Advance(1);
  client.Heartbeat();
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Disconnecting);
  // The connect's success reported now moves nothing backwards and adds nothing.
  for (int i = 0; i < 20; ++i) Beat();
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Disconnecting);
  Pump();
  // One join failure in all, although the connect succeeded at the socket after the time-out.
  ASSERT_EQ(sink.calls, (std::vector<std::string>{"OnJoinServerComplete 3 HC: CFC"}));
  EXPECT_EQ(sink.errors[0].socketError, ETIMEDOUT);
}

TEST_F(WorkerTransitionTest, NoReceiveTimeOutAtTheLimit) {
  // Both rounds use the same client: the sink's calls are cleared at the start and
  // ReleaseConnection at the end makes room for the next Start.
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined);
    sink.calls.clear();
    server = std::make_unique<LoopbackServer>(Quiet());
    Start(server->GetPort());
    ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
    if (joined) client.EnterJoinedHosts(5);
    const int64_t limit = LastReceivedMs() + CNetConfig::DefaultNoPingTimeoutTimeMs;
    TestClock::Set(limit - 1);
    client.Heartbeat();
    EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connected);
    // Here the limit itself already ends the connection, unlike the connect time-out, which needs
    // one millisecond more.
    TestClock::Set(limit);
    client.Heartbeat();
    EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Disconnecting);
    Pump();
    // The same silence is a failed join before the client has joined and a leave afterwards; just
    // the callback differs, not the code or the text.
    const std::string expected = joined ? "OnLeaveServer 7 Local detected no receive."
                                        : "OnJoinServerComplete 7 Local detected no receive.";
    EXPECT_EQ(sink.calls, (std::vector<std::string>{expected}));
    client.ReleaseConnection();
  }
}

TEST_F(WorkerTransitionTest, NoReceiveTimeOutIsOffInSimplePacketMode) {
  LoopbackServerOptions options = Quiet();
  // Set on both sides, as Start passes the mode to the client as well.
  options.simplePacketMode = true;
  server = std::make_unique<LoopbackServer>(options);
  Start(server->GetPort(), true);
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
  // Ten times the limit that ends a normal connection. The product is formed in 64 bits.
  TestClock::Set(LastReceivedMs() + 10 * int64_t{CNetConfig::DefaultNoPingTimeoutTimeMs});
  client.Heartbeat();
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connected);
}

TEST_F(WorkerTransitionTest, ServerNoReceiveNoticeAfterTheJoinIsALeave) {
  server = std::make_unique<LoopbackServer>(Quiet());
  Start(server->GetPort());
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
  client.EnterJoinedHosts(5);
  server->SendConnectServerTimedout(1);
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Disconnecting));
  Pump();
  // The code is 7, as when the client notices the silence itself; the text tells which side did.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"OnLeaveServer 7 Remote detected no receive."}));
}

TEST_F(WorkerTransitionTest, DisconnectingCollectsOnEveryHeartbeatAndLogsOnce) {
  JoinWithLogging();
  // The leave it queues holds the client's heart, so the pool keeps beating.
  server->CallClient(1, [](ZedidE2R::Proxy& p, RmiContext& c) { p.RequestAutoPrune(HostID_Server, c); });
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Disconnecting));
  for (int i = 0; i < 3; ++i) Beat();
  // The beat that reached the state is not counted, so the three after it give 3.
  EXPECT_EQ(client.GetDisconnectingHeartbeatCount(), 3);
  {
    CriticalSectionLock lock(client.GetCriticalSection(), true);
    EXPECT_TRUE(client.GetServerHost_NOLOCK()->garbaged);
  }
  const std::string text = "Heartbeat_Disconnecting, CloseSocketOnly called.";
  // Three heartbeats have collected by now, yet the server must hold a single line.
  EXPECT_EQ(WaitLogLines(text, 1), 1);
  Pump();
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"OnLeaveServer 11 VIA-AP"}));
}

TEST_F(WorkerTransitionTest, FrameMoveWatchWarnsOncePerConnection) {
  JoinWithLogging();
  const std::string text =
      "**WARNING** CNetClient.FrameMove is not called in thirty seconds. Is this your intention?";
  // Calls FrameMove, which starts the thirty seconds anew from the present engine time.
  Pump();
  // Heartbeats outside the pool, so that they come exactly when the test says.
  TestClock::Advance(30000);
  client.Heartbeat();
  EXPECT_EQ(WaitLogLines(text, 0), 0) << "30 s is not more than 30 s";
  TestClock::Advance(1);
  client.Heartbeat();
  EXPECT_EQ(WaitLogLines(text, 1), 1);
  // FrameMove runs again and another 30001 ms pass without it. The condition for a warning is met
  // a second time, so a count still at 1 shows the limit of one per connection.
  Pump();
  TestClock::Advance(30001);
  client.Heartbeat();
  // Gives a second line time to reach the server before it is ruled out.
  for (int i = 0; i < 20; ++i) Beat(0);
  EXPECT_EQ(CountLogLines(text), 1);
}

TEST_F(WorkerTransitionTest, ServerConnectDebugInfo) {
  // Before Start there is no server host to describe.
  EXPECT_EQ(client.ServerConnectDebugInfo(), "no RS\n");
  server = std::make_unique<LoopbackServer>(Quiet());
  Start(server->GetPort());
  client.Heartbeat();  // the connect is issued; the reactor has not run
  const std::string issued = client.ServerConnectDebugInfo();
  // Compared as a prefix, because the text goes on with an address that changes from run to run.
  EXPECT_EQ(issued.rfind("No RS.TCP conn. \nRS.TCP addr1=", 0), 0u) << issued;
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
  client.EnterJoinedHosts(5);
  int received = 0;
  client.GetEventFunctions().OnReceiveUserMessage = [&](HostID, const RmiContext&, uint8_t*,
                                                        int) { ++received; };
  server->Transport().SendFrame(1, {2, 9});
  const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
  // Beat brings the frame in and Pump hands it to the handler, so both are needed. The counters
  // are read after the message is known to be delivered.
  while (received == 0 && std::chrono::steady_clock::now() < deadline) {
    Beat(0);
    Pump();
  }
  ASSERT_EQ(received, 1);
  EXPECT_EQ(client.ServerConnectDebugInfo(),
            "RS.TCP addr1=" + client.GetTcpLocalAddr().ToString() + "\nRS.TCP addr2=" +
                AddrPort::Unassigned.ToString() + "\nRS.TCP S count=0\nRS.TCP R count=5\n");
}

TEST_F(WorkerTransitionTest, ServerResetAfterTheJoinIsOneLeave) {
  server = std::make_unique<LoopbackServer>(Quiet());
  Start(server->GetPort());
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
  client.EnterJoinedHosts(5);
  ASSERT_TRUE(server->Transport().WaitAccepted(1));  // a reset before the accept is lost
  server->Transport().Reset(1);
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Disconnecting));
  // The further beats would bring out a second leave if the reset were reported twice.
  for (int i = 0; i < 5; ++i) Beat();
  Pump();
  ASSERT_EQ(sink.calls.size(), 1u);
  // Just the kind of callback is fixed here, not the code or text that a reset gives.
  EXPECT_EQ(sink.calls[0].rfind("OnLeaveServer ", 0), 0u) << sink.calls[0];
}

TEST_F(WorkerTransitionTest, DeliveryKeepsEachHostsOrder) {
  server = std::make_unique<LoopbackServer>(Quiet());
  Start(server->GetPort());
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
  client.EnterJoinedHosts(5);
  std::vector<std::string> order;
  client.GetEventFunctions().OnReceiveUserMessage = [&](HostID from, const RmiContext&,
                                                        uint8_t* data, int length) {
    order.push_back(std::to_string(from) + ":" + std::string(data, data + length));
    if (order.size() == 1) client.FrameMove(0, nullptr);  // a nested pump delivers no item of
                                                          // the host that runs
  };
  // Queued before the messages, so it has to come ahead of the leave in the sink's calls.
  client.EnqueError(ErrorInfo::From(ErrorType::Unexpected, 0, "loopback"));
  for (const char* text : {"a", "b", "c"}) {
    const Bytes message{2, static_cast<uint8_t>(text[0])};
    server->Transport().SendFrame(1, message);
  }
  server->CallClient(1, [](ZedidE2R::Proxy& p, RmiContext& c) { p.EnableLog(HostID_Server, c); });
  // Sent last on the same connection. Once it has moved the worker to Disconnecting, the three
  // messages before it have arrived too, and a single Pump can deliver everything.
  server->CallClient(1, [](ZedidE2R::Proxy& p, RmiContext& c) { p.RequestAutoPrune(HostID_Server, c); });
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Disconnecting));
  const CFrameMoveResult result = Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"1:a", "1:b", "1:c"}));
  EXPECT_EQ(sink.calls,
            (std::vector<std::string>{"OnError 1 loopback", "OnLeaveServer 11 VIA-AP"}));
  EXPECT_EQ(result.processedMessageCount, 3) << "the kit's calls are not counted";
  // The two events are the queued error and the leave.
  EXPECT_EQ(result.processedEventCount, 2);
  CNetClientStats stats;
  client.GetStats(stats);
  // The three payloads alone are 3 * 2 = 6 bytes; framing and the server's own calls come on top.
  EXPECT_GT(stats.totalTcpReceiveBytes, 3 * 2);
}

TEST_F(WorkerTransitionTest, HeavySendQueueWarnsAgainstAServerThatStopsReading) {
  server = std::make_unique<LoopbackServer>(Quiet());
  Start(server->GetPort());
  ASSERT_TRUE(BeatUntil(CNetClientWorker::Connected));
  client.EnterJoinedHosts(5);
  // With the server not reading, the 200 blocks of 60000 bytes, 12,000,000 in all, fill the
  // kernel's buffers and the rest stays in the client's send queue.
  server->Transport().SetReading(1, false);
  std::vector<uint8_t> block(60000, 0x33);
  block[0] = 2;
  FavoriteLV lv;
  int compressed = 0;
  const HostID to = HostID_Server;
  for (int i = 0; i < 200; ++i) {
    CSendFragRefs fragments;
    fragments.Add(block.data(), static_cast<int>(block.size()));
    ASSERT_TRUE(client.Send(fragments, SendOpt(RmiContext::ReliableSend), &to, 1, compressed, lv));
  }
  for (int i = 0; i < 20; ++i) Beat(1);  // the kernel takes what it can
  // The check runs every 10 s; the warning comes once the queue stayed heavy for over 30 s.
  std::vector<int64_t> warnedAt;
  // Notes the engine time of each callback, which the recorded text does not hold.
  sink.duringCallback = [&] { warnedAt.push_back(GetPreciseCurrentTimeMs()); };
  const int64_t start = GetPreciseCurrentTimeMs();
  for (int i = 0; i < 8; ++i) {
    // One millisecond over the check's 10 s, so that every beat brings one check.
    Beat(10001);
    Pump();
  }
  ASSERT_FALSE(sink.calls.empty());
  EXPECT_EQ(sink.calls[0].rfind("OnWarning 38 ", 0), 0u) << sink.calls[0];
  EXPECT_NE(sink.calls[0].find(" bytes in send queue"), std::string::npos);
  // Heavy from the first check on; the fourth is over 30 s later, then every third.
  ASSERT_EQ(warnedAt.size(), 2u) << "then at most one every 30 s";
  // Heavy is first seen at 10001. The check at 30003 is 20002 ms later and too early; the one at
  // 40004 is 30003 ms later and warns.
  EXPECT_EQ(warnedAt[0] - start, 4 * 10001);
  // Counted from the warning at 40004, the checks at 50005 and 60006 are too early and 70007 is
  // 30003 ms later. The eighth, at 80008, stays quiet again.
  EXPECT_EQ(warnedAt[1] - start, 7 * 10001);
}

TEST_F(WorkerTransitionTest, TheServersCoalesceIntervalReachesItsUdpQueue) {
  JoinServerWithUdp();
  // Accepted before there is a UDP socket: the value is kept for the server and reaches the queue
  // later.
  ASSERT_EQ(client.SetCoalesceIntervalMs(HostID_Server, 250), ErrorType::Ok);  // no socket yet
  const RefCount<CSuperSocket> udp = AcceptServerUdp();
  ASSERT_TRUE(udp);
  const AddrPort to = ServerUdpAddr();
  // A new queue starts with the general default, not with the 250 set above.
  EXPECT_EQ(udp->GetCoalesceInterval(to), CNetConfig::EveryRemoteIssueSendOnNeedIntervalMs);
  // A queue newer than the setting takes it at the next long-interval tick.
  TestClock::Advance(CNetConfig::LongIntervalMs);
  client.Heartbeat();
  EXPECT_EQ(udp->GetCoalesceInterval(to), 250);
  ASSERT_EQ(client.SetCoalesceIntervalMs(HostID_Server, 40), ErrorType::Ok);
  // The queue exists now, so the new value is there at once, without a heartbeat.
  EXPECT_EQ(udp->GetCoalesceInterval(to), 40);
  ASSERT_EQ(client.SetCoalesceIntervalToAuto(HostID_Server), ErrorType::Ok);
  CriticalSectionLock lock(client.GetCriticalSection(), true);
  // Back on automatic, the queue must follow the interval held for the server host, which is read
  // under the client's lock.
  EXPECT_EQ(udp->GetCoalesceInterval(to), client.GetServerHost_NOLOCK()->coalesceIntervalMs);
}

TEST_F(WorkerTransitionTest, ASilentTcpConnectionBrakesTheUdpRoadToTheServer) {
  // Must come before the UDP socket is made, as the socket reads the switch then.
  const SendBrakeOn brake;
  JoinServerWithUdp();
  const RefCount<CSuperSocket> udp = AcceptServerUdp();
  ASSERT_TRUE(udp);
  const AddrPort to = ServerUdpAddr();
  // The starting point: with the brake enabled, a connection that still receives is not slowed.
  ASSERT_EQ(udp->GetSendSpeedLimit(to), CSendBrake::kUnlimited);
  // Heartbeats outside the pool: nothing is received in between. Checks are 700 ms apart.
  const int64_t last = LastReceivedMs();
  TestClock::Set(last + 6000);
  client.Heartbeat();
  EXPECT_EQ(udp->GetSendSpeedLimit(to), CSendBrake::kUnlimited) << "6000 ms is still stable";
  // The check at 6000 ms found the connection stable. This is 701 ms later, so past the 700 ms
  // spacing another check runs, and by now the silence is longer than 6000 ms.
  TestClock::Set(last + 6701);
  client.Heartbeat();
  // The limit falls straight to the lowest send speed, although it is TCP that is silent and UDP
  // that is slowed.
  EXPECT_EQ(udp->GetSendSpeedLimit(to), CNetConfig::MinSendSpeed);
}

}  // namespace
}  // namespace Net
