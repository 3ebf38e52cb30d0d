#include "devserver/LoopbackServer.h"

#include <zlib.h>

#include <algorithm>
#include <deque>
#include <random>
#include <utility>

#include "net/client/HandshakeWire.h"
#include "net/core/Message.h"
#include "net/core/MessageByteArray.h"
#include "net/core/ReceivedMessage.h"
#include "net/runtime/Clock.h"
#include "net/runtime/CryptoFast.h"

namespace devserver {
namespace {

constexpr uint8_t kRmi = 1;
constexpr uint8_t kAesReliable = 43;
constexpr uint8_t kFastReliable = 44;
constexpr uint8_t kAesUnreliable = 45;
constexpr uint8_t kFastUnreliable = 46;
constexpr uint8_t kCompressed = 47;

bool IsReliableCipher(uint8_t type) { return type == kAesReliable || type == kFastReliable; }
bool IsAesCipher(uint8_t type) { return type == kAesReliable || type == kAesUnreliable; }

Net::ByteArray ToByteArray(const Bytes& bytes) {
  return Net::ByteArray(bytes.data(), static_cast<int>(bytes.size()));
}
Bytes ToBytes(const Net::ByteArray& array) {
  return Bytes(array.GetData(), array.GetData() + array.GetCount());
}

Bytes BytesOf(const Net::CMessage& message) {
  return Bytes(message.GetData(), message.GetData() + message.GetLength());
}

Net::CMessage NewMessage(Net::ClientMessageType type) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_POD(static_cast<uint8_t>(type));
  return message;
}

void WriteBytes(Net::CMessage& message, const Bytes& bytes) {
  message.WriteScalar(static_cast<int64_t>(bytes.size()));
  message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
}

bool ReadBytes(Net::CMessage& message, Bytes& out) {
  int64_t length = 0;
  if (!message.ReadScalar(length) || length < 0 || length > message.GetRemainingLength()) {
    return false;
  }
  out.resize(static_cast<size_t>(length));
  return message.Read_NoTestSplitter(out.data(), static_cast<int>(length));
}

// Inflates a type-47 message read from after its type byte: zlib length, plain length, zlib.
std::optional<Bytes> Inflate(Net::CMessage& message) {
  int64_t zipped = 0;
  int64_t plain = 0;
  if (!message.ReadScalar(zipped) || !message.ReadScalar(plain) || zipped < 0 || plain < 0 ||
      zipped > message.GetRemainingLength() || plain > (1 << 24)) {
    return std::nullopt;
  }
  Bytes out(static_cast<size_t>(plain));
  uLongf length = static_cast<uLongf>(plain);
  const Bytef* source = message.GetData() + message.GetReadOffset();
  if (uncompress(out.data(), &length, source, static_cast<uLong>(zipped)) != Z_OK ||
      length != static_cast<uLongf>(plain)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

// The engine's own calls the server answers: the reliable ping and the graceful shutdown.
class LoopbackServer::PingStub final : public Net::DorozU2R::Stub {
 public:
  explicit PingStub(LoopbackServer& owner) : m_owner(owner) {}
  bool ReliablePing(Net::HostID remote, Net::RmiContext&, const double&, const int& localTime,
                    const int&, const int&) override;
  bool ShutdownTcp(Net::HostID remote, Net::RmiContext&, const Net::ByteArray&) override;

 private:
  LoopbackServer& m_owner;
};

struct LoopbackServer::State {
  struct Connection {
    uint16_t enginePort = 0;
    int32_t echo = 0;
    JoinRecord join;
    int pongs = 0;
    int shutdowns = 0;
  };

  explicit State(LoopbackServer& owner)
      : writer([this](const Bytes& message) {
          if (target != nullptr) target->push_back(message);
        }),
        stub(owner) {
    writer.Attach(proxy);
  }
  ~State() { RmiMessageWriter::Detach(proxy); }

  Monitor monitor;
  std::map<int, Connection> connections;
  std::mt19937 random{std::random_device{}()};
  Net::HostID nextHostId = 0;
  JoinPolicy policy = JoinPolicy::Accept;
  std::deque<JoinPolicy> queuedPolicies;  // taken before `policy`, one per join
  int64_t clockOffsetMs = 0;
  // Where the proxy's calls go while a caller holds the monitor.
  std::vector<Bytes>* target = nullptr;
  int current = 0;  // the connection the stub's calls concern
  RmiMessageWriter writer;
  Net::ZedidE2R::Proxy proxy;
  PingStub stub;
};

bool LoopbackServer::PingStub::ReliablePing(Net::HostID, Net::RmiContext&, const double&,
                                            const int& localTime, const int&, const int&) {
  Net::RmiContext context = Net::g_ReliableSendForPN;
  m_owner.m_state->proxy.ReliablePong(Net::HostID_Server, context, localTime, 0);
  ++m_owner.m_state->connections[m_owner.m_state->current].pongs;
  return true;
}

bool LoopbackServer::PingStub::ShutdownTcp(Net::HostID, Net::RmiContext&, const Net::ByteArray&) {
  ++m_owner.m_state->connections[m_owner.m_state->current].shutdowns;
  if (!m_owner.m_options.ackShutdown) return true;
  Net::RmiContext context = Net::g_ReliableSendForPN;
  m_owner.m_state->proxy.ShutdownTcpAck(Net::HostID_Server, context);
  return true;
}

LoopbackServer::LoopbackServer(LoopbackServerOptions options)
    : m_options(std::move(options)),
      m_key(m_options.rsaBits),
      m_publicKeyBlob(m_key.PublicKeyBlob()),
      m_state(std::make_unique<State>(*this)) {
  m_state->nextHostId = m_options.firstHostId < 2 ? 2 : m_options.firstHostId;
  m_state->policy = m_options.policy;
  m_state->clockOffsetMs = m_options.clockOffsetMs;
  LoopbackTcpPeer::Options transport;
  transport.port = m_options.port;
  transport.simplePacketMode = m_options.simplePacketMode;
  transport.onAccepted = [this](int connection, uint16_t port, std::vector<Bytes>& replies) {
    m_state->monitor.Update([&] {
      m_state->connections[connection].enginePort = port;
      OnAccepted(connection, port, replies);
    });
  };
  transport.onFrame = [this](int connection, const Bytes& payload, std::vector<Bytes>& replies) {
    m_state->monitor.Update([&] { OnFrame(connection, payload, replies); });
  };
  m_transport = std::make_unique<LoopbackTcpPeer>(transport);
}

LoopbackServer::~LoopbackServer() { m_transport.reset(); }

int32_t LoopbackServer::EchoOf(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].echo; });
}

