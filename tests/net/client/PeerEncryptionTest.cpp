#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PeerFixture.h"
#include "net/runtime/NetConfig.h"

// Encrypted messages between two clients that the test server groups, on loopback: the secure
// (AES) and fast ciphers, reliable and unreliable, relayed through the server and direct after
// the punch, across a fall-back to relay; the cipher text on the server's relay read back by
// OpenSSL; forged, damaged and replayed frames refused.
namespace Net {
namespace {

using devserver::Bytes;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using devserver::PeerStep;

constexpr size_t kPayloadLength = 64;

struct Arrival {
  HostID sender = HostID_None;
  int32_t sequence = -1;
  EncryptMode mode = EncryptMode::None;
  bool relayed = false;
};

class CryptEchoStub : public SessionEcho::Stub {
 public:
  bool Echo(HostID sender, RmiContext& context, const ByteArray& data) override {
    Arrival arrival{sender, -1, context.encryptMode, context.cameViaRelay};
    if (data.GetCount() >= 4) std::memcpy(&arrival.sequence, data.GetData(), 4);
    std::lock_guard<std::mutex> hold(mutex);
    arrivals.push_back(arrival);
    return true;
  }
  std::vector<Arrival> Get() {
    std::lock_guard<std::mutex> hold(mutex);
    return arrivals;
  }
  size_t Count() { return Get().size(); }

