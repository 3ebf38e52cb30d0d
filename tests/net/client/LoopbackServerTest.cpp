/*
 * Checks the loopback server that other tests lean on, using a hand-driven client that sends and
 * receives raw frames. The engine's own proxies, ciphers and compression produce or open the
 * payloads, so the server is held to the same wire format as the real client. A connection opens
 * with the server's startup message, and the client builds its session key reply from it; the
 * server then answers with a success, a refusal or nothing, and goes on to serve pings and calls.
 * Replies arrive in the order of the requests, and the tests depend on that order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devserver/LoopbackServer.h"
#include "devserver/RmiMessageWriter.h"
#include "net/client/HandshakeWire.h"
#include "net/core/CompressedMessage.h"
#include "net/core/DorozU2R.h"
#include "net/Message.h"
#include "net/core/SendFragRefs.h"
#include "net/core/ZedidE2R.h"
#include "net/runtime/Clock.h"
#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoFast.h"
#include "net/runtime/CryptoRsa.h"
#include "support/HandClient.h"

namespace Net {
namespace {

using devserver::Bytes;
using devserver::JoinPolicy;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using test_support::BuildSessionKeyReply;
using test_support::HandClient;
using test_support::SessionKeyReply;

// Bytes A0, A1 and so on, given to the server's options and to the client's reply. The two must
// match for a join, and an empty Guid serves as the mismatch.
const Guid kProtocol = [] {
  Guid guid;
  for (int i = 0; i < Guid::Length; ++i) guid.Data()[i] = static_cast<uint8_t>(0xa0 + i);
  return guid;
}();

ByteArray ToByteArray(const Bytes& bytes) {
  return ByteArray(bytes.data(), static_cast<int>(bytes.size()));
}
Bytes ToBytes(const ByteArray& array) {
  return Bytes(array.GetData(), array.GetData() + array.GetCount());
}

// The messages the engine's client-to-server proxy writes for the calls.
template <class Calls>
std::vector<Bytes> ClientCalls(Calls calls) {
  // The writer attached to the proxy stores each message instead of sending it, so the bytes are
  // the engine's own encoding. The result holds one entry for each call, in call order.
  std::vector<Bytes> messages;
  devserver::RmiMessageWriter writer([&](const Bytes& m) { messages.push_back(m); });
  DorozU2R::Proxy proxy;
  writer.Attach(proxy);
  // A copy, because the calls take the context by non-const reference.
  RmiContext context = g_ReliableSendForPN;
  calls(proxy, context);
  devserver::RmiMessageWriter::Detach(proxy);
  return messages;
}

CMessage Reader(const Bytes& bytes) {
  CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  return message;
}

template <class T>
T At(const Bytes& bytes, size_t offset) {
  // Copied rather than cast, since wire fields sit at unaligned offsets such as 1 or 3. There is
  // no length check, so callers assert the size of the message first.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Without keys, the client's reply must be built without them too, as the policy test does. The
// three reply bytes are what a success or denial is expected to carry back.
LoopbackServerOptions Options(bool keys = true) {
  LoopbackServerOptions options;
  options.protocolVersion = kProtocol;
  options.settings.enableEncryptedMessaging = keys;
  options.replyData = {0x52, 0x45, 0x50};
  return options;
}

// Gives the settings distinct values, such as 100001 to 100004 for neighbouring numbers, so that
// two swapped fields would show. The fixed part is read by offset, the rest in sequence because
// the key's length varies.
TEST(LoopbackServerTest, StartupEnvironmentCarriesEveryField) {
  LoopbackServerOptions options = Options();
  options.wantsClientLog = true;
  CNetSettings& s = options.settings;
  s.fallbackMethod = FallbackMethod::CloseUdpSocket;
  s.serverMessageMaxLength = 100001;
  s.clientMessageMaxLength = 100002;
  s.defaultTimeoutTimeMs = 100003;
  s.directP2PStartCondition = 1;
  s.overSendSuspectingThresholdInBytes = 100004;
  s.enableNagleAlgorithm = false;
  s.encryptedMessageKeyLength = 192;
  s.fastEncryptedMessageKeyLength = 1024;
  s.allowServerAsP2PGroupMember = true;
  s.enableP2PEncryptedMessaging = false;
  s.upnpDetectNatDevice = false;
  s.upnpTcpAddrPortMapping = true;
  s.enableLookaheadP2PSend = false;
  s.enablePingTest = true;
  s.ignoreFailedBindPort = true;
  s.clientLogLevel = 3;
  LoopbackServer server(options);
  HandClient client(server.GetPort());
  const Bytes startup = client.Receive();
  // Makes sure the fixed offsets read below lie inside the message.
  ASSERT_GT(startup.size(), 1u + 1 + kStartupSettingsFixedLength);
  EXPECT_EQ(startup[0], 5);
  EXPECT_EQ(startup[1], 1);  // the server wants client log lines
  const size_t f = 2;        // the settings, by their wire table
  EXPECT_EQ(At<int8_t>(startup, f + 0), 3);
  EXPECT_EQ(At<int32_t>(startup, f + 1), 100001);
  EXPECT_EQ(At<int32_t>(startup, f + 5), 100002);
  EXPECT_EQ(At<int32_t>(startup, f + 9), 100003);
  EXPECT_EQ(At<int8_t>(startup, f + 13), 1);
  EXPECT_EQ(At<int32_t>(startup, f + 14), 100004);
  EXPECT_EQ(startup[f + 18], 0);
  EXPECT_EQ(At<int32_t>(startup, f + 19), 192);
  EXPECT_EQ(At<int32_t>(startup, f + 23), 1024);
  // Eight one-byte flags compared at once. The three zeros are the settings switched off above:
  // P2P encryption, NAT device detection and lookahead sending. Nagle is not among them; it has
  // its own byte at offset 18.
  const Bytes flags(startup.begin() + f + 27, startup.begin() + f + 35);
  EXPECT_EQ(flags, (Bytes{1, 1, 0, 0, 1, 0, 1, 1}));
  // The last fixed field: 35 plus 4 bytes ends the settings table at 39.
  EXPECT_EQ(At<int32_t>(startup, f + 35), 3);

  CMessage rest = Reader(startup);
  // From here the fields are read in order, as the key blob is preceded by its own length.
  rest.SetReadOffset(f + kStartupSettingsFixedLength);
  int64_t blobLength = 0;
  ASSERT_TRUE(rest.ReadScalar(blobLength));
  Bytes blob(static_cast<size_t>(blobLength));
  ASSERT_TRUE(rest.Read_NoTestSplitter(blob.data(), static_cast<int>(blobLength)));
  EXPECT_EQ(blob, server.PublicKeyBlob());
  CCryptoRsaKey key;
  ASSERT_TRUE(key.FromBlob(ToByteArray(blob)));
  // In bytes, so a 1024-bit key.
  EXPECT_EQ(key.GetModulusLength(), 128);
  int32_t echo = 0;
  ASSERT_TRUE(rest.Read(echo));
  // The client has to return this number in its reply; the policy test shows that a value off by
  // one is refused.
  EXPECT_EQ(echo, server.EchoOf(1));
  EXPECT_EQ(rest.GetRemainingLength(), 0);
}

// Runs the nine pairs of key lengths. The client wraps its keys with the public key from the
// startup message, and the server's join record must hold the same keys after unwrapping.
TEST(LoopbackServerTest, KeysWrappedByTheEngineUnwrapWithOpenSsl) {
  for (const int aesBits : {128, 192, 256}) {
    for (const int fastBits : {512, 1024, 2048}) {
      SCOPED_TRACE(std::to_string(aesBits) + "/" + std::to_string(fastBits));
      LoopbackServerOptions options = Options();
      options.settings.encryptedMessageKeyLength = aesBits;
      options.settings.fastEncryptedMessageKeyLength = fastBits;
      LoopbackServer server(options);
      HandClient client(server.GetPort());
      // The reply needs the startup message as input, for the public key and the echo number, so
      // receiving comes before building.
      const SessionKeyReply reply = BuildSessionKeyReply(client.Receive(), aesBits, fastBits, true,
                                     kSessionKeyReplyConstant, kProtocol);
      client.Send(reply.message);
      const Bytes success = client.Receive();
      ASSERT_TRUE(server.WaitJoin(1));
      const devserver::JoinRecord join = server.GetJoin(1);
      EXPECT_TRUE(join.readable);
      // Checked before the dereferences below, as a join without keys leaves these unset.
      ASSERT_TRUE(join.aesKey && join.fastKey && join.credential);
      EXPECT_EQ(*join.aesKey, reply.aesKey);
      EXPECT_EQ(*join.fastKey, reply.fastKey);
      EXPECT_EQ(*join.credential, reply.credential);
      EXPECT_EQ(join.userData, (Bytes{7, 8, 9}));
      EXPECT_EQ(join.answer, 13);

      CMessage m = Reader(success);
      uint8_t type = 0;
      int32_t hostId = 0;
      int64_t replyLength = 0;
      ASSERT_TRUE(m.Read(type) && m.Read(hostId) && m.ReadScalar(replyLength));
      EXPECT_EQ(type, 13);
      // 1 is the server's own HostID, so clients start at 2.
      EXPECT_GE(hostId, 2);
      Bytes replyData(static_cast<size_t>(replyLength));
      ASSERT_TRUE(m.Read_NoTestSplitter(replyData.data(), static_cast<int>(replyLength)));
      EXPECT_EQ(replyData, (Bytes{0x52, 0x45, 0x50}));
      std::string host;
      uint16_t port = 0;
      ASSERT_TRUE(m.ReadString(host) && m.Read(port));
      EXPECT_EQ(host, "127.0.0.1");
      // The server reports the address it sees, which over loopback is the client's local port.
      EXPECT_EQ(port, client.localPort);
      // What remains is the instance Guid of 16 bytes, two recovery numbers and the initial ping:
      // 28 bytes.
      EXPECT_EQ(m.GetRemainingLength(), 16 + 4 + 4 + 4);
    }
  }
}

// Shows that the reply's constant, protocol and echo are checked before the policy applies: the
// last case has the Deny policy and a wrong echo, and gets 11 rather than 12.
TEST(LoopbackServerTest, Policies) {
  const struct {
    const char* name;
    JoinPolicy policy;
    int32_t constant;
    Guid protocol;
    int32_t echoDelta;
    // The type byte of the expected answer, or 0 when the server should stay silent.
    int answer;
  } cases[] = {
      {"accept", JoinPolicy::Accept, kSessionKeyReplyConstant, kProtocol, 0, 13},
      {"deny", JoinPolicy::Deny, kSessionKeyReplyConstant, kProtocol, 0, 12},
      {"silent", JoinPolicy::Silent, kSessionKeyReplyConstant, kProtocol, 0, 0},
      {"other protocol", JoinPolicy::Accept, kSessionKeyReplyConstant, Guid(), 0, 11},
      {"other constant", JoinPolicy::Accept, kSessionKeyReplyConstant + 1, kProtocol, 0, 11},
      {"other echo", JoinPolicy::Deny, kSessionKeyReplyConstant, kProtocol, 1, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServerOptions options = Options(false);
    options.policy = c.policy;
    LoopbackServer server(options);
    HandClient client(server.GetPort());
    client.Send(BuildSessionKeyReply(client.Receive(), 0, 0, false, c.constant, c.protocol, c.echoDelta)
                    .message);
    // A ping after the reply: its pong comes first when the reply got no answer.
    CMessage ping;
    ping.UseInternalBuffer();
    ping.Write_POD(static_cast<uint8_t>(ClientMessageType::UnreliablePing));
    ping.Write_POD(int64_t{1234});
    ping.Write_POD(int32_t{0});
    ping.WriteScalar(0);
    ping.Write_POD(int32_t{0});
    client.Send(Bytes(ping.GetData(), ping.GetData() + ping.GetLength()));
    const Bytes first = client.Receive();
    ASSERT_FALSE(first.empty());
    // 35 is the pong. Under the Silent policy it is the first frame after the startup message.
    EXPECT_EQ(first[0], c.answer == 0 ? 35 : c.answer);
    // No wait is needed: the frame just received was sent after the server had dealt with the
    // reply.
    EXPECT_EQ(server.GetJoin(1).answer, c.answer);
    if (c.answer == 12) {
      // The type, a one-byte count of 3, then the reply data.
      EXPECT_EQ(first, (Bytes{12, 3, 0x52, 0x45, 0x50}));
    }
  }
}

TEST(LoopbackServerTest, AnswersPingsShutdownAndCallsTheClient) {
  LoopbackServerOptions options = Options(false);
  // Sets the server's clock 500 seconds ahead, so that its time in a pong cannot be mistaken for
  // the local one.
  options.clockOffsetMs = 500000;
  // Declared before the server, so it outlives the callback that fills it.
  std::vector<Bytes> others;
  // Receives messages the server does not answer by itself. What it adds to replies goes back to
  // the client, here a user message with one byte.
  options.onOtherMessage = [&](int, const Bytes& message, std::vector<Bytes>& replies) {
    others.push_back(message);
    replies.push_back({2, 0x55});
  };
  LoopbackServer server(options);
  HandClient client(server.GetPort());
  ASSERT_EQ(client.Receive()[0], 5);

  const std::vector<Bytes> calls = ClientCalls([](DorozU2R::Proxy& proxy, RmiContext& context) {
    // The 777 comes back in the pong and ties it to this call.
    proxy.ReliablePing(HostID_Server, context, 0.5, 777, 0, 12);
    proxy.ShutdownTcp(HostID_Server, context, ByteArray());
  });
  ASSERT_EQ(calls.size(), 2u);

  // The reliable ping again, compressed the engine's way.
  CSendFragRefs plain;
  plain.Add(calls[0].data(), static_cast<int>(calls[0].size()));
  CMessage header, body;
  int zlibCode = 0;
  Bytes padded = calls[0];
  padded.resize(80, 0);  // long enough to be worth compressing; the stub ignores the tail
  CSendFragRefs longer;
  longer.Add(padded.data(), static_cast<int>(padded.size()));
  CZlibStreams streams;
  ASSERT_EQ(CompressMessage(longer, header, body, zlibCode, streams), CompressOutcome::Compressed);
  // On the wire the compression header comes first and the compressed body follows directly.
  Bytes compressed(header.GetData(), header.GetData() + header.GetLength());
  compressed.insert(compressed.end(), body.GetData(), body.GetData() + body.GetLength());

  // Taken before sending, so it is a lower bound for the server's time in the pong.
  const int64_t before = GetPreciseCurrentTimeMs();
  client.Send(calls[0]);
  client.Send(compressed);
  // An unreliable ping written by hand: type 33, a client time of 1 in 8 bytes, and zeros for the
  // rest.
  client.Send({33, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  client.Send({2, 0x44});
  client.Send(calls[1]);
  // One pong for the plain ping and one for the compressed copy. They look alike, so the second
  // shows that the server unpacked the message.
  for (int i = 0; i < 2; ++i) {
    const Bytes pong = client.Receive();
    // Type byte, two-byte call number and two 4-byte values: 11 bytes.
    ASSERT_EQ(pong.size(), 1u + 2 + 4 + 4);
    EXPECT_EQ(At<uint16_t>(pong, 1), ZedidE2R::Rmi_ReliablePong);
    EXPECT_EQ(At<int32_t>(pong, 3), 777);
  }
  const Bytes unreliablePong = client.Receive();
  // The type byte, the fixed fields, and one byte for a compact number that is small enough to
  // fit.
  ASSERT_EQ(unreliablePong.size(), 1u + kUnreliablePongFixedLength + 1);
  EXPECT_EQ(unreliablePong[0], 35);
  EXPECT_EQ(At<int64_t>(unreliablePong, 1), 1);
  // The server's time is its own clock plus the offset, so it cannot be below this sum.
  EXPECT_GE(At<int64_t>(unreliablePong, 9), before + 500000);
  EXPECT_EQ(client.Receive(), (Bytes{2, 0x55}));
  const Bytes ack = client.Receive();
  // The acknowledgement has no parameters: only the type byte and the call number.
  ASSERT_EQ(ack.size(), 3u);
  EXPECT_EQ(At<uint16_t>(ack, 1), ZedidE2R::Rmi_ShutdownTcpAck);
  // The ack answers the last message sent, so the callback has already run. It saw only the user
  // message; the pings and the shutdown call were handled by the server.
  EXPECT_EQ(others, (std::vector<Bytes>{{2, 0x44}}));

  server.CallClient(1, [](ZedidE2R::Proxy& p, RmiContext& c) { p.EnableLog(HostID_Server, c); });
  server.SendConnectServerTimedout(1);
  const Bytes call = client.Receive();
  ASSERT_EQ(call.size(), 3u);
  EXPECT_EQ(call[0], 1);
  EXPECT_EQ(At<uint16_t>(call, 1), ZedidE2R::Rmi_EnableLog);
  // The timeout notice is a lone type byte.
  EXPECT_EQ(client.Receive(), (Bytes{4}));
}

// Checks both directions of the encryption and compression layers. The client first completes a
// join with keys, then expands the same raw keys for the engine's ciphers.
TEST(LoopbackServerTest, UnwrapsAndWrapsTheEngineLayers) {
  LoopbackServerOptions options = Options();
  options.settings.fastEncryptedMessageKeyLength = 512;
  LoopbackServer server(options);
  HandClient client(server.GetPort());
  const SessionKeyReply reply = BuildSessionKeyReply(client.Receive(), 128, 512, true, kSessionKeyReplyConstant, kProtocol);
  client.Send(reply.message);
  ASSERT_EQ(client.Receive()[0], 13);
  CCryptoAesKey aes;
  // Key lengths are in bytes here: 16 for 128 bits, and 64 below for 512 bits.
  ASSERT_TRUE(CCryptoAes::ExpandFrom(aes, reply.aesKey.data(), 16, 16));
  CCryptoFastKey fast;
  ASSERT_TRUE(CCryptoFast::ExpandFrom(fast, reply.fastKey.data(), 64));

  const Bytes ping = ClientCalls([](DorozU2R::Proxy& proxy, RmiContext& context) {
                       proxy.ReliablePing(HostID_Server, context, 0.0, 4242, 0, 0);
                     }).at(0);

  // The engine's ciphers wrap the ping four ways; each gets its pong.
  for (const uint8_t type : {43, 44, 45, 46}) {
    SCOPED_TRACE(type);
    // The type encodes two choices: 43 and 45 use AES, 44 and 46 the fast cipher; 43 and 44 are
    // reliable, 45 and 46 are not.
    const bool reliable = type == 43 || type == 44;
    // Reliable messages carry two extra bytes ahead of the payload, inside the encryption. Leaving
    // them out would shift the ping by two bytes once decrypted.
    Bytes plain = reliable ? Bytes{0, 0} : Bytes{};
    plain.insert(plain.end(), ping.begin(), ping.end());
    ByteArray cipher;
    ErrorInfoPtr error;
    if (type == 43 || type == 45) {
      ASSERT_TRUE(CCryptoAes::EncryptByteArray(aes, ToByteArray(plain), cipher));
    } else {
      ASSERT_TRUE(CCryptoFast::EncryptByteArray(fast, ToByteArray(plain), cipher, error));
    }
    Bytes wrapped{type};
    const Bytes body = ToBytes(cipher);
    wrapped.insert(wrapped.end(), body.begin(), body.end());
    client.Send(wrapped);
    const Bytes pong = client.Receive();
    ASSERT_EQ(pong.size(), 11u);
    // The number can be read straight from the frame, so the pong comes back unencrypted.
    EXPECT_EQ(At<int32_t>(pong, 3), 4242);
  }

  // And the server's own wrapping unwraps with the engine's ciphers.
  const Bytes message{2, 0x77, 0x78};
  for (const EncryptMode mode : {EncryptMode::Secure, EncryptMode::Fast}) {
    ASSERT_TRUE(server.SendEncrypted(1, message, mode, true));
    const Bytes wrapped = client.Receive();
    ASSERT_EQ(wrapped[0], mode == EncryptMode::Secure ? 43 : 44);
    // The type byte stays in the clear, so the cipher text starts at the second byte.
    const ByteArray cipher = ToByteArray(Bytes(wrapped.begin() + 1, wrapped.end()));
    ByteArray plain;
    ErrorInfoPtr error;
    if (mode == EncryptMode::Secure) {
      ASSERT_TRUE(CCryptoAes::DecryptByteArray(aes, cipher, plain));
    } else {
      ASSERT_TRUE(CCryptoFast::DecryptByteArray(fast, cipher, plain, error));
    }
    // The server adds the same two leading bytes for its reliable messages, with the payload
    // behind them.
    EXPECT_EQ(ToBytes(plain), (Bytes{0, 0, 2, 0x77, 0x78}));
  }
  // 200 bytes, nearly all equal, compress well; the first is the type of a user message.
  Bytes longMessage(200, 0x41);
  longMessage[0] = 2;
  server.SendCompressed(1, longMessage);
  CMessage compressed = Reader(client.Receive());
  uint8_t type = 0;
  // Reading the type moves the read position to the compression header, where the unpacking has to
  // begin.
  ASSERT_TRUE(compressed.Read(type));
  EXPECT_EQ(type, 47);
  CMessage inner;
  ErrorInfoPtr error;
  CZlibStreams streams;
  ASSERT_TRUE(UncompressMessage(compressed, inner, 1 << 16, HostID_Server, error, streams));
  EXPECT_EQ(Bytes(inner.GetData(), inner.GetData() + inner.GetLength()), longMessage);
}

}  // namespace
}  // namespace Net