JoinRecord LoopbackServer::GetJoin(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].join; });
}

bool LoopbackServer::WaitJoin(int connection) {
  return m_state->monitor.WaitUntil([&] { return m_state->connections[connection].join.received; });
}

bool LoopbackServer::WaitMessages(int connection, size_t count) {
  return m_transport->WaitFrames(connection, count);
}

int LoopbackServer::PongCount(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].pongs; });
}

int LoopbackServer::ShutdownCount(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].shutdowns; });
}

void LoopbackServer::SetPolicy(JoinPolicy policy) {
  m_state->monitor.Update([&] { m_state->policy = policy; });
}

void LoopbackServer::QueuePolicies(const std::vector<JoinPolicy>& next) {
  m_state->monitor.Update([&] {
    m_state->queuedPolicies.insert(m_state->queuedPolicies.end(), next.begin(), next.end());
  });
}

void LoopbackServer::SetClockOffsetMs(int64_t offsetMs) {
  m_state->monitor.Update([&] { m_state->clockOffsetMs = offsetMs; });
}

Bytes LoopbackServer::StartupEnvironment(int connection) {
  return m_state->monitor.Get([&] { return StartupEnvironment_NOLOCK(connection); });
}

Bytes LoopbackServer::StartupEnvironment_NOLOCK(int connection) {
  State::Connection& c = m_state->connections[connection];
  if (c.echo == 0) c.echo = static_cast<int32_t>(m_state->random() | 1);
  Net::CMessage m = NewMessage(Net::ClientMessageType::NotifyStartupEnvironment);
  if (m_options.simplePacketMode) return BytesOf(m);
  const Net::CNetSettings& s = m_options.settings;
  m.Write_POD(m_options.wantsClientLog);
  m.Write_POD(static_cast<int8_t>(s.fallbackMethod));
  m.Write_POD(s.serverMessageMaxLength);
  m.Write_POD(s.clientMessageMaxLength);
  m.Write_POD(s.defaultTimeoutTimeMs);
  m.Write_POD(static_cast<int8_t>(s.directP2PStartCondition));
  m.Write_POD(s.overSendSuspectingThresholdInBytes);
  m.Write_POD(s.enableNagleAlgorithm);
  m.Write_POD(s.encryptedMessageKeyLength);
  m.Write_POD(s.fastEncryptedMessageKeyLength);
  m.Write_POD(s.allowServerAsP2PGroupMember);
  m.Write_POD(s.enableEncryptedMessaging);
  m.Write_POD(s.enableP2PEncryptedMessaging);
  m.Write_POD(s.upnpDetectNatDevice);
  m.Write_POD(s.upnpTcpAddrPortMapping);
  m.Write_POD(s.enableLookaheadP2PSend);
  m.Write_POD(s.enablePingTest);
  m.Write_POD(s.ignoreFailedBindPort);
  m.Write_POD(s.clientLogLevel);
  WriteBytes(m, m_publicKeyBlob);
  m.Write_POD(c.echo);
  return BytesOf(m);
}