 private:
  std::mutex mutex;
  std::vector<Arrival> arrivals;
};

using CryptClient = PeerClientOf<CryptEchoStub>;

// The four encrypted sends.
struct Kind {
  RmiContext* context;
  EncryptMode mode;
  bool reliable;
};
const Kind kKinds[] = {
    {&RmiContext::SecureReliableSend, EncryptMode::Secure, true},
    {&RmiContext::FastEncryptedReliableSend, EncryptMode::Fast, true},
    {&RmiContext::SecureUnreliableSend, EncryptMode::Secure, false},
    {&RmiContext::FastEncryptedUnreliableSend, EncryptMode::Fast, false},
};

// The payload of each test message: its sequence number, then a fixed pattern.
Bytes Payload(int32_t sequence) {
  Bytes bytes(kPayloadLength);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  std::memcpy(bytes.data(), &sequence, 4);
  return bytes;
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// AES-ECB of whole blocks by OpenSSL, without its own padding.
Bytes OpenSslAes(const ByteArray& key, const Bytes& in, bool encrypt) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  EXPECT_EQ(EVP_CipherInit_ex(context, EVP_aes_128_ecb(), nullptr, key.GetData(), nullptr,
                              encrypt ? 1 : 0),
            1);
  EVP_CIPHER_CTX_set_padding(context, 0);
  Bytes out(in.size());
  int written = 0;
  EXPECT_EQ(EVP_CipherUpdate(context, out.data(), &written, in.data(), static_cast<int>(in.size())),
            1);
  EVP_CIPHER_CTX_free(context);
  out.resize(static_cast<size_t>(written));
  return out;
}

uint32_t Crc32(const Bytes& bytes) {
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The engine's AES frame around plain, by hand: | plain | zeros | CRC-32 LE | pad count |.
Bytes AesFrame(const ByteArray& key, const Bytes& plain) {
  const size_t pad = 16 - (plain.size() + 5) % 16;  // 1 to 16
  Bytes frame = plain;
  frame.resize(plain.size() + pad, 0);
  const uint32_t crc = Crc32(plain);
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  frame.push_back(static_cast<uint8_t>(pad));
  return OpenSslAes(key, frame, true);
}

// The plain text of an engine AES frame by OpenSSL, checked by its trailer; none when it does
// not check.
std::optional<Bytes> OpenSslUnframe(const ByteArray& key, const Bytes& cipher) {
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  const Bytes frame = OpenSslAes(key, cipher, false);
  const size_t pad = frame.back();
  if (pad < 1 || pad > 16 || pad + 5 > frame.size()) return std::nullopt;
  const Bytes plain(frame.begin(), frame.end() - 5 - static_cast<long>(pad));
  uint32_t crc = 0;
  std::memcpy(&crc, frame.data() + frame.size() - 5, 4);
  if (crc != Crc32(plain)) return std::nullopt;
  return plain;
}

// The message a relay carries: the bytes after its destination fields (27), or after its
// destinations and the TCP-stream framing (26).
std::optional<Bytes> RelayedMessage(const Bytes& relay) {
  CMessage m;
  m.UseInternalBuffer();
  m.Write_NoTestSplitter(relay.data(), static_cast<int>(relay.size()));
  m.SetReadOffset(0);
  uint8_t type = 0;
  int64_t count = 0;
  if (!m.Read(type)) return std::nullopt;
  if (type == 27) {
    uint8_t priority = 0, fragging = 0;
    int64_t uniqueId = 0;
    if (!m.Read(priority) || !m.ReadScalar(uniqueId) || !m.Read(fragging)) return std::nullopt;
  } else if (type != 26) {
    return std::nullopt;
  }
  if (!m.ReadScalar(count)) return std::nullopt;
  for (int64_t i = 0; i < count * (type == 26 ? 2 : 1); ++i) {
    int32_t field = 0;
    if (!m.Read(field)) return std::nullopt;
  }
  int64_t length = 0;
  if (!m.ReadScalar(length)) return std::nullopt;
  if (type == 26) {
    uint16_t splitter = 0;
    if (!m.Read(splitter) || splitter != 0x5713 || !m.ReadScalar(length)) return std::nullopt;
  }
  if (length != m.GetRemainingLength()) return std::nullopt;
  return Bytes(m.GetData() + m.GetReadOffset(), m.GetData() + m.GetLength());
}

// [type][int32 sender]([int32 frame])[scalar L][L bytes], as the server delivers a relay.
Bytes Delivery(uint8_t type, HostID sender, const int32_t* frame, const Bytes& message) {
  CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(type);
  m.Write_POD(static_cast<int32_t>(sender));
  if (frame) m.Write_POD(*frame);
  m.WriteScalar(static_cast<int64_t>(message.size()));
  m.Write_NoTestSplitter(message.data(), static_cast<int>(message.size()));
  return Bytes(m.GetData(), m.GetData() + m.GetLength());
}

class PeerEncryptionTest : public PeerGroupTest<CryptEchoStub> {
 protected:
  static LoopbackServerOptions Options() {
    LoopbackServerOptions options;
    options.serverUdp = true;
    options.settings.enableEncryptedMessaging = true;
    options.settings.fastEncryptedMessageKeyLength = 512;
    return options;
  }

  void Send(CryptClient& from, HostID to, int32_t sequence, RmiContext& context) {
    const Bytes payload = Payload(sequence);
    ASSERT_TRUE(from.proxy.Echo(to, context, ByteArray(payload.data(), static_cast<int>(payload.size()))));
  }
  // Every kind, count messages each, both ways; waits for the reliable ones and then a little
  // for the unreliable ones. Sequence numbers: first + kind * 100 + i.
  void SendEveryKind(int32_t first, int count) {
    for (size_t k = 0; k < std::size(kKinds); ++k) {
      for (int i = 0; i < count; ++i) {
        const int32_t sequence = first + static_cast<int32_t>(k) * 100 + i;
        Send(a, hostB, sequence, *kKinds[k].context);
        Send(b, hostA, sequence, *kKinds[k].context);
      }
    }
  }
  // The arrivals numbered from first, by kind: each reliable one once and in order, each
  // unreliable one at most once and by the road expected, every one with its kind's mode.
  void ExpectEveryKind(CryptClient& at, HostID sender, int32_t first, int count, bool relayed) {
    ASSERT_TRUE(PumpUntil([&] {
      size_t reliable = 0;
      for (const Arrival& r : at.stub.Get()) {
        reliable += r.sequence >= first && r.sequence < first + 200;
      }
      return reliable >= static_cast<size_t>(2 * count);
    }));
    PumpFor(std::chrono::milliseconds(30));
    for (size_t k = 0; k < std::size(kKinds); ++k) {
      SCOPED_TRACE(k);
      const int32_t base = first + static_cast<int32_t>(k) * 100;
      std::vector<int32_t> sequences;
      for (const Arrival& r : at.stub.Get()) {
        if (r.sequence < base || r.sequence >= base + count) continue;
        sequences.push_back(r.sequence - base);
        EXPECT_EQ(r.sender, sender);
        EXPECT_EQ(r.mode, kKinds[k].mode);
        // A reliable message takes the road of the frame that completed its stream (an engine
        // frame relayed just before the path turned may deliver direct ones behind it), so only
        // the unreliable ones tell the road each came by.
        if (!kKinds[k].reliable) {
          EXPECT_EQ(r.relayed, relayed);
        }
      }
      if (kKinds[k].reliable) {
        ASSERT_EQ(sequences.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) EXPECT_EQ(sequences[static_cast<size_t>(i)], i);
      } else {
        EXPECT_TRUE(std::is_sorted(sequences.begin(), sequences.end()));
        EXPECT_EQ(std::adjacent_find(sequences.begin(), sequences.end()), sequences.end());
      }
    }
  }
  // A reliable relay (26) whose message is encrypted (43 or 44).
  static bool IsReliableEncryptedRelay(const Bytes& relay) {
    CMessage m;
    m.UseInternalBuffer();
    m.Write_NoTestSplitter(relay.data(), static_cast<int>(relay.size()));
    m.SetReadOffset(1);
    int64_t count = 0, length = 0, framedLength = 0;
    uint8_t type = 0;
    return relay[0] == 26 && m.ReadScalar(count) && count >= 0 && count < 1024 &&
           m.SkipRead(static_cast<int>(count * 8)) && m.ReadScalar(length) && m.SkipRead(2) &&
           m.ReadScalar(framedLength) && m.Read(type) && (type == 43 || type == 44);
  }
  // The session key client c holds for its peer.
  ByteArray AesKeyOf(CryptClient& c, HostID peer) {
    CriticalSectionLock lock(c.client->GetCriticalSection(), true);
    const RefCount<CRemotePeer_C> p = c.client->GetPeerByHostID_NOLOCK(peer);
    return p ? p->sessionKey->aesKeyBlock : ByteArray();
  }
  int ErrorCount(CryptClient& c, ErrorType type) {
    return c.sink.Count("OnError " + std::to_string(static_cast<int>(type)) + " ");
  }
};

TEST_F(PeerEncryptionTest, EveryModeArrivesDecryptedBothWaysThroughTheServer) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  SendEveryKind(0, 5);
  ExpectEveryKind(a, hostB, 0, 5, true);
  ExpectEveryKind(b, hostA, 0, 5, true);
  // To the group: the peer's copy encrypted, the sender's own by loopback as it was handed down.
  Send(a, kGroup, 500, RmiContext::SecureReliableSend);
  ASSERT_TRUE(PumpUntil([&] { return a.stub.Get().back().sequence == 500 &&
                                     b.stub.Get().back().sequence == 500; }));
  EXPECT_EQ(a.stub.Get().back().mode, EncryptMode::None);
  EXPECT_EQ(b.stub.Get().back().mode, EncryptMode::Secure);
  // Not one payload crossed the server in the clear.
  const Bytes pattern = Payload(0);
  const Bytes clear(pattern.begin() + 4, pattern.end());
  const std::vector<Bytes> relays = server.Peers().relays;
  ASSERT_GE(relays.size(), 20u);
  for (const Bytes& relay : relays) EXPECT_FALSE(Contains(relay, clear));
  // Both ways, five of each reliable encrypted kind and the group's copy.
  EXPECT_EQ(std::count_if(relays.begin(), relays.end(), IsReliableEncryptedRelay), 21);
  EXPECT_EQ(ErrorCount(a, ErrorType::DecryptFail) + ErrorCount(b, ErrorType::DecryptFail), 0);
}

TEST_F(PeerEncryptionTest, EveryModeArrivesDirectAndReliableOrderHoldsAcrossTheFallBack) {
  LoopbackServer server(Options());
  JoinGroup(server);
  Send(a, hostB, 1000, RmiContext::ReliableSend);  // interest in the peer starts the punch
  Send(b, hostA, 1000, RmiContext::ReliableSend);
  ASSERT_TRUE(WaitDirect(1));
  SendEveryKind(0, 5);
  ExpectEveryKind(a, hostB, 0, 5, false);
  ExpectEveryKind(b, hostA, 0, 5, false);
  // No encrypted message through the server: the engine's own traffic sent just before the path
  // turned (a retransmission, a ping) may still reach it, and the unreliable arrivals tell
  // their own road.
  for (const Bytes& relay : server.Peers().relays) EXPECT_FALSE(IsReliableEncryptedRelay(relay));

  // Reliable messages sent while the path falls back keep their order on the relayed road.
  for (int32_t i = 0; i < 5; ++i) Send(a, hostB, 2000 + i, RmiContext::SecureReliableSend);
  server.Withhold(PeerStep::NewDirectConnection, true);
  server.NotifyDirectDisconnected(1, hostB, ErrorType::P2PUdpBlocked);
  server.NotifyDirectDisconnected(2, hostA, ErrorType::P2PUdpBlocked);
  for (int32_t i = 5; i < 10; ++i) Send(a, hostB, 2000 + i, RmiContext::SecureReliableSend);
  ASSERT_TRUE(PumpUntil([&] {
    return a.sink.Has("OnChangeP2PRelayState " + std::to_string(hostB) + " " +
                      std::to_string(static_cast<int>(ErrorType::P2PUdpBlocked)));
  }));
  for (int32_t i = 10; i < 15; ++i) Send(a, hostB, 2000 + i, RmiContext::FastEncryptedReliableSend);
  std::vector<Arrival> late;
  ASSERT_TRUE(PumpUntil([&] {
    late.clear();
    for (const Arrival& r : b.stub.Get()) {
      if (r.sequence >= 2000) late.push_back(r);
    }
    return late.size() >= 15;
  }));
  ASSERT_EQ(late.size(), 15u);
  for (size_t i = 0; i < late.size(); ++i) {
    EXPECT_EQ(late[i].sequence, 2000 + static_cast<int32_t>(i));
    EXPECT_EQ(late[i].mode, i < 10 ? EncryptMode::Secure : EncryptMode::Fast);
  }
  EXPECT_TRUE(late.back().relayed);
}

// The relayed forms read back by OpenSSL with the key the join brought: 27 carries type 45
// around the call, 26 type 43 around the two counter bytes (sent as zero) and the same call.
TEST_F(PeerEncryptionTest, TheCipherTextIsAesEcbOfTheCallUnderThePairsKey) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  const ByteArray key = AesKeyOf(a, hostB);
  ASSERT_EQ(key.GetCount(), 16);
  EXPECT_EQ(key, AesKeyOf(b, hostA));
  Send(a, hostB, 7, RmiContext::SecureUnreliableSend);
  Send(a, hostB, 7, RmiContext::SecureReliableSend);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Count() >= 2; }));
  std::optional<Bytes> unreliable, reliable;
  for (const Bytes& relay : server.Peers().relays) {
    std::optional<Bytes> message = RelayedMessage(relay);
    if (!message || message->empty()) continue;
    if (relay[0] == 27 && (*message)[0] == 45) unreliable = message;
    if (relay[0] == 26 && (*message)[0] == 43) reliable = message;
  }
  ASSERT_TRUE(unreliable && reliable);
  const std::optional<Bytes> call =
      OpenSslUnframe(key, Bytes(unreliable->begin() + 1, unreliable->end()));
  const std::optional<Bytes> counted =
      OpenSslUnframe(key, Bytes(reliable->begin() + 1, reliable->end()));
  ASSERT_TRUE(call && counted);
  EXPECT_TRUE(Contains(*call, Payload(7)));
  Bytes expected{0, 0};
  expected.insert(expected.end(), call->begin(), call->end());
  EXPECT_EQ(*counted, expected);
}

