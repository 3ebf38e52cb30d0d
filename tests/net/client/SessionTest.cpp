/*
 * Runs whole sessions through Connect and checks what the caller sees of them: join result, reply
 * data, host ID, addresses, echo and end. One test repeats this for several pairs of thread
 * models, with and without session keys, and reuses the client for a second server. The others
 * cover joins the server turns down, which come back later as callbacks, and parameters that
 * Connect itself refuses at once through its error argument. Sink lines pile up over a client's
 * life, so expected counts grow with the joins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "SessionFixture.h"
#include "net/runtime/ThreadPool.h"

namespace Net {
namespace {

using devserver::Bytes;
using devserver::JoinPolicy;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

struct ThreadModels {
  ThreadModel net;
  ThreadModel user;
  bool keys;  // the server asks for session keys (the echo then goes AES-encrypted)
};

class SessionThreadModelTest : public ::testing::TestWithParam<ThreadModels> {};

// The whole session as each thread-model pair runs it: join, a request and its reply, a
// graceful end, and the same object joining a second server.
TEST_P(SessionThreadModelTest, JoinsEchoesAndEnds) {
  const ThreadModels models = GetParam();
  // Both pools are declared before the client and so outlive it, as its work may run on their
  // threads.
  std::unique_ptr<CThreadPoolImpl> externalNet = CThreadPool::Create(nullptr, 1);
  std::unique_ptr<CThreadPoolImpl> externalUser = CThreadPool::Create(nullptr, 1);
  SessionClient s;
  int joins = 0;
  // The same client joins two servers in turn. The different host IDs, 9 and 20, show up a value
  // left over from the first session.
  for (const HostID firstHostId : {HostID(9), HostID(20)}) {
    LoopbackServerOptions options = EchoServer();
    // The third byte follows the host ID, so the replies are {7, 8, 9} and then {7, 8, 20}, and an
    // old reply would not compare equal.
    options.replyData = {7, 8, static_cast<uint8_t>(firstHostId)};
    options.firstHostId = firstHostId;
    options.settings.enableEncryptedMessaging = models.keys;
    options.settings.fastEncryptedMessageKeyLength = models.keys ? 512 : 0;
    LoopbackServer server(options);
    CNetConnectionParam param = s.Param(server.GetPort());
    param.netWorkerThreadModel = models.net;
    param.userWorkerThreadModel = models.user;
    param.externalNetWorkerThreadPool = externalNet.get();
    param.externalUserWorkerThreadPool = externalUser.get();
    ASSERT_TRUE(s.client->Connect(param));
    ++joins;
    // Waits for a join line with any result, so that a failed join ends the wait at once and the
    // next check reports it.
    ASSERT_TRUE(s.PumpUntil([&] { return s.sink.Count("OnJoinServerComplete") == joins; }))
        << "reply received " << server.GetJoin(1).received << " answer " << server.GetJoin(1).answer
        << " frames " << server.Messages(1).size() << " state " << s.client->GetWorkerStateValue();
    ASSERT_TRUE(s.sink.Has("OnJoinServerComplete 0 "));
    EXPECT_EQ(s.sink.LastReply(), ByteArray(options.replyData.data(), 3));
    EXPECT_EQ(s.client->GetLocalHostID(), firstHostId);
    CServerConnectionState state;
    EXPECT_EQ(s.client->GetServerConnectionState(state), ConnectionState::Connected);
    const AddrPort local = s.client->GetTcpLocalAddr();
    // Over loopback nothing translates the address, so the public one equals the local one.
    EXPECT_EQ(s.client->GetPublicAddress().ToString(), local.ToString());

    const uint8_t bytes[64] = {1, 2, 3};
    RmiContext context = models.keys ? RmiContext::SecureReliableSend : RmiContext::ReliableSend;
    // Counted before the send: with a user worker pool the echo may land at once.
    const size_t before = s.stub.Count();
    ASSERT_TRUE(s.proxy.Echo(HostID_Server, context, ByteArray(bytes, 64)));
    ASSERT_TRUE(s.PumpUntil([&] { return s.stub.Count() == before + 1; }));
    // The echo went encrypted when the server asked for keys.
    const std::vector<Bytes> received = server.Messages(1);
    // Compares two truth values: with keys at least one such message must have arrived, without
    // keys none may.
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const Bytes& m) { return m[0] == 43; }) > 0,
              models.keys);

    s.client->Disconnect();
    EXPECT_EQ(s.client->GetServerConnectionState(state), ConnectionState::Disconnected);
    // Each pass has a new server, so its one client is connection 1 and the count starts from
    // zero.
    EXPECT_EQ(server.ShutdownCount(1), 1);
    // A blocking Disconnect drops the callbacks it would run itself: at most one leave each.
    EXPECT_LE(s.sink.Count("OnLeaveServer"), joins);
  }
  // Counts the successful joins of both passes. Has() in the loop could be met on the second pass
  // by the first pass's line, so this is the check that proves two.
  EXPECT_EQ(s.sink.Count("OnJoinServerComplete 0"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SessionThreadModelTest,
    ::testing::Values(ThreadModels{ThreadModel::MultiThreaded, ThreadModel::SingleThreaded, false},
                      ThreadModels{ThreadModel::MultiThreaded, ThreadModel::SingleThreaded, true},
                      ThreadModels{ThreadModel::SingleThreaded, ThreadModel::SingleThreaded, false},
                      ThreadModels{ThreadModel::MultiThreaded, ThreadModel::MultiThreaded, false},
                      ThreadModels{ThreadModel::UseExternalThreadPool,
                                   ThreadModel::UseExternalThreadPool, true}));

// Connect itself succeeds in both cases; the failure arrives afterwards as the one join callback.
TEST(SessionTest, DenialAndMismatchFailTheJoin) {
  const struct {
    JoinPolicy policy;
    bool mismatch;
    const char* line;
  } cases[] = {
      {JoinPolicy::Deny, false, "OnJoinServerComplete 9 NPDC"},
      {JoinPolicy::Accept, true, "OnJoinServerComplete 8 NPVM1"},
  };
  for (const auto& c : cases) {
    LoopbackServerOptions options;
    options.policy = c.policy;
    options.replyData = {4, 2};
    // Param sets no protocol version, so the client keeps its default, and a random Guid on the
    // server makes the two differ.
    options.protocolVersion = c.mismatch ? Guid::RandomGuid() : Guid();
    LoopbackServer server(options);
    SessionClient s;
    ASSERT_TRUE(s.client->Connect(s.Param(server.GetPort())));
    ASSERT_TRUE(s.WaitLine(c.line)) << c.line;
    // The line and the worker state are waited for separately, since seeing the one does not prove
    // the other.
    ASSERT_TRUE(s.PumpUntil([&] {
      return s.client->GetWorkerStateValue() == CNetClientWorker::Disconnecting;
    }));
    std::vector<ErrorInfo> errors;
    {
      // Copied under the sink's lock, which is released before the assertions look at the errors.
      std::lock_guard<std::recursive_mutex> hold(s.sink.mutex);
      errors = s.sink.errors;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].remoteAddr.ToString(), server.GetAddress().ToString());
    if (c.policy == JoinPolicy::Deny) {
      EXPECT_EQ(s.sink.LastReply(), ByteArray(options.replyData.data(), 2));
    }
    s.client->Disconnect();
    // A session that did not join has nothing to leave, so even the Disconnect above must add no
    // leave line.
    EXPECT_EQ(s.sink.Count("OnLeaveServer"), 0);
  }
}

TEST(SessionTest, ConnectRefusesBadParameters) {
  const std::string unknownAddress = ErrorInfo::TypeToString(ErrorType::UnknownAddress);
  const std::string badPool = ErrorInfo::TypeToString(ErrorType::InvalidPortPool);
  const struct {
    std::string address;
    uint16_t port;
    // Kept as int so that values outside the port range reach the check: 5000 + 65536 is 70536,
    // which would turn into 5000 again if cut to 16 bits.
    std::vector<int> pool;
    ThreadModel net;
    std::string text;
  } cases[] = {
      {"0.0.0.0", 5000, {}, ThreadModel::MultiThreaded, unknownAddress},
      {"::", 5000, {}, ThreadModel::MultiThreaded, unknownAddress},
      {"255.255.255.255", 5000, {}, ThreadModel::MultiThreaded, unknownAddress},
      {"FFFF:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 5000, {}, ThreadModel::MultiThreaded, unknownAddress},
      {"", 5000, {}, ThreadModel::MultiThreaded, unknownAddress},
      {" 0.0.0.0\t", 5000, {}, ThreadModel::MultiThreaded, unknownAddress},
      {"127.0.0.1", 0, {}, ThreadModel::MultiThreaded, unknownAddress},
      {"127.0.0.1", 5000, {5000, 5000}, ThreadModel::MultiThreaded, badPool},
      {"127.0.0.1", 5000, {0}, ThreadModel::MultiThreaded, badPool},
      {"127.0.0.1", 5000, {65536}, ThreadModel::MultiThreaded, badPool},
      {"127.0.0.1", 5000, {5000, 5000 + 65536}, ThreadModel::MultiThreaded, badPool},
      {"127.0.0.1", 5000, {}, ThreadModel::UseExternalThreadPool, "External thread pool is not set!"},
  };
  // One client takes all the bad cases and then the good connection, so a refusal must leave the
  // object fit for use.
  SessionClient s;
  for (const auto& c : cases) {
    CNetConnectionParam param = s.Param(c.port);
    param.serverIP = c.address;
    param.localUdpPortPool = c.pool;
    param.netWorkerThreadModel = c.net;
    // New for each case, so an error from the case before cannot pass for this one.
    ErrorInfoPtr error;
    EXPECT_FALSE(s.client->Connect(param, error)) << c.address;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->comment, c.text) << c.address;
    // Nothing stays behind: the game's Disconnect before its next Connect finds nothing.
    CClientWorkerInfo info;
    s.client->GetWorkerState(info);
    // A refusal leaves no worker, so the Disconnect that follows has nothing to end and must
    // report no error.
    EXPECT_TRUE(info.isWorkerNull);
    s.client->Disconnect(error);
    EXPECT_FALSE(error);
  }
  // White space around the address is trimmed.
  LoopbackServer server(LoopbackServerOptions{});
  CNetConnectionParam param = s.Param(server.GetPort());
  param.serverIP = "  127.0.0.1 \n";
  ASSERT_TRUE(s.client->Connect(param));
  EXPECT_TRUE(s.WaitLine("OnJoinServerComplete 0 "));
  // A second Connect while connected throws.
  EXPECT_THROW(s.client->Connect(param), Exception);
  s.client->Disconnect();
}

}  // namespace
}  // namespace Net
