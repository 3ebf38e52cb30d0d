/*
 * Drives a client through the join handshake against a loopback server and checks what it reports
 * when the server's answers are cut short, padded, out of range or late. Where a test must send a
 * frame itself, it switches off the server's own startup message or uses the Silent policy, so
 * that nothing else answers first. Each server has one client, addressed as connection 1, and
 * outcomes are read from the lines that the client's event sink records. Answers are built both
 * through CMessage and byte by byte, so the reader is not checked against the library's own writer
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFixture.h"
#include "net/client/HandshakeWire.h"
#include "net/Message.h"
#include "net/transport/AddrPortConv.h"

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
  // A reply length of 0, so the address text follows at once.
  m.WriteScalar(int64_t{0});
  m.WriteString("127.0.0.1");
  m.Write_POD(port);
  const Guid instance = Guid::RandomGuid();
  m.Write_NoTestSplitter(instance.Data(), Guid::Length);
  for (int i = 0; i < 3; ++i) m.Write_POD(int32_t{0});
  // One byte beyond the last field: the message stays readable but is not consumed to its end.
  if (padded) m.Write_POD(uint8_t{0});
  return Bytes(m.GetData(), m.GetData() + m.GetLength());
}

// The server's answers written from their field tables, byte by byte. A count is one compact
// byte (every count here is below 64), or a raw 8-byte integer in simple packet mode.
struct HandWrittenAnswer {
  bool simple;
  Bytes bytes;

  void Count(uint8_t count) {
    bytes.push_back(count);
    // The low byte is already written, so seven zeros complete the little-endian integer: a count
    // of 3 becomes 3, 0, 0, 0, 0, 0, 0, 0.
    if (simple) bytes.insert(bytes.end(), 7, 0);
  }
  void Int32(uint32_t value) {
    // Low byte first: 42 is written as 42, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void ByteArray(const Bytes& content) {
    Count(static_cast<uint8_t>(content.size()));
    bytes.insert(bytes.end(), content.begin(), content.end());
  }
  // ASCII text as UTF-16LE code units.
  void Text(const std::string& text) {
    Count(static_cast<uint8_t>(2 * text.size()));
    for (const char c : text) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
  }
};

// 13: HostID, reply data, the client's address as text and port; then, outside simple packet
// mode, the server's instance Guid, two recovery numbers and the initial ping.
Bytes HandWrittenConnectSuccess(bool simple, uint32_t hostId, const Bytes& reply,
                                const std::string& host, uint16_t port) {
  HandWrittenAnswer a{simple, {13}};
  a.Int32(hostId);
  a.ByteArray(reply);
  a.Text(host);
  // Low byte first again: port 4567 is 0x11D7 and goes out as D7, 11.
  a.bytes.insert(a.bytes.end(), {static_cast<uint8_t>(port), static_cast<uint8_t>(port >> 8)});
  if (!simple) {
    // Any 16 bytes will do as the Guid. Simple packet mode has neither it nor the three numbers,
    // so writing them there would leave 28 unread bytes.
    a.bytes.insert(a.bytes.end(), 16, 0x5A);
    for (int i = 0; i < 3; ++i) a.Int32(0);
  }
  return a.bytes;
}

// 12: the reply data alone.
Bytes HandWrittenDenial(bool simple, const Bytes& reply) {
  HandWrittenAnswer a{simple, {12}};
  a.ByteArray(reply);
  return a.bytes;
}

// Keeps one client and one server for the tests that need a single connection; the table-driven
// tests make a fresh pair for each case instead.
class HandshakeFaultTest : public ::testing::Test {
 protected:
  // The packet mode must be set on both sides: the options carry the server's, the flag the
  // client's. Waiting for the accept matters because frames are sent to connection 1, which exists
  // only from then on.
  void Connect(LoopbackServerOptions options, bool simplePacketMode = false) {
    server = std::make_unique<LoopbackServer>(options);
    CNetConnectionParam param = s.Param(server->GetPort());
    param.simplePacketMode = simplePacketMode;
    ASSERT_TRUE(s.client->Connect(param));
    ASSERT_TRUE(server->Transport().WaitAccepted(1));
  }
  // The port that a connect success has to name, as the server tells the client its own address.
  uint16_t ClientPort() { return s.client->GetTcpLocalAddr().port; }

  SessionClient s;
  // Declared after the client, so it is destroyed before it.
  std::unique_ptr<LoopbackServer> server;
};

// Cuts a valid startup message at its field boundaries, one case for each read that can fail, and
// adds one case with a byte too many. A reference server supplies the valid bytes; a separate
// quiet server sends them.
TEST_F(HandshakeFaultTest, StartupEnvironmentReadFailures) {
  LoopbackServerOptions quiet;
  quiet.sendStartupEnvironment = false;
  LoopbackServer reference(quiet);
  const Bytes valid = reference.StartupEnvironment(1);
  // Type byte, log flag, then the fixed-length settings: a message cut here ends just before the
  // length of the public key. Cutting the last 4 bytes instead removes only the closing echo
  // number.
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
    // The quiet server has sent nothing by itself, so this is the first frame the client sees.
    server.Transport().SendFrame(1, c.message);
    EXPECT_TRUE(fresh.WaitLine(c.line)) << c.line;
    // A failed handshake must end in a single completion event, not one for each error met.
    EXPECT_EQ(fresh.sink.Count("OnJoinServerComplete"), 1);
  }
}

// The server dictates both key lengths, so the client has to check them before making keys. The
// cases cover sizes between the valid ones, negative values and 1 << 30 bits, which would be a key
// of 128 MiB. A fast length of 0 is valid and means no fast key.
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
    // A refused length shows up twice under the same code 5: as the result of the join, and as a
    // separate OnError.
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

// HostIDs 0 and 1 come in complete messages but cannot belong to a client, 1 being the server's
// own. The value -1 is only a marker for the third case, a message that ends right after HostID 9
// and lacks everything from the reply data on.
TEST_F(HandshakeFaultTest, MalformedConnectSuccessFailsTheJoin) {
  for (const int32_t hostId : {0, 1, -1}) {
    SessionClient fresh;
    LoopbackServerOptions options;
    options.policy = JoinPolicy::Silent;
    LoopbackServer server(options);
    ASSERT_TRUE(fresh.client->Connect(fresh.Param(server.GetPort())));
    // The success is an answer to the client's join request, so it is held back until the server
    // has that request.
    ASSERT_TRUE(server.WaitJoin(1));
    const Bytes message = hostId == -1 ? Bytes{13, 9, 0, 0, 0}
                                       : ConnectSuccess(hostId, fresh.client->GetTcpLocalAddr().port);
    server.Transport().SendFrame(1, message);
    EXPECT_TRUE(fresh.WaitLine("OnJoinServerComplete 32 Bad format in NotifyServerConnectSuccess"))
        << hostId;
    EXPECT_EQ(fresh.client->GetLocalHostID(), HostID_None);
  }
}

// The fields are complete before the extra byte, so the join stands and the byte costs only an
// error report.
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
  // The server picks the HostID, so it is noted here to show later that 77 did not replace it.
  const HostID joined = s.client->GetLocalHostID();
  server->SendStartupEnvironment(1);
  server->Transport().SendFrame(1, ConnectSuccess(77, ClientPort()));
  server->Transport().SendFrame(1, {12, 0});
  server->Transport().SendFrame(1, {11});
  // Each of the four late frames draws one error 32, so a count of 4 also proves that all of them
  // were handled before the state is checked.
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
  // The server could parse the client's reply with the 8-byte counts, and the version came through
  // intact.
  EXPECT_TRUE(join.readable);
  EXPECT_EQ(join.internalVersion, CNetConfig::InternalNetVersion);
}

// Covers the four pairs of packet mode and answer. With the same fields, the success is 56 bytes
// long in normal mode and 42 in simple mode, which has wider counts but no Guid and closing
// numbers.
TEST_F(HandshakeFaultTest, AnswersWrittenFromTheFieldTablesAreReadInBothModes) {
  const Bytes reply = {7, 8, 9};
  for (const bool simple : {false, true}) {
    for (const bool accepted : {true, false}) {
      SCOPED_TRACE(std::string(simple ? "simple" : "normal") + (accepted ? " 13" : " 12"));
      SessionClient fresh;
      LoopbackServerOptions options;
      options.simplePacketMode = simple;
      options.policy = JoinPolicy::Silent;
      LoopbackServer server(options);
      CNetConnectionParam param = fresh.Param(server.GetPort());
      param.simplePacketMode = simple;
      ASSERT_TRUE(fresh.client->Connect(param));
      ASSERT_TRUE(server.WaitJoin(1));
      ASSERT_TRUE(server.GetJoin(1).readable);
      server.Transport().SendFrame(1, accepted ? HandWrittenConnectSuccess(simple, 42, reply,
                                                                           "10.1.2.3", 4567)
                                               : HandWrittenDenial(simple, reply));
      ASSERT_TRUE(fresh.WaitLine(accepted ? "OnJoinServerComplete 0 "
                                          : "OnJoinServerComplete 9 NPDC"))
          << ::testing::PrintToString(fresh.sink.Lines());
      // The reply data reaches the application on a denial as well as on a success.
      EXPECT_EQ(fresh.sink.LastReply(), ByteArray(reply.data(), static_cast<int>(reply.size())));
      // No error also means no trailing bytes: the client consumed exactly the fields written by
      // hand.
      EXPECT_EQ(fresh.sink.Count("OnError"), 0);
      if (accepted) {
        EXPECT_EQ(fresh.client->GetLocalHostID(), 42);
        // The connection runs over loopback, so this address can only have come from the message.
        EXPECT_EQ(fresh.client->GetPublicAddress(), FromIPPortV4("10.1.2.3", 4567));
      }
    }
  }
}

}  // namespace
}  // namespace Net
