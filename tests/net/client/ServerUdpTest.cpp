#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SessionFixture.h"
#include "net/client/HandshakeWire.h"
#include "net/core/MessageType.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"

// The UDP road to the server against the test server: the socket request, the hole punch and
// its report, unreliable traffic switched to UDP, the fall-backs and the one re-punch, and the
// local port pool. Timings are scaled down through CNetConfig.
namespace Net {
namespace {

using devserver::Bytes;
using devserver::HolepunchReport;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using devserver::ServerUdpRecord;
using devserver::UdpTestPeer;

constexpr int64_t kPunchIntervalMs = 40;
constexpr int64_t kRepunchIntervalMs = 120;

// The user messages that reached the server, in order, with the road they took.
struct Arrivals {
  std::mutex mutex;
  std::vector<std::pair<uint8_t, bool>> list;  // first payload byte, by UDP
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex);
    return list.size();
  }
  std::vector<std::pair<uint8_t, bool>> Get() {
    std::lock_guard<std::mutex> hold(mutex);
    return list;
  }
};

class ServerUdpTest : public ::testing::Test {
 protected:
  ServerUdpTest() {
    CNetConfig::ServerHolepunchIntervalMs = kPunchIntervalMs;
    CNetConfig::ServerUdpRepunchIntervalMs = kRepunchIntervalMs;
  }
  ~ServerUdpTest() override {
    client.client.reset();
    CNetConfig::ServerHolepunchIntervalMs = m_punch;
    CNetConfig::ServerUdpRepunchIntervalMs = m_repunch;
    CNetConfig::UnreliablePingIntervalMs = m_ping;
    CNetConfig::ReportRealUdpCountIntervalMs = m_report;
  }

  LoopbackServerOptions Options() {
    LoopbackServerOptions options;
    options.serverUdp = true;
    options.onOtherArrival = [this](int, const Bytes& message, const devserver::MessageArrival& a,
                                    std::vector<Bytes>&) {
      if (message.size() < 2 || message[0] != static_cast<uint8_t>(MessageType::UserMessage)) {
        return;
      }
      std::lock_guard<std::mutex> hold(arrivals.mutex);
      arrivals.list.emplace_back(message[1], a.udp);
    };
    return options;
  }

  void Join(LoopbackServer& server, CNetConnectionParam param = {}) {
    param.serverIP = "127.0.0.1";
    param.serverPort = server.GetPort();
    const int joins = client.sink.Count("OnJoinServerComplete 0 ");
    ASSERT_TRUE(client.client->Connect(param));
    ASSERT_TRUE(WaitUdpEvents("OnJoinServerComplete 0 ", joins + 1));
  }

  void SendUser(uint8_t tag, bool reliable) {
    const uint8_t bytes[64] = {tag};
    const HostID server = HostID_Server;
    ASSERT_TRUE(client.client->SendUserMessage(
        &server, 1, reliable ? RmiContext::ReliableSend : RmiContext::UnreliableSend, bytes,
        static_cast<int>(sizeof bytes)));
  }

  bool WaitArrivals(size_t count) {
    return client.PumpUntil([&] { return arrivals.Count() >= count; });
  }
  bool WaitUdpEvents(const std::string& line, int count) {
    return client.PumpUntil([&] { return client.sink.Count(line) >= count; });
  }
  // Punch datagrams (18) the server's socket received, answered or not.
  static size_t Punches(LoopbackServer& server) {
    const std::vector<devserver::UdpBytes> messages = server.Udp()->Messages();
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [](const auto& m) {
      return !m.empty() && m[0] == static_cast<uint8_t>(ClientMessageType::ServerHolepunch);
    }));
  }
  bool WaitPunches(LoopbackServer& server, size_t count) {
    return client.PumpUntil([&] { return Punches(server) >= count; });
  }
  // Pumps for a while in which something must not happen.
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) client.client->FrameMove(1, nullptr);
  }
  bool Matched(LoopbackServer& server, int count = 1) {
    return WaitUdpEvents("OnChangeServerUdpState 0", count) &&
           server.WaitUdp(1, [](const ServerUdpRecord& r) { return !r.reports.empty(); });
  }
  RefCount<CSuperSocket> UdpSocket() {
    CriticalSectionLock lock(client.client->GetCriticalSection(), true);
    CRemoteServer_C* server = client.client->GetServerHost_NOLOCK();
    return server ? server->toServerUdpSocket : nullptr;
  }

  const int64_t m_punch = CNetConfig::ServerHolepunchIntervalMs;
  const int64_t m_repunch = CNetConfig::ServerUdpRepunchIntervalMs;
  const int64_t m_ping = CNetConfig::UnreliablePingIntervalMs;
  const int64_t m_report = CNetConfig::ReportRealUdpCountIntervalMs;
  Arrivals arrivals;
  SessionClient client;
};