void LoopbackServer::SendStartupEnvironment(int connection) {
  m_transport->SendFrame(connection, StartupEnvironment(connection));
}

std::optional<Bytes> LoopbackServer::Decrypt(int connection, uint8_t type, Net::CMessage& message) {
  const JoinRecord& join = m_state->connections[connection].join;
  const Bytes cipher(message.GetData() + message.GetReadOffset(),
                     message.GetData() + message.GetLength());
  std::optional<Bytes> plain;
  if (IsAesCipher(type)) {
    if (join.aesKey) plain = AesEcbUnframe(*join.aesKey, cipher);
  } else if (join.fastKey && !cipher.empty()) {
    Net::CCryptoFastKey key;
    Net::ByteArray out;
    Net::ErrorInfoPtr error;
    if (Net::CCryptoFast::ExpandFrom(key, join.fastKey->data(),
                                     static_cast<int32_t>(join.fastKey->size())) &&
        Net::CCryptoFast::DecryptByteArray(key, ToByteArray(cipher), out, error)) {
      plain = ToBytes(out);
    }
  }
  if (!plain) return std::nullopt;
  if (IsReliableCipher(type)) {
    if (plain->size() < 2) return std::nullopt;
    plain->erase(plain->begin(), plain->begin() + 2);
  }
  return plain;
}

bool LoopbackServer::SendEncrypted(int connection, const Bytes& message, Net::EncryptMode mode,
                                   bool reliable) {
  const JoinRecord join = GetJoin(connection);
  // A reliable message carries the counter first.
  const size_t counter = reliable ? 2 : 0;
  Bytes plain(counter + message.size(), 0);
  std::copy(message.begin(), message.end(), plain.begin() + static_cast<std::ptrdiff_t>(counter));
  std::optional<Bytes> cipher;
  uint8_t type = 0;
  if (mode == Net::EncryptMode::Secure) {
    type = reliable ? kAesReliable : kAesUnreliable;
    if (join.aesKey) cipher = AesEcbFrame(*join.aesKey, plain);
  } else {
    type = reliable ? kFastReliable : kFastUnreliable;
    Net::CCryptoFastKey key;
    Net::ByteArray out;
    Net::ErrorInfoPtr error;
    if (join.fastKey &&
        Net::CCryptoFast::ExpandFrom(key, join.fastKey->data(),
                                     static_cast<int32_t>(join.fastKey->size())) &&
        Net::CCryptoFast::EncryptByteArray(key, ToByteArray(plain), out, error)) {
      cipher = ToBytes(out);
    }
  }
  if (!cipher) return false;
  Bytes wrapped(1 + cipher->size());
  wrapped[0] = type;
  std::copy(cipher->begin(), cipher->end(), wrapped.begin() + 1);
  m_transport->SendFrame(connection, wrapped);
  return true;
}

