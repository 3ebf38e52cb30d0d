#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFixture.h"
#include "net/client/HandshakeWire.h"
#include "net/Message.h"

namespace Net {
namespace {

using devserver::Bytes;
using devserver::JoinPolicy;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

// A connect success (13) as a server would send it, with the HostID given.
Bytes ConnectSuccess(int32_t hostId, uint16_t port, bool padded = false) {
  CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(uint8_t{13});
  m.Write_POD(hostId);
  m.WriteScalar(int64_t{0});
  m.WriteString("127.0.0.1");
  m.Write_POD(port);
  const Guid instance = Guid::RandomGuid();
  m.Write_NoTestSplitter(instance.Data(), Guid::Length);
  for (int i = 0; i < 3; ++i) m.Write_POD(int32_t{0});
  if (padded) m.Write_POD(uint8_t{0});
  return Bytes(m.GetData(), m.GetData() + m.GetLength());
}

class HandshakeFaultTest : public ::testing::Test {
 protected:
  void Connect(LoopbackServerOptions options, bool simplePacketMode = false) {
    server = std::make_unique<LoopbackServer>(options);
    CNetConnectionParam param = s.Param(server->GetPort());
    param.simplePacketMode = simplePacketMode;
    ASSERT_TRUE(s.client->Connect(param));
    ASSERT_TRUE(server->Transport().WaitAccepted(1));
  }
  uint16_t ClientPort() { return s.client->GetTcpLocalAddr().port; }