TEST_F(ServerUdpTest, TheMatchSwitchesUnreliableTrafficToUdpAndReliableStaysOnTcp) {
  LoopbackServer server(Options());
  Join(server);
  SendUser(1, false);  // before the match: by TCP, and it asks for the socket
  ASSERT_TRUE(Matched(server));
  ASSERT_TRUE(WaitArrivals(1));
  const ServerUdpRecord record = server.UdpRecord(1);
  EXPECT_EQ(record.socketRequests, 1);
  const HolepunchReport report = record.reports.front();
  EXPECT_EQ(report.magic, server.HolepunchMagic(1));
  const AddrPort local = client.client->Get_ToServerUdpSocketLocalAddr();
  EXPECT_EQ(report.clientLocal, local);
  EXPECT_EQ(report.clientAtServer.port, local.port);  // no translator on loopback
  EXPECT_EQ(report.clientAtServer.port, record.clientPort);
  EXPECT_EQ(client.client->Get_ToServerUdpSocketAddrAtServer(), report.clientAtServer);
  CServerConnectionState state;
  client.client->GetServerConnectionState(state);
  EXPECT_TRUE(state.realUdpEnabled);

  for (uint8_t i = 2; i < 8; ++i) SendUser(i, (i & 1) != 0);
  ASSERT_TRUE(WaitArrivals(7));
  for (const auto& [tag, udp] : arrivals.Get()) {
    EXPECT_EQ(udp, tag != 1 && (tag & 1) == 0) << "message " << int(tag);
  }
  EXPECT_EQ(server.UdpRecord(1).socketRequests, 1);  // asked once only
}

TEST_F(ServerUdpTest, TheServerHearsHowManyUnreliableMessagesWentByUdp) {
  CNetConfig::ReportRealUdpCountIntervalMs = 20;
  LoopbackServer server(Options());
  Join(server);
  SendUser(1, false);  // by TCP: not counted
  ASSERT_TRUE(Matched(server));
  for (uint8_t i = 2; i < 8; ++i) SendUser(i, (i & 1) != 0);  // 2, 4 and 6 by UDP
  ASSERT_TRUE(WaitArrivals(7));
  // Reports made before the last (reliable) message reached the server before it: the next
  // one was made after every send.
  const size_t before = server.UdpRecord(1).udpSendCounts.size();
  ASSERT_TRUE(server.WaitUdp(1, [&](const ServerUdpRecord& r) {
    return r.udpSendCounts.size() > before;
  }));
  const std::vector<int> counts = server.UdpRecord(1).udpSendCounts;
  EXPECT_EQ(counts[before], 3);  // the engine's own datagrams (punches, pings) do not count
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
}

TEST_F(ServerUdpTest, TheReportedUdpSendCountStopsAtItsLargestValue) {
  CNetConfig::ReportRealUdpCountIntervalMs = 20;
  LoopbackServer server(Options());
  Join(server);
  SendUser(1, false);
  ASSERT_TRUE(Matched(server));
  client.client->TEST_SetToServerUdpSendCount(std::numeric_limits<int32_t>::max());
  SendUser(2, false);
  SendUser(3, true);  // behind the UDP one: the next report is made after both
  ASSERT_TRUE(WaitArrivals(3));
  const size_t before = server.UdpRecord(1).udpSendCounts.size();
  ASSERT_TRUE(server.WaitUdp(1, [&](const ServerUdpRecord& r) {
    return r.udpSendCounts.size() > before;
  }));
  EXPECT_EQ(server.UdpRecord(1).udpSendCounts[before], std::numeric_limits<int32_t>::max());
}