void LoopbackServer::SendCompressed(int connection, const Bytes& message) {
  uLongf zippedLength = compressBound(static_cast<uLong>(message.size()));
  Bytes zipped(zippedLength);
  compress(zipped.data(), &zippedLength, message.data(), static_cast<uLong>(message.size()));
  Net::CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(kCompressed);
  m.WriteScalar(static_cast<int64_t>(zippedLength));
  m.WriteScalar(static_cast<int64_t>(message.size()));
  m.Write_NoTestSplitter(zipped.data(), static_cast<int>(zippedLength));
  m_transport->SendFrame(connection, BytesOf(m));
}

void LoopbackServer::SendConnectServerTimedout(int connection) {
  m_transport->SendFrame(connection,
                         BytesOf(NewMessage(Net::ClientMessageType::ConnectServerTimedout)));
}

void LoopbackServer::CallClient(
    int connection, const std::function<void(Net::ZedidE2R::Proxy&, Net::RmiContext&)>& call) {
  std::vector<Bytes> calls;
  m_state->monitor.Update([&] {
    m_state->target = &calls;
    Net::RmiContext context = Net::g_ReliableSendForPN;
    call(m_state->proxy, context);
    m_state->target = nullptr;
  });
  for (const Bytes& message : calls) m_transport->SendFrame(connection, message);
}

void LoopbackServer::OnAccepted(int connection, uint16_t, std::vector<Bytes>& replies) {
  if (m_options.sendStartupEnvironment) replies.push_back(StartupEnvironment_NOLOCK(connection));
}

void LoopbackServer::OnFrame(int connection, const Bytes& payload, std::vector<Bytes>& replies) {
  OnMessage(connection, payload, MessageArrival(), replies);
}

void LoopbackServer::OnMessage(int connection, const Bytes& bytes, MessageArrival arrival,
                               std::vector<Bytes>& replies) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  message.SetSimplePacketMode(m_options.simplePacketMode);
  uint8_t type = 0;
  if (!message.Read(type)) return;
  switch (type) {
    case static_cast<uint8_t>(Net::ClientMessageType::SessionKeyReply):
      OnSessionKeyReply(connection, message, replies);
      return;
    case static_cast<uint8_t>(Net::ClientMessageType::UnreliablePing): {
      int64_t sent = 0;
      if (!message.Read(sent)) return;
      Net::CMessage pong = NewMessage(Net::ClientMessageType::UnreliablePong);
      pong.Write_POD(sent);
      pong.Write_POD(Net::GetPreciseCurrentTimeMs() + m_state->clockOffsetMs);
      pong.WriteScalar(0);
      pong.Write_POD(int32_t{0});
      replies.push_back(BytesOf(pong));
      ++m_state->connections[connection].pongs;
      return;
    }
    case kRmi: {
      Net::CReceivedMessage received;
      received.message = message;
      received.remoteHostId = m_state->connections[connection].join.hostId;
      m_state->target = &replies;
      m_state->current = connection;
      const bool taken = m_state->stub.ProcessReceivedMessage(received, nullptr);
      m_state->target = nullptr;
      if (taken) return;
      break;
    }
    case kCompressed:
      if (const std::optional<Bytes> inner = Inflate(message)) {
        arrival.compressed = true;
        OnMessage(connection, *inner, arrival, replies);
      }
      return;
    case kAesReliable:
    case kFastReliable:
    case kAesUnreliable:
    case kFastUnreliable:
      if (const std::optional<Bytes> inner = Decrypt(connection, type, message)) {
        arrival.encryption = IsAesCipher(type) ? Net::EncryptMode::Secure : Net::EncryptMode::Fast;
        OnMessage(connection, *inner, arrival, replies);
      }
      return;
    default:
      break;
  }
  if (m_options.onOtherArrival) {
    arrival.sender = m_state->connections[connection].join.hostId;
    m_options.onOtherArrival(connection, bytes, arrival, replies);
  } else if (m_options.onOtherMessage) {
    m_options.onOtherMessage(connection, bytes, replies);
  }
}