// What reaches the receiver on the relayed road (31 and 30 from the server) with a sender's
// name but a frame that does not decrypt, lacks its counter, or repeats a delivered reliable
// frame: nothing is delivered, and each failure is reported as error 6.
TEST_F(PeerEncryptionTest, ForgedDamagedAndReplayedFramesAreRefused) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  const ByteArray key = AesKeyOf(a, hostB);
  Send(a, hostB, 1, RmiContext::SecureUnreliableSend);
  Send(a, hostB, 2, RmiContext::SecureReliableSend);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Count() >= 2; }));
  std::optional<Bytes> unreliable;
  for (const Bytes& relay : server.Peers().relays) {
    if (relay[0] == 27) unreliable = RelayedMessage(relay);
  }
  ASSERT_TRUE(unreliable && unreliable->size() > 17);
  const int connectionB = 2;
  ASSERT_EQ(server.HostOf(connectionB), hostB);

  Bytes flipped = *unreliable;
  flipped[5] ^= 0x01;
  Bytes cut = *unreliable;
  cut.resize(cut.size() - 1);
  Bytes shortCounter{43};
  const Bytes oneByte = AesFrame(key, Bytes{0x11});
  shortCounter.insert(shortCounter.end(), oneByte.begin(), oneByte.end());
  Bytes fastNoise{46, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    const char* name;
    Bytes message;
    const char* comment;  // the error's comment, empty: the cipher's own
  };
  const Case cases[] = {
      {"a flipped cipher bit", flipped, "decryption failure 1"},
      {"a cut block", cut, "decryption failure 1"},
      {"a counter missing", shortCounter, "decryptCount1 read failed!!"},
      {"fast-cipher noise", fastNoise, ""},
  };
  int errors = ErrorCount(b, ErrorType::DecryptFail);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Transport().SendFrame(connectionB, Delivery(31, hostA, nullptr, c.message));
    ASSERT_TRUE(PumpUntil([&] { return ErrorCount(b, ErrorType::DecryptFail) > errors; }));
    errors = ErrorCount(b, ErrorType::DecryptFail);
    if (*c.comment != '\0') {
      EXPECT_TRUE(b.sink.Has("OnError " + std::to_string(static_cast<int>(ErrorType::DecryptFail)) +
                             " " + c.comment));
    }
  }

  // The reliable frame delivered again under its frame number: the peer's stream drops it.
  std::optional<Bytes> reliableRelay;
  for (const Bytes& relay : server.Peers().relays) {
    if (relay[0] == 26) reliableRelay = relay;
  }
  ASSERT_TRUE(reliableRelay);
  CMessage m;
  m.UseInternalBuffer();
  m.Write_NoTestSplitter(reliableRelay->data(), static_cast<int>(reliableRelay->size()));
  m.SetReadOffset(1);
  int64_t count = 0, length = 0;
  int32_t frame = 0, host = 0;
  ASSERT_TRUE(m.ReadScalar(count) && count == 1 && m.Read(frame) && m.Read(host) &&
              m.ReadScalar(length));
  const Bytes framed(m.GetData() + m.GetReadOffset(), m.GetData() + m.GetLength());
  server.Transport().SendFrame(connectionB, Delivery(30, hostA, &frame, framed));
  // A later genuine message shows the replay was taken and dropped before it.
  Send(a, hostB, 3, RmiContext::SecureReliableSend);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Count() >= 3; }));
  PumpFor(std::chrono::milliseconds(30));
  const std::vector<Arrival> arrivals = b.stub.Get();
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_EQ(arrivals[2].sequence, 3);
  EXPECT_EQ(ErrorCount(b, ErrorType::DecryptFail), errors);
}