TEST_F(ServerUdpTest, AnUnansweredSeriesIsSixPunchesAndARequestStartsAnother) {
  LoopbackServer server(Options());
  server.SetUdpDropping(true);
  Join(server);
  SendUser(1, false);
  ASSERT_TRUE(WaitPunches(server, 6));
  PumpFor(std::chrono::milliseconds(10 * kPunchIntervalMs));
  EXPECT_EQ(Punches(server), 6u);
  server.RequestServerHolepunch(1);
  ASSERT_TRUE(WaitPunches(server, 12));
  PumpFor(std::chrono::milliseconds(10 * kPunchIntervalMs));
  EXPECT_EQ(Punches(server), 12u);
  EXPECT_TRUE(server.UdpRecord(1).reports.empty());
}

TEST_F(ServerUdpTest, FallbackMethodTwoNeitherAsksNorPunches) {
  LoopbackServerOptions options = Options();
  options.settings.fallbackMethod = FallbackMethod::ServerUdpToTcp;
  LoopbackServer server(options);
  Join(server);
  SendUser(1, false);
  ASSERT_TRUE(WaitArrivals(1));
  EXPECT_EQ(server.UdpRecord(1).socketRequests, 0);
  server.OfferUdpSocket(1);  // the server's own offer still makes the socket
  ASSERT_TRUE(server.WaitUdp(1, [](const ServerUdpRecord& r) { return r.socketAcks == 1; }));
  EXPECT_TRUE(server.UdpRecord(1).socketAckOk);
  PumpFor(std::chrono::milliseconds(10 * kPunchIntervalMs));
  EXPECT_EQ(Punches(server), 0u);
}

// An acknowledgement (19) the client must not answer: magic, address at server, echoed time.
devserver::UdpBytes Ack(const Guid& magic, int32_t echoed) {
  const uint8_t address[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 1, 2, 3, 0x34, 0x12};
  devserver::UdpBytes ack(1 + Guid::Length + sizeof address + 4);
  ack[0] = static_cast<uint8_t>(ClientMessageType::ServerHolepunchAck);
  std::memcpy(ack.data() + 1, magic.Data(), Guid::Length);
  std::memcpy(ack.data() + 1 + Guid::Length, address, sizeof address);
  for (int i = 0; i < 4; ++i) {
    ack[1 + Guid::Length + sizeof address + i] = static_cast<uint8_t>(echoed >> (8 * i));
  }
  return ack;
}

TEST_F(ServerUdpTest, ForgedOrForeignAcknowledgementsChangeNothing) {
  LoopbackServer server(Options());
  server.SetUdpDropping(true);
  Join(server);
  SendUser(1, false);
  ASSERT_TRUE(WaitPunches(server, 1));
  const uint16_t clientPort = server.Udp()->Datagrams().front().fromPort;
  const Guid magic = server.HolepunchMagic(1);
  const int32_t ancient = 0x40000000;  // a ping of about six days, were it taken
  // From the server's socket: a wrong magic and a short message; from a third socket: the
  // right magic.
  ASSERT_TRUE(server.Udp()->SendMessage("127.0.0.1", clientPort, Ack(Guid::RandomGuid(), ancient)));
  devserver::UdpBytes shortAck = Ack(magic, ancient);
  shortAck.resize(shortAck.size() - 1);
  ASSERT_TRUE(server.Udp()->SendMessage("127.0.0.1", clientPort, shortAck));
  UdpTestPeer third;
  ASSERT_TRUE(third.SendMessage("127.0.0.1", clientPort, Ack(magic, ancient)));
  // The right one last: once it is answered, the others were read before it.
  const int32_t now = static_cast<int32_t>(GetPreciseCurrentTimeMs());
  ASSERT_TRUE(server.Udp()->SendMessage("127.0.0.1", clientPort, Ack(magic, now)));
  ASSERT_TRUE(server.WaitUdp(1, [](const ServerUdpRecord& r) { return !r.reports.empty(); }));
  ASSERT_TRUE(Matched(server));
  EXPECT_EQ(server.UdpRecord(1).reports.size(), 1u);
  EXPECT_LT(client.client->GetRecentUnreliablePingMs(HostID_Server, nullptr), 60000);
}