void LoopbackServer::OnSessionKeyReply(int connection, Net::CMessage& m,
                                       std::vector<Bytes>& replies) {
  State::Connection& c = m_state->connections[connection];
  JoinRecord& join = c.join;
  join = JoinRecord();
  join.received = true;
  const bool simple = m_options.simplePacketMode;
  const bool keys = !simple && m_options.settings.enableEncryptedMessaging;
  Bytes wrappedAes, encryptedFast, wrappedCredential;
  uint8_t guid[Net::Guid::Length];
  bool ok = true;
  if (!simple) ok = m.Read(join.replyConstant) && m.Read(join.autoConnectionRecovery);
  if (ok && keys) {
    ok = ReadBytes(m, wrappedAes) && ReadBytes(m, encryptedFast) && ReadBytes(m, wrappedCredential);
  }
  if (ok && !simple) ok = m.Read(join.echo);
  ok = ok && ReadBytes(m, join.userData) && m.Read_NoTestSplitter(guid, Net::Guid::Length) &&
       m.Read(join.internalVersion) && m.GetRemainingLength() == 0;
  join.readable = ok;
  if (ok) std::copy(guid, guid + Net::Guid::Length, join.protocolVersion.Data());
  if (ok && keys) {
    join.aesKey = m_key.OaepDecrypt(wrappedAes);
    join.credential = m_key.OaepDecrypt(wrappedCredential);
    // A fast length of 0 asks for no fast key: the field comes empty.
    const bool noFastKey = m_options.settings.fastEncryptedMessageKeyLength == 0;
    if (join.aesKey && noFastKey && encryptedFast.empty()) join.fastKey = Bytes();
    else if (join.aesKey) join.fastKey = AesEcbUnframe(*join.aesKey, encryptedFast);
  }

  const bool matches =
      ok && join.protocolVersion == m_options.protocolVersion &&
      join.internalVersion == m_options.internalVersion &&
      (simple || (join.replyConstant == Net::kSessionKeyReplyConstant && join.echo == c.echo)) &&
      (!keys || (join.aesKey && join.fastKey && join.credential));
  if (!matches) {
    join.answer = 11;
    replies.push_back(BytesOf(NewMessage(Net::ClientMessageType::NotifyProtocolVersionMismatch)));
    return;
  }
  JoinPolicy policy = m_state->policy;
  if (!m_state->queuedPolicies.empty()) {
    policy = m_state->queuedPolicies.front();
    m_state->queuedPolicies.pop_front();
  }
  switch (policy) {
    case JoinPolicy::Accept: {
      join.answer = 13;
      join.hostId = m_state->nextHostId++;
      Net::CMessage success = NewMessage(Net::ClientMessageType::NotifyServerConnectSuccess);
      success.SetSimplePacketMode(simple);
      success.Write_POD(static_cast<int32_t>(join.hostId));
      WriteBytes(success, m_options.replyData);
      success.WriteString("127.0.0.1");
      success.Write_POD(c.enginePort);
      if (!simple) {
        const Net::Guid instance = Net::Guid::RandomGuid();
        success.Write_NoTestSplitter(instance.Data(), Net::Guid::Length);
        success.Write_POD(int32_t{0});
        success.Write_POD(int32_t{0});
        success.Write_POD(int32_t{0});
      }
      replies.push_back(BytesOf(success));
      return;
    }
    case JoinPolicy::Deny: {
      join.answer = 12;
      Net::CMessage denied = NewMessage(Net::ClientMessageType::NotifyServerDeniedConnection);
      denied.SetSimplePacketMode(simple);
      WriteBytes(denied, m_options.replyData);
      replies.push_back(BytesOf(denied));
      return;
    }
    case JoinPolicy::Silent:
      return;
  }
}

}  // namespace devserver