// The owner's counters of a peer: its own pair, from zero, wrapping at 65536; gone with the
// peer, and from zero again with the new keys of a rejoin that brings the recycled object back.
TEST_F(PeerEncryptionTest, APeerHasItsOwnEncryptionCounters) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  uint16_t count = 1;
  ASSERT_TRUE(a.client->GetExpectedDecryptCount(hostB, count));
  EXPECT_EQ(count, 0);
  for (int i = 0; i < 65535; ++i) ASSERT_TRUE(a.client->NextEncryptCount(hostB, count));
  EXPECT_EQ(count, 65534);
  ASSERT_TRUE(a.client->NextEncryptCount(hostB, count));
  EXPECT_EQ(count, 65535);
  ASSERT_TRUE(a.client->NextEncryptCount(hostB, count));
  EXPECT_EQ(count, 0) << "wraps";
  a.client->PrevEncryptCount(hostB);
  ASSERT_TRUE(a.client->NextEncryptCount(hostB, count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(a.client->NextDecryptCount(hostB));
  ASSERT_TRUE(a.client->GetExpectedDecryptCount(hostB, count));
  EXPECT_EQ(count, 1);
  // The server's pair is another.
  ASSERT_TRUE(a.client->GetExpectedDecryptCount(HostID_Server, count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(b.client->GetExpectedDecryptCount(hostA, count));
  EXPECT_EQ(count, 0);

  server.LeaveGroup(kGroup, 2);
  ASSERT_TRUE(PumpUntil([&] { return a.client->HasRecycledPeer(hostB); }));
  EXPECT_FALSE(a.client->NextEncryptCount(hostB, count));
  EXPECT_FALSE(a.client->NextDecryptCount(hostB));

  server.MakeGroup(kGroup + 1, {1, 2});
  ASSERT_TRUE(PumpUntil([&] {
    return !a.client->HasRecycledPeer(hostB) && !b.client->HasRecycledPeer(hostA);
  }));
  ASSERT_TRUE(a.client->NextEncryptCount(hostB, count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(a.client->GetExpectedDecryptCount(hostB, count));
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace Net