  SessionClient s;
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(HandshakeFaultTest, StartupEnvironmentReadFailures) {
  LoopbackServerOptions quiet;
  quiet.sendStartupEnvironment = false;
  LoopbackServer reference(quiet);
  const Bytes valid = reference.StartupEnvironment(1);
  const size_t settingsEnd = 1 + 1 + kStartupSettingsFixedLength;
  const struct {
    Bytes message;
    const char* line;
  } cases[] = {
      {{5}, "OnJoinServerComplete 8 NSE-R1"},
      {{5, 0}, "OnJoinServerComplete 8 NSE-R2"},
      {Bytes(valid.begin(), valid.begin() + settingsEnd), "OnJoinServerComplete 8 NSE-R3"},
      {Bytes(valid.begin(), valid.end() - 4), "OnJoinServerComplete 8 "},
      {[&] { Bytes b = valid; b.push_back(0); return b; }(), "OnJoinServerComplete 8 NSE-R4"},
  };
  for (const auto& c : cases) {
    SessionClient fresh;
    LoopbackServer server(quiet);
    ASSERT_TRUE(fresh.client->Connect(fresh.Param(server.GetPort())));
    ASSERT_TRUE(server.Transport().WaitAccepted(1));
    server.Transport().SendFrame(1, c.message);
    EXPECT_TRUE(fresh.WaitLine(c.line)) << c.line;
    EXPECT_EQ(fresh.sink.Count("OnJoinServerComplete"), 1);
  }
}

TEST_F(HandshakeFaultTest, KeyLengthsOutsideTheCipherSizesFailBeforeAnyKeyIsMade) {
  const struct {
    int32_t aesBits;
    int32_t fastBits;
    bool joins;
  } cases[] = {
      {128, 512, true}, {192, 0, true}, {256, 2048, true}, {100, 512, false},
      {128, 300, false}, {128, -8, false}, {-128, 512, false}, {1 << 30, 512, false},
      {128, 1 << 30, false},
  };
  for (const auto& c : cases) {
    LoopbackServerOptions options;
    options.settings.enableEncryptedMessaging = true;
    options.settings.encryptedMessageKeyLength = c.aesBits;
    options.settings.fastEncryptedMessageKeyLength = c.fastBits;
    LoopbackServer server(options);
    SessionClient fresh;
    ASSERT_TRUE(fresh.client->Connect(fresh.Param(server.GetPort())));
    const std::string line = c.joins ? "OnJoinServerComplete 0 " : "OnJoinServerComplete 5 ENC1";
    EXPECT_TRUE(fresh.WaitLine(line)) << c.aesBits << "/" << c.fastBits;
    if (!c.joins) {
      EXPECT_TRUE(fresh.WaitLine("OnError 5 Failed to create SessionKey."));
    }
    if (c.joins && c.fastBits == 0) {
      // No fast key: AES sends work, fast-cipher sends report the encryption failure.
      CriticalSectionLock lock(fresh.client->GetCriticalSection(), true);
      RefCount<CSessionKey> key;
      std::string text;
      bool error = false;
      ASSERT_TRUE(fresh.client->TryGetCryptSessionKey(HostID_Server, key, text, error));
      EXPECT_FALSE(key->fastKey.KeyExists());
    }
  }
}

TEST_F(HandshakeFaultTest, MalformedConnectSuccessFailsTheJoin) {
  for (const int32_t hostId : {0, 1, -1}) {
    SessionClient fresh;
    LoopbackServerOptions options;
    options.policy = JoinPolicy::Silent;
    LoopbackServer server(options);
    ASSERT_TRUE(fresh.client->Connect(fresh.Param(server.GetPort())));
    ASSERT_TRUE(server.WaitJoin(1));
    const Bytes message = hostId == -1 ? Bytes{13, 9, 0, 0, 0}
                                       : ConnectSuccess(hostId, fresh.client->GetTcpLocalAddr().port);
    server.Transport().SendFrame(1, message);
    EXPECT_TRUE(fresh.WaitLine("OnJoinServerComplete 32 Bad format in NotifyServerConnectSuccess"))
        << hostId;
    EXPECT_EQ(fresh.client->GetLocalHostID(), HostID_None);
  }
}

TEST_F(HandshakeFaultTest, PaddedConnectSuccessJoinsAndReportsTheTrailingByte) {
  LoopbackServerOptions options;
  options.policy = JoinPolicy::Silent;
  Connect(options);
  ASSERT_TRUE(server->WaitJoin(1));
  server->Transport().SendFrame(1, ConnectSuccess(7, ClientPort(), true));
  EXPECT_TRUE(s.WaitLine("OnJoinServerComplete 0 "));
  EXPECT_TRUE(s.WaitLine("OnError 32 NC.PNL위치에서 MessageType:13"));
  EXPECT_EQ(s.client->GetLocalHostID(), 7);
}

TEST_F(HandshakeFaultTest, HandshakeMessagesAfterTheJoinAreIgnored) {
  Connect(LoopbackServerOptions{});
  ASSERT_TRUE(s.WaitLine("OnJoinServerComplete 0 "));
  const HostID joined = s.client->GetLocalHostID();
  server->SendStartupEnvironment(1);
  server->Transport().SendFrame(1, ConnectSuccess(77, ClientPort()));
  server->Transport().SendFrame(1, {12, 0});
  server->Transport().SendFrame(1, {11});
  ASSERT_TRUE(s.PumpUntil([&] { return s.sink.Count("OnError 32") == 4; }));
  EXPECT_EQ(s.client->GetLocalHostID(), joined);
  EXPECT_EQ(s.client->GetWorkerStateValue(), CNetClientWorker::Connected);
  EXPECT_EQ(s.sink.Count("OnJoinServerComplete"), 1);
  // The server's no-receive notice after the join is a leave.
  server->SendConnectServerTimedout(1);
  EXPECT_TRUE(s.WaitLine("OnLeaveServer 7 Remote detected no receive."));
}

TEST_F(HandshakeFaultTest, SimplePacketModeJoins) {
  LoopbackServerOptions options;
  options.simplePacketMode = true;
  options.replyData = {3};
  Connect(options, true);
  EXPECT_TRUE(s.WaitLine("OnJoinServerComplete 0 "));
  const devserver::JoinRecord join = server->GetJoin(1);
  EXPECT_TRUE(join.readable);
  EXPECT_EQ(join.internalVersion, CNetConfig::InternalNetVersion);
}

}  // namespace
}  // namespace Net