TEST_F(ServerUdpTest, SilenceFallsBackTellsTheServerAndRepunchesOnceOnly) {
  CNetConfig::UnreliablePingIntervalMs = 100;  // silence limit 400 ms; pongs come by UDP
  LoopbackServerOptions options = Options();
  options.wantsClientLog = true;  // the loss is reported to the server
  LoopbackServer server(options);
  Join(server);
  SendUser(1, false);
  ASSERT_TRUE(Matched(server));
  server.SetUdpDropping(true);
  ASSERT_TRUE(WaitUdpEvents("OnChangeServerUdpState 28", 1));
  ASSERT_TRUE(server.WaitUdp(1, [](const ServerUdpRecord& r) { return r.fallbacks == 1; }));
  ASSERT_TRUE(server.WaitUdp(1, [](const ServerUdpRecord& r) { return !r.lossReports.empty(); }));
  EXPECT_EQ(server.UdpRecord(1).lossReports.front().rfind(
                "(first chance) to-server UDP punch lost##Reason:28##CliInstCount=", 0),
            0u);
  SendUser(2, false);  // back on TCP
  ASSERT_TRUE(WaitArrivals(2));
  EXPECT_FALSE(arrivals.Get().back().second);

  server.SetUdpDropping(false);  // the re-punch is answered and matches again
  ASSERT_TRUE(Matched(server, 2));
  server.SetUdpDropping(true);
  ASSERT_TRUE(WaitUdpEvents("OnChangeServerUdpState 28", 2));
  ASSERT_TRUE(server.WaitUdp(1, [](const ServerUdpRecord& r) { return r.fallbacks == 2; }));
  const size_t punches = Punches(server);
  PumpFor(std::chrono::milliseconds(3 * kRepunchIntervalMs + 8 * kPunchIntervalMs));
  EXPECT_EQ(Punches(server), punches);  // no second re-punch
}

TEST_F(ServerUdpTest, TheServersOrderAndTheTestSwitchCarryTheirReasons) {
  LoopbackServer server(Options());
  Join(server);
  SendUser(1, false);
  ASSERT_TRUE(Matched(server));
  server.OrderUdpFallback(1);
  ASSERT_TRUE(WaitUdpEvents("OnChangeServerUdpState 28", 1));
  ASSERT_TRUE(Matched(server, 2));  // the re-punch
  client.client->TEST_FallbackUdpToTcp();
  ASSERT_TRUE(WaitUdpEvents("OnChangeServerUdpState 31", 1));
  ASSERT_TRUE(server.WaitUdp(1, [](const ServerUdpRecord& r) { return r.fallbacks == 1; }));
  server.OrderUdpFallback(1);  // real UDP is off: nothing happens
  PumpFor(std::chrono::milliseconds(5 * kPunchIntervalMs));
  EXPECT_EQ(client.sink.Count("OnChangeServerUdpState 28"), 1);
  EXPECT_EQ(server.UdpRecord(1).fallbacks, 1);  // the server's order is not answered
}

TEST_F(ServerUdpTest, ABusyPoolPortIsWarnedAndASystemPortTaken) {
  UdpTestPeer busy;  // holds its port on 127.0.0.1
  LoopbackServer server(Options());
  CNetConnectionParam param;
  param.localUdpPortPool = {busy.GetPort()};
  Join(server, param);
  SendUser(1, false);
  ASSERT_TRUE(WaitUdpEvents("OnWarning 42", 1));
  const uint16_t used = client.client->Get_ToServerUdpSocketLocalAddr().port;
  EXPECT_NE(used, busy.GetPort());
  EXPECT_TRUE(client.sink.Has("OnWarning 42 Trial count:1, Arbitrary port number used: " +
                              std::to_string(used)));
  ASSERT_TRUE(Matched(server));  // the system's port serves as well
}

}  // namespace
}  // namespace Net
