/*
 * Drives a client through lost connections against a loopback server and checks what the
 * application sees of it. Each test builds a server from Options(), joins it, and starts a
 * recovery by cutting the link or changing the local addresses; the recovery policy decides how
 * the server treats the request that follows. Events gather as lines in client.sink and echoes in
 * client.stub, and the tests pump the client until the expected count is there. The address source
 * and the recovery times are global, so the fixture sets them before a test and puts them back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "net/client/LocalAddressCache.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"

// Connection recovery against the test server: the server cuts the client's link and the
// client comes back on a new connection with its HostID, its session and every message
// exactly once; or it leaves once with ErrorType 48 when the recovery cannot succeed.
namespace Net {
namespace {

using devserver::Bytes;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using devserver::RecoveryPolicy;

// The echo payload: a 4-byte sequence number first, then filler up to its size.
ByteArray Numbered(uint32_t sequence, size_t size) {
  // Sizes below 4 are raised to 4 so that the number always fits. The filler is its low byte:
  // sequence 0x0102 with size 6 gives 02 01 00 00 02 02.
  std::vector<uint8_t> bytes(std::max<size_t>(size, 4), static_cast<uint8_t>(sequence));
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(sequence >> (8 * i));
  return ByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

uint32_t SequenceOf(const ByteArray& bytes) {
  uint32_t value = 0;
  // Reads the low byte first, as Numbered wrote it; bytes missing from a short array count as
  // zero.
  for (int i = 0; i < 4 && i < bytes.GetCount(); ++i) value |= uint32_t{bytes.GetData()[i]} << (8 * i);
  return value;
}

class ConnectionRecoveryTest : public ::testing::Test {
 protected:
  ConnectionRecoveryTest() {
    SetLocalAddresses({"127.0.0.1", "10.20.30.40"});
    CNetConfig::AutoConnectionRecoveryNetworkWaitMs = 20;
  }
  ~ConnectionRecoveryTest() override {
    // The client goes first, while the address source and the times it runs under are still in
    // place; only then are the globals restored for the next test.
    client.client.reset();
    CLocalAddressCache::SetSource(nullptr);
    CNetConfig::AutoConnectionRecoveryTimeoutMs = m_timeout;
    CNetConfig::AutoConnectionRecoveryNetworkWaitMs = m_networkWait;
  }

  // An echo server that asks for keys and records the sequence numbers it echoed.
  LoopbackServerOptions Options() {
    LoopbackServerOptions options;
    options.settings.enableEncryptedMessaging = true;
    options.settings.fastEncryptedMessageKeyLength = 0;
    options.recoveryFirstClientId = 0x7FFFFFF0;  // the numbers wrap during the test
    // Counting up from −5 reaches 0 after five steps, so negative numbers, zero and positive ones
    // all occur.
    options.recoveryFirstServerId = -5;
    options.serverUdp = true;
    options.onOtherMessage = [this](int, const Bytes& message, std::vector<Bytes>& replies) {
      // The size is tested first because the id is read from bytes 1 and 2, low byte first.
      // Anything but an echo call gets no reply and is not counted.
      if (message.size() < 3 || message[0] != 1 ||
          (message[1] | message[2] << 8) != SessionEcho::Rmi_Echo) {
        return;
      }
      std::lock_guard<std::mutex> hold(m_serverMutex);
      ++m_serverEchoes;
      // The message goes back whole, so the client receives the same sequence number and filler it
      // sent.
      replies.push_back(message);
    };
    return options;
  }

  void Join(LoopbackServer& server, bool recovery = true, std::vector<int> udpPortPool = {}) {
    CNetConnectionParam param = client.Param(server.GetPort());
    param.enableAutoConnectionRecovery = recovery;
    param.localUdpPortPool = std::move(udpPortPool);
    // The sink keeps its lines for the whole test, so a second Join must wait for one more than
    // the joins already seen; otherwise the old line would satisfy it at once.
    const int joins = client.sink.Count("OnJoinServerComplete 0 ");
    ASSERT_TRUE(client.client->Connect(param));
    ASSERT_TRUE(WaitCount("OnJoinServerComplete 0 ", joins + 1));
    // Read only after the join has completed; the tests compare it with the id held after a
    // recovery.
    hostId = client.client->GetLocalHostID();
  }
  // The count is the total since the fixture was built, not the number of new lines, and a longer
  // prefix narrows it: "OnLeaveServer" also counts "OnLeaveServer 48".
  bool WaitCount(const std::string& prefix, int count) {
    return client.PumpUntil([&] { return client.sink.Count(prefix) >= count; });
  }
  std::string Lines() {
    std::string text;
    for (const std::string& line : client.sink.Lines()) text += "\n" + line;
    return text + "\nrecovering " + std::to_string(client.client->IsAutoConnectionRecoveryRunning());
  }
  // Pumps for the whole span instead of sleeping, so that a late or duplicate event can still
  // reach the sink before a test checks that there is none.
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) client.client->FrameMove(1, nullptr);
  }
  // The bytes do not matter. The tests use this send to get server UDP going and then wait for
  // OnChangeServerUdpState 0.
  void SendUnreliable() {
    const uint8_t bytes[8] = {};
    const HostID server = HostID_Server;
    ASSERT_TRUE(client.client->SendUserMessage(&server, 1, RmiContext::UnreliableSend, bytes, 8));
  }
  void Echo(uint32_t sequence, size_t size) {
    RmiContext context = RmiContext::ReliableSend;
    ASSERT_TRUE(client.proxy.Echo(HostID_Server, context, Numbered(sequence, size)));
  }

  // The machine's addresses as the recovery sees them; the next refresh reads them.
  void SetLocalAddresses(std::vector<std::string> addresses) {
    // The source holds its own copy of the list, so the caller's vector may go away. It replaces
    // the former source completely.
    CLocalAddressCache::SetSource([addresses] { return addresses; });
  }

  // Both values are read before the constructor's body shortens the network wait, so the
  // destructor can put the former ones back.
  const int64_t m_timeout = CNetConfig::AutoConnectionRecoveryTimeoutMs;
  const int64_t m_networkWait = CNetConfig::AutoConnectionRecoveryNetworkWaitMs;
  std::mutex m_serverMutex;
  // Guarded by m_serverMutex, as the server's message handler raises it and the test reads it.
  size_t m_serverEchoes = 0;
  SessionClient client;
  HostID hostId = HostID_None;
};

// Sends 30 batches of 20 echoes, 600 in all, with one cut per batch. Echoes still on their way at
// a cut are not sent again by the test, so the recovery itself has to deliver them, once and in
// order.
TEST_F(ConnectionRecoveryTest, MessagesStreamExactlyOnceInOrderAcrossSeededCuts) {
  LoopbackServer server(Options());
  Join(server);
  SendUnreliable();
  ASSERT_TRUE(WaitCount("OnChangeServerUdpState 0", 1));
  // A fixed seed yields the same series of random numbers in each run.
  std::mt19937 random(20261227);
  constexpr int kCuts = 30;
  constexpr uint32_t kPerBatch = 20;
  uint32_t sent = 0;
  for (int cut = 1; cut <= kCuts; ++cut) {
    for (uint32_t i = 0; i < kPerBatch; ++i) Echo(sent++, 1 + random() % 16384);
    // A cut somewhere in the stream: after some of the batch's echoes came back.
    const size_t seen = client.stub.Count();
    // Picks a count from seen to sent, both included: with 25 echoes back of 40 sent, the
    // remainder is 0 to 15 and the cut comes after 25 to 40. The + 1 keeps the divisor above zero
    // when all are back.
    const size_t wait = seen + random() % (sent - seen + 1);
    ASSERT_TRUE(client.PumpUntil([&] { return client.stub.Count() >= std::min<size_t>(wait, sent); }));
    // A recovery moves the session to another connection, so its number is looked up by HostID
    // before each cut.
    const int connection = server.SessionConnection(hostId);
    ASSERT_NE(connection, 0);
    server.CutLink(connection, random() % 2 == 0, random() % 3 == 0);
    // Waiting for this recovery before the next batch keeps the cuts apart, so that offline and
    // online events can be counted one to one with them below.
    ASSERT_TRUE(WaitCount("OnServerOnline 1", cut)) << "cut " << cut << Lines();
  }
  ASSERT_TRUE(client.PumpUntil([&] { return client.stub.Count() >= sent; }));
  // Gives a duplicate echo time to arrive; without it the size check could pass too early.
  PumpFor(std::chrono::milliseconds(50));
  // Copies the list under the stub's lock, which is released before the comparisons.
  const std::vector<ByteArray> echoes = [&] {
    std::lock_guard<std::mutex> hold(client.stub.mutex);
    return client.stub.received;
  }();
  ASSERT_EQ(echoes.size(), sent);
  for (uint32_t i = 0; i < sent; ++i) EXPECT_EQ(SequenceOf(echoes[i]), i);
  {
    std::lock_guard<std::mutex> hold(m_serverMutex);
    EXPECT_EQ(m_serverEchoes, sent);  // the server saw each once
  }
  EXPECT_EQ(client.sink.Count("OnServerOffline 1"), kCuts);
  EXPECT_EQ(client.sink.Count("OnServerOnline 1"), kCuts);
  EXPECT_EQ(client.sink.Count("OnLeaveServer"), 0);
  EXPECT_EQ(client.client->GetLocalHostID(), hostId);
  EXPECT_EQ(server.Recovery().accepted, kCuts);
  EXPECT_EQ(server.Recovery().credentialMismatches, 0);
  // Server UDP comes back on a new socket, asked for by the new connection.
  SendUnreliable();
  ASSERT_TRUE(WaitCount("OnChangeServerUdpState 0", 2));
  EXPECT_EQ(server.UdpRecord(server.SessionConnection(hostId)).socketRequests, 1);
}

TEST_F(ConnectionRecoveryTest, AFailedLookupAndAFailedCandidateAreRetriedWithTheCredentialAdvancedAgain) {
  LoopbackServer server(Options());
  auto lookups = std::make_shared<std::atomic<int>>(0);
  client.client->SetServerNameResolver([lookups](const std::string& name, uint16_t port) {
    // The recovery's first lookup fails.
    return lookups->fetch_add(1) == 1 ? std::nullopt : SystemResolve(name, port);
  });
  Join(server);
  const Bytes handshake = *server.GetJoin(1).credential;
  // An ignored request gets no answer, so the candidate stays unfinished until the test cuts it.
  server.SetRecoveryPolicy(RecoveryPolicy::Ignore);
  server.CutLink(1, true, false);
  ASSERT_TRUE(client.PumpUntil([&] { return server.Recovery().requests == 1; }));
  // The policy changes after the first request has arrived and before the candidate is cut, so the
  // first is surely ignored and the next one checked.
  server.SetRecoveryPolicy(RecoveryPolicy::Check);
  server.CutLink(server.Transport().AcceptedCount(), false, false);  // the candidate
  ASSERT_TRUE(WaitCount("OnServerOnline 1", 1)) << Lines();
  EXPECT_GE(lookups->load(), 4);  // connect, the failed one, one per candidate
  const std::vector<Bytes> credentials = server.Recovery().credentials;
  // Only two requests were made, as the failed lookup never got as far as one. The check also
  // protects the indexing below.
  ASSERT_EQ(credentials.size(), 2u);
  for (int request = 0; request < 2; ++request) {
    ASSERT_EQ(credentials[request].size(), handshake.size());
    for (size_t i = 0; i < handshake.size(); ++i) {
      // Byte i grows by i with each request, modulo 256: a byte 250 at i = 10 is 4 in the first
      // request and 14 in the second. The failed lookup did not advance it, or the first request
      // would already be a step further.
      EXPECT_EQ(credentials[request][i], static_cast<uint8_t>(handshake[i] + (request + 1) * i));
    }
  }
  EXPECT_EQ(client.sink.Count("OnServerOffline 1"), 1);
  EXPECT_EQ(client.sink.Count("OnLeaveServer"), 0);
  EXPECT_EQ(client.client->GetLocalHostID(), hostId);
}

TEST_F(ConnectionRecoveryTest, ARefusedCandidateIsTriedAgainAfterTheRetryDelay) {
  LoopbackServer server(Options());
  struct Lookups {
    std::mutex mutex;
    std::vector<int64_t> timesMs;  // one lookup per attempt, after the connect's
  };
  auto lookups = std::make_shared<Lookups>();
  client.client->SetServerNameResolver([lookups](const std::string& name, uint16_t port) {
    std::lock_guard<std::mutex> hold(lookups->mutex);
    lookups->timesMs.push_back(GetPreciseCurrentTimeMs());
    return SystemResolve(name, port);
  });
  const auto lookupTimes = [&] {
    std::lock_guard<std::mutex> hold(lookups->mutex);
    return lookups->timesMs;
  };
  Join(server);
  // The server's port refuses connects while the first attempts are made.
  server.Transport().SetListening(false);
  // The cut comes after the port has stopped listening; the other way round, the first attempt
  // could still get through.
  server.CutLink(server.SessionConnection(hostId), true, false);
  // Three lookups are the connect's and two attempts, which leaves at least one gap between
  // attempts to measure.
  ASSERT_TRUE(client.PumpUntil([&] { return lookupTimes().size() >= 3; }));
  server.Transport().SetListening(true);
  ASSERT_TRUE(WaitCount("OnServerOnline 1", 1)) << Lines();
  const std::vector<int64_t> times = lookupTimes();
  // Starts at 2 because the gap from entry 0 to entry 1 lies between the connect and the first
  // attempt and is no retry delay.
  for (size_t attempt = 2; attempt < times.size(); ++attempt) {
    EXPECT_GE(times[attempt] - times[attempt - 1], CNetConfig::AutoConnectionRecoveryRetryDelayMs);
  }
  EXPECT_EQ(server.Recovery().requests, 1);  // refused candidates never got to ask
  EXPECT_EQ(client.sink.Count("OnServerOffline 1"), 1);
  EXPECT_EQ(client.sink.Count("OnLeaveServer"), 0);
  EXPECT_EQ(client.client->GetLocalHostID(), hostId);
}

TEST_F(ConnectionRecoveryTest, APoolPortReturnsWhenTheCollectorDisposesOfItsSocket) {
  const uint16_t poolPort = devserver::UdpTestPeer().GetPort();  // free once the probe is gone
  LoopbackServer server(Options());
  // With a single port in the pool, the second UDP socket can have it only after the first has
  // given it back.
  Join(server, true, {poolPort});
  SendUnreliable();
  ASSERT_TRUE(WaitCount("OnChangeServerUdpState 0", 1));
  EXPECT_EQ(client.client->Get_ToServerUdpSocketLocalAddr().port, poolPort);
  EXPECT_TRUE(client.client->GetFreeUdpPorts().empty());
  // The recovery garbages the UDP socket; once the collector disposed of it the port is free
  // and the next connection's UDP socket binds it again.
  server.CutLink(server.SessionConnection(hostId), true, false);
  ASSERT_TRUE(WaitCount("OnServerOnline 1", 1)) << Lines();
  // The new UDP send has to wait for this: asked for earlier, the socket would find the pool still
  // empty.
  ASSERT_TRUE(client.PumpUntil([&] { return client.client->GetFreeUdpPorts() == std::set<uint16_t>{poolPort}; }));
  SendUnreliable();
  ASSERT_TRUE(WaitCount("OnChangeServerUdpState 0", 2));
  EXPECT_EQ(client.client->Get_ToServerUdpSocketLocalAddr().port, poolPort);
  EXPECT_EQ(client.sink.Count("OnWarning 42"), 0);
}

TEST_F(ConnectionRecoveryTest, NoTemporaryHostOrSocketOutlivesASoakOfRecoveries) {
  LoopbackServer server(Options());
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Join(server);
    // A candidate the server drops after its request, then one that succeeds: two temporary
    // hosts, one of a failed candidate.
    server.SetRecoveryPolicy(RecoveryPolicy::Ignore);
    // The server lives through all rounds and its request count keeps growing, so each round waits
    // for one more than before.
    const int requests = server.Recovery().requests;
    server.CutLink(server.SessionConnection(hostId), round % 2 == 0, false);
    ASSERT_TRUE(client.PumpUntil([&] { return server.Recovery().requests == requests + 1; }));
    server.SetRecoveryPolicy(RecoveryPolicy::Check);
    // Connections are numbered from 1 in the order they were accepted, so the accepted count is
    // the number of the newest one, here the ignored candidate.
    server.CutLink(server.Transport().AcceptedCount(), true, false);
    ASSERT_TRUE(WaitCount("OnServerOnline 1", round + 1)) << Lines();
    ASSERT_TRUE(client.PumpUntil([&] {
      // The _NOLOCK count is read with the client's critical section held, and one lock over both
      // counts gives a view of the same moment.
      CriticalSectionLock lock(client.client->GetCriticalSection(), true);
      return client.client->GetTemporaryServerCount() == 0 &&
             client.client->GetGarbagedSocketsAndHostsCount_NOLOCK() == 0;
    })) << "temporary hosts " << client.client->GetTemporaryServerCount();
    // Ends the session so that the next round can join again with the same client object.
    client.client->Disconnect();
  }
  EXPECT_EQ(server.Recovery().accepted, kRounds);
  EXPECT_EQ(client.sink.Count("OnLeaveServer 48"), 0);
}

TEST_F(ConnectionRecoveryTest, ARefusalOrTheTimeLimitEndsInOneLeave48) {
  struct Case {
    const char* name;
    RecoveryPolicy policy;
    bool physicalAddress;
    // How many requests the server is to see: a refused one is not repeated, and without a network
    // none is made.
    int requests;
  };
  for (const Case c : {Case{"refused (16)", RecoveryPolicy::Refuse, true, 1},
                       Case{"tampered credential", RecoveryPolicy::Tampered, true, 1},
                       Case{"no physical address", RecoveryPolicy::Check, false, 0}}) {
    SCOPED_TRACE(c.name);
    // Time enough for an attempt when it can be made; none without a network.
    CNetConfig::AutoConnectionRecoveryTimeoutMs = c.physicalAddress ? 3000 : 300;
    SetLocalAddresses(c.physicalAddress ? std::vector<std::string>{"10.20.30.40"}
                                        : std::vector<std::string>{"127.0.0.1"});
    // Taken anew for each case, since the client and its sink are shared and keep the leaves of
    // earlier cases.
    const int leaves = client.sink.Count("OnLeaveServer");
    {
      LoopbackServer server(Options());
      server.SetRecoveryPolicy(c.policy);
      Join(server);
      server.CutLink(server.SessionConnection(hostId), true, false);
      ASSERT_TRUE(WaitCount("OnLeaveServer 48", leaves + 1));
      // Leaves time for a second leave event to show up before the count is checked for exactly
      // one.
      PumpFor(std::chrono::milliseconds(100));
      EXPECT_EQ(client.sink.Count("OnLeaveServer"), leaves + 1);
      EXPECT_EQ(server.Recovery().accepted, 0);
      EXPECT_EQ(server.Recovery().requests, c.requests);
      client.client->Disconnect();
    }
  }
}

// With recovery off the cut must not look like a temporary loss: no offline event, and the single
// leave carries another error than 48.
TEST_F(ConnectionRecoveryTest, WithTheSwitchOffALossIsOneLeaveWithTheSocketsError) {
  LoopbackServer server(Options());
  Join(server, false);
  server.CutLink(server.SessionConnection(hostId), false, false);
  ASSERT_TRUE(WaitCount("OnLeaveServer", 1));
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(client.sink.Count("OnLeaveServer"), 1);
  EXPECT_EQ(client.sink.Count("OnLeaveServer 48"), 0);
  EXPECT_EQ(client.sink.Count("OnServerOffline"), 0);
}

TEST_F(ConnectionRecoveryTest, ANewLocalAddressRecoversTheConnection) {
  SetLocalAddresses({"127.0.0.1", "10.20.30.40", "192.168.7.7"});
  LoopbackServer server(Options());
  Join(server);
  Echo(1, 100);
  ASSERT_TRUE(client.PumpUntil([&] { return client.stub.Count() == 1; }));
  // Another address besides changes nothing; the remembered one gone starts a recovery.
  SetLocalAddresses({"127.0.0.1", "10.20.30.40", "192.168.7.7", "172.16.0.9"});
  // The wait has to be long enough for the new list to be read; a short one could pass just
  // because the client had not looked yet.
  PumpFor(std::chrono::milliseconds(2500));
  EXPECT_EQ(client.sink.Count("OnServerOffline"), 0);
  SetLocalAddresses({"127.0.0.1", "10.20.30.41"});
  ASSERT_TRUE(WaitCount("OnServerOnline 1", 1)) << Lines();
  EXPECT_EQ(client.sink.Count("OnServerOffline 1"), 1);
  Echo(2, 100);
  ASSERT_TRUE(client.PumpUntil([&] { return client.stub.Count() == 2; }));
  EXPECT_EQ(client.sink.Count("OnLeaveServer"), 0);
  EXPECT_EQ(client.client->GetLocalHostID(), hostId);
}

TEST_F(ConnectionRecoveryTest, ADisconnectDuringARecoveryEndsIt) {
  LoopbackServer server(Options());
  Join(server);
  // Leaving the request unanswered holds the recovery open, so that Disconnect meets it while it
  // is running.
  server.SetRecoveryPolicy(RecoveryPolicy::Ignore);
  server.CutLink(1, true, false);
  ASSERT_TRUE(client.PumpUntil([&] { return server.Recovery().requests == 1; }));
  ASSERT_TRUE(client.client->IsAutoConnectionRecoveryRunning());
  client.client->Disconnect();
  // Checked without pumping in between: the recovery must be over by the time Disconnect returns.
  EXPECT_FALSE(client.client->IsAutoConnectionRecoveryRunning());
  CServerConnectionState state;
  EXPECT_EQ(client.client->GetServerConnectionState(state), ConnectionState::Disconnected);
  EXPECT_EQ(client.sink.Count("OnServerOnline"), 0);
}

}  // namespace
}  // namespace Net
