/*
 * Plays the server's side of the client protocol: it greets each TCP connection, judges its join,
 * and then answers pings, RMI calls, UDP holepunching and connection recovery. TCP payloads enter
 * through the transport's callbacks and datagrams through OnUdpMessage. OnMessage unwraps
 * compressed or encrypted messages by calling itself on the inner bytes, and gives what it does
 * not handle to the handlers in the options. Handlers append to a reply list instead of sending,
 * and frame numbers are given later, in FrameFor. Connection state lives in m_state behind its
 * monitor, so the On... handlers and the _NOLOCK methods expect to run inside it.
 */
#include "devserver/LoopbackServer.h"
#include "devserver/LoopbackServerState.h"

#include <arpa/inet.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <utility>

#include "net/client/HandshakeWire.h"
#include "net/core/CompactScalar.h"
#include "net/Message.h"
#include "net/core/TcpLayer.h"
#include "net/core/MessageAddress.h"
#include "net/core/MessageByteArray.h"
#include "net/core/ReceivedMessage.h"
#include "net/runtime/Clock.h"
#include "net/runtime/CryptoFast.h"

namespace devserver {
namespace {

constexpr uint8_t kRmi = 1;
// Types 43 to 46 pair a cipher with a delivery: 43 and 45 are AES, 44 and 46 the fast cipher. The
// reliable pair, 43 and 44, has a two-byte counter at the head of its plaintext.
constexpr uint8_t kAesReliable = 43;
constexpr uint8_t kFastReliable = 44;
constexpr uint8_t kAesUnreliable = 45;
constexpr uint8_t kFastUnreliable = 46;
constexpr uint8_t kCompressed = 47;
// Server UDP, with this server's own reading and writing of the bytes.
constexpr uint8_t kRequestStartServerHolepunch = 17;
constexpr uint8_t kServerHolepunch = 18;
constexpr uint8_t kServerHolepunchAck = 19;
constexpr uint8_t kServerHolepunchResult = 20;
constexpr uint8_t kNotifyClientServerUdpMatched = 21;
// Type, Guid and two 4-byte fields, 25 bytes in all. The first field is the send time that
// OnUdpMessage echoes.
constexpr size_t kServerHolepunchLength = 1 + 16 + 4 + 4;
constexpr size_t kGuidLength = 16;

Bytes MagicMessage(uint8_t type, const Net::Guid& magic) {
  Bytes message(1 + kGuidLength);
  message[0] = type;
  std::memcpy(message.data() + 1, magic.Data(), kGuidLength);
  return message;
}

// The 16 address bytes of a literal: IPv6 as it is, IPv4 in its mapped form.
Bytes AddressBytes(const std::string& host) {
  Bytes bytes(16, 0);
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    std::memcpy(bytes.data() + 12, &v4, 4);
  } else {
    inet_pton(AF_INET6, host.c_str(), bytes.data());
  }
  return bytes;
}

// Writes the low `width` bytes, at most 4: the port 0x1234 with width 2 goes out as 34 12.
void AppendLittleEndian(Bytes& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Connection recovery.
constexpr uint8_t kRecoveryRequest = 14;
constexpr uint8_t kRecoverySuccess = 15;
constexpr uint8_t kRecoveryFailed = 16;

// Orders ids on a circle, so the order survives wrapping: 0x7FFFFFFF is before 0x80000000 because
// the difference is -1. It holds while the two ids are less than 2^31 apart. Subtracting as
// unsigned avoids signed overflow.
bool IdBefore(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) < 0;
}

// Adding as unsigned lets the largest id wrap to the smallest negative one without signed
// overflow.
int32_t NextId(int32_t id) { return static_cast<int32_t>(static_cast<uint32_t>(id) + 1); }

// 13 57 <compact length> payload, or 14 57 <int32 id> <compact length> payload.
Bytes FramePayload(const Bytes& payload, const int32_t* id) {
  // A null id selects the unnumbered form. With id 5 the frame starts 14 57 05 00 00 00, followed
  // by the compact length and the payload.
  Bytes out{id ? uint8_t{0x14} : uint8_t{0x13}, 0x57};
  if (id) AppendLittleEndian(out, static_cast<uint32_t>(*id), 4);
  uint8_t compact[Net::kCompactScalarMaxLength];
  const int length = Net::EncodeCompactScalar(static_cast<int64_t>(payload.size()), compact);
  out.insert(out.end(), compact, compact + length);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Byte i grows by i: what the client does to its credential before each recovery request.
void AdvanceCredential(Bytes& credential) {
  // Byte 0 stays as it is and the sums wrap at 256: {10, 255, 7} becomes {10, 0, 9}. Both ends
  // must take this step equally often, or their credentials no longer agree.
  for (size_t i = 0; i < credential.size(); ++i) {
    credential[i] = static_cast<uint8_t>(credential[i] + i);
  }
}

// The key under which udpSources remembers which connection a datagram's sender belongs to.
std::string SourceKey(const std::string& host, uint16_t port) {
  return host + "|" + std::to_string(port);
}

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

// simplePacketMode: counts are written as raw 8-byte integers.
Net::CMessage NewMessage(Net::ClientMessageType type, bool simplePacketMode = false) {
  Net::CMessage message;
  message.UseInternalBuffer();
  // Set before anything is written, so that every count a caller adds later follows the chosen
  // mode.
  message.SetSimplePacketMode(simplePacketMode);
  message.Write_POD(static_cast<uint8_t>(type));
  return message;
}

// Writes a count and then the raw bytes, the layout ReadBytes takes apart.
void WriteBytes(Net::CMessage& message, const Bytes& bytes) {
  message.WriteScalar(static_cast<int64_t>(bytes.size()));
  message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
}

bool ReadBytes(Net::CMessage& message, Bytes& out) {
  int64_t length = 0;
  // The count is checked before the resize, so a negative one, or one larger than what is left,
  // fails without allocating and leaves `out` untouched.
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
  // Both lengths come from the message, so they are bounded before use: the zipped part must lie
  // within the message, and the plain size may be at most 16777216 bytes because it is allocated
  // up front.
  if (!message.ReadScalar(zipped) || !message.ReadScalar(plain) || zipped < 0 || plain < 0 ||
      zipped > message.GetRemainingLength() || plain > (1 << 24)) {
    return std::nullopt;
  }
  Bytes out(static_cast<size_t>(plain));
  uLongf length = static_cast<uLongf>(plain);
  const Bytef* source = message.GetData() + message.GetReadOffset();
  // `length` goes in as the buffer's capacity and comes back as the size produced. More data than
  // announced makes uncompress fail, and less is caught by the comparison.
  if (uncompress(out.data(), &length, source, static_cast<uLong>(zipped)) != Z_OK ||
      length != static_cast<uLongf>(plain)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace


bool LoopbackServer::PingStub::ReliablePing(Net::HostID, Net::RmiContext&, const double&,
                                            const int& localTime, const int& messageIdToAck,
                                            const int&) {
  // The stub is not told the connection: OnMessage stores it in `current`, and the reply list in
  // `target`, just before it dispatches the call.
  State::Connection& c = m_owner.m_state->connections[m_owner.m_state->current];
  // The client has every frame before its acknowledgement: those need no resend.
  while (c.numbered && messageIdToAck != 0 && !c.unacked.empty() &&
         IdBefore(c.unacked.front().first, messageIdToAck)) {
    // The acknowledged id is the next one the client expects. With 5, 6, 7 and 8 waiting, an
    // acknowledgement of 8 drops 5 to 7 and keeps 8. An id of 0 drops nothing.
    c.unacked.pop_front();
  }
  Net::RmiContext context = Net::g_ReliableSendForPN;
  // The pong acknowledges in the same way, with the id after the last one taken from the client,
  // or 0 on an unnumbered connection.
  m_owner.m_state->proxy.ReliablePong(Net::HostID_Server, context, localTime,
                                      c.numbered ? c.nextExpectedId : 0);
  ++c.pongs;
  return true;
}

bool LoopbackServer::PingStub::ShutdownTcp(Net::HostID, Net::RmiContext&, const Net::ByteArray&) {
  // Counted before the option is looked at, so a test can see the request even when the
  // acknowledgement is withheld.
  ++m_owner.m_state->connections[m_owner.m_state->current].shutdowns;
  if (!m_owner.m_options.ackShutdown) return true;
  Net::RmiContext context = Net::g_ReliableSendForPN;
  m_owner.m_state->proxy.ShutdownTcpAck(Net::HostID_Server, context);
  return true;
}

bool LoopbackServer::PingStub::C2S_RequestCreateUdpSocket(Net::HostID, Net::RmiContext&) {
  State& state = *m_owner.m_state;
  ++state.connections[state.current].udp.socketRequests;
  if (m_owner.m_udp) {
    // `target` is the reply list of the message being handled, so the offer travels back as part
    // of its answer. `true` selects the acknowledging form of the offer.
    m_owner.OfferUdpSocket_NOLOCK(state.current, true, *state.target);
    return true;
  }
  Net::RmiContext context = Net::g_ReliableSendForPN;
  // Without a UDP peer the request is refused: `false` and an unassigned address.
  state.proxy.S2C_CreateUdpSocketAck(Net::HostID_Server, context, false,
                                     Net::NamedAddrPort::Unassigned);
  return true;
}

bool LoopbackServer::PingStub::C2S_CreateUdpSocketAck(Net::HostID, Net::RmiContext&,
                                                      const bool& ok) {
  ServerUdpRecord& udp = m_owner.m_state->connections[m_owner.m_state->current].udp;
  ++udp.socketAcks;
  udp.socketAckOk = ok;
  return true;
}

bool LoopbackServer::PingStub::NotifyUdpToTcpFallbackByClient(Net::HostID, Net::RmiContext&) {
  ++m_owner.m_state->connections[m_owner.m_state->current].udp.fallbacks;
  return true;
}

bool LoopbackServer::PingStub::NotifyLogHolepunchFreqFail(Net::HostID, Net::RmiContext&,
                                                          const int&, const std::string& text) {
  m_owner.m_state->connections[m_owner.m_state->current].udp.lossReports.push_back(text);
  return true;
}

bool LoopbackServer::PingStub::ReportC2SUdpMessageTrialCount(Net::HostID, Net::RmiContext&,
                                                             const int& count) {
  m_owner.m_state->connections[m_owner.m_state->current].udp.udpSendCounts.push_back(count);
  return true;
}

LoopbackServer::LoopbackServer(LoopbackServerOptions options)
    : m_options(std::move(options)),
      m_key(m_options.rsaBits),
      m_publicKeyBlob(m_key.PublicKeyBlob()),
      m_state(std::make_unique<State>(*this, m_options.simplePacketMode)) {
  // The first client id is never below 2: an option of 0 or 1 is raised to 2.
  m_state->nextHostId = m_options.firstHostId < 2 ? 2 : m_options.firstHostId;
  m_state->policy = m_options.policy;
  m_state->clockOffsetMs = m_options.clockOffsetMs;
  LoopbackTcpPeer::Options transport;
  transport.host = m_options.host;
  transport.port = m_options.port;
  transport.simplePacketMode = m_options.simplePacketMode;
  transport.onAccepted = [this](int connection, const std::string& host, uint16_t port,
                                std::vector<Bytes>& replies) {
    m_state->monitor.Update([&] {
      // The source address is kept before OnAccepted runs, and a successful join later reports it
      // back to the client.
      m_state->connections[connection].engineHost = host;
      m_state->connections[connection].enginePort = port;
      OnAccepted(connection, port, replies);
    });
  };
  transport.onFrame = [this](int connection, const Bytes& payload, std::vector<Bytes>& replies) {
    // OnFrame does not enter the monitor itself, so it is wrapped here. FrameFor and
    // AcceptNumbered, passed below, enter it on their own.
    m_state->monitor.Update([&] { OnFrame(connection, payload, replies); });
  };
  transport.frame = [this](int connection, const Bytes& payload) {
    return FrameFor(connection, payload);
  };
  transport.acceptNumbered = [this](int connection, int32_t id) {
    return AcceptNumbered(connection, id);
  };
  transport.takeRouted = [this](std::vector<std::pair<int, Bytes>>& routed) {
    // The swap takes the whole outbox in one step. Whatever `routed` held goes into the outbox in
    // exchange, so it should come in empty.
    m_state->monitor.Update([&] { routed.swap(m_state->outbox); });
  };
  // Made after the state and all callbacks are set, because the callbacks use both.
  m_transport = std::make_unique<LoopbackTcpPeer>(transport);
  if (m_options.serverUdp) {
    UdpTestPeer::Options udp;
    udp.host = m_options.host;
    udp.onMessage = [this](const std::string& host, uint16_t port, const Bytes& message) {
      OnUdpMessage(host, port, message);
    };
    m_udp = std::make_unique<UdpTestPeer>(udp);
    // Only the host is given to the peer, so the port is read back from it. OfferUdpSocket_NOLOCK
    // announces this port to clients.
    m_udpPort = m_udp->GetPort();
  }
}

LoopbackServer::~LoopbackServer() {
  // Both threads call into this server and reach m_udp: they end before it goes.
  if (m_udp) m_udp->Stop();
  // The UDP object outlives the transport, since a TCP handler still tests m_udp when a client
  // asks for a socket.
  m_transport.reset();
  m_udp.reset();
}

ServerUdpRecord LoopbackServer::UdpRecord(int connection) {
  // Returns a copy made inside the monitor, so the caller can read it while the connection goes on
  // changing. Asking for an unknown number creates an empty entry instead of failing.
  return m_state->monitor.Get([&] { return m_state->connections[connection].udp; });
}

bool LoopbackServer::WaitUdp(int connection,
                             const std::function<bool(const ServerUdpRecord&)>& done) {
  return m_state->monitor.WaitUntil([&] { return done(m_state->connections[connection].udp); });
}

Net::Guid LoopbackServer::HolepunchMagic(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].magic; });
}

// Appends two messages to `replies`: the RMI call with the socket address, then the request to
// start punching with a new Guid. The caller must already be inside the monitor.
void LoopbackServer::OfferUdpSocket_NOLOCK(int connection, bool onRequest,
                                           std::vector<Bytes>& replies) {
  State::Connection& c = m_state->connections[connection];
  // Every offer gets a new Guid, so punches that still carry the Guid of an earlier offer no
  // longer match this connection.
  c.magic = Net::Guid::RandomGuid();
  // This can run in the middle of a stub call, when `target` already points at that call's
  // replies. It is put back afterwards so that later proxy calls still land there.
  std::vector<Bytes>* const saved = m_state->target;
  m_state->target = &replies;
  Net::RmiContext context = Net::g_ReliableSendForPN;
  const Net::NamedAddrPort address = Net::NamedAddrPort::FromAddrPort(m_options.host, m_udpPort);
  if (onRequest) m_state->proxy.S2C_CreateUdpSocketAck(Net::HostID_Server, context, true, address);
  else m_state->proxy.S2C_RequestCreateUdpSocket(Net::HostID_Server, context, address);
  m_state->target = saved;
  // Follows the address in the list, so the client hears where to punch before it is told to
  // start.
  replies.push_back(MagicMessage(kRequestStartServerHolepunch, c.magic));
}

void LoopbackServer::OfferUdpSocket(int connection) {
  std::vector<Bytes> messages;
  // The messages are collected inside the monitor and sent after leaving it, as FrameFor enters
  // the monitor itself. `false` selects the form the client did not ask for.
  m_state->monitor.Update([&] { OfferUdpSocket_NOLOCK(connection, false, messages); });
  for (const Bytes& message : messages) m_transport->SendFrame(connection, message);
}

void LoopbackServer::RequestServerHolepunch(int connection) {
  // Repeats the request with the Guid of the last offer, so punches already on their way still
  // match.
  m_transport->SendFrame(connection,
                         MagicMessage(kRequestStartServerHolepunch, HolepunchMagic(connection)));
}

void LoopbackServer::OrderUdpFallback(int connection) {
  CallClient(connection, [](Net::ZedidE2R::Proxy& proxy, Net::RmiContext& context) {
    proxy.NotifyUdpToTcpFallbackByServer(Net::HostID_Server, context);
  });
}

void LoopbackServer::SetUdpDropping(bool dropping) {
  // Affects incoming datagrams only: OnUdpMessage ignores them without counting or answering,
  // while SendUdp goes on sending.
  m_state->monitor.Update([&] { m_state->udpDropping = dropping; });
}

bool LoopbackServer::SendUdp(int connection, const Bytes& message) {
  const ServerUdpRecord udp = UdpRecord(connection);
  // There is no address to send to until a punch with the right Guid has come in and recorded its
  // source.
  if (!m_udp || udp.clientHost.empty()) return false;
  return m_udp->SendMessage(udp.clientHost, udp.clientPort, message, message.size() > 1200);
}

// Handles a datagram inside the monitor, then sends the collected replies to the address it came
// from.
void LoopbackServer::OnUdpMessage(const std::string& host, uint16_t port, const Bytes& message) {
  std::vector<Bytes> replies;
  m_state->monitor.Update([&] {
    // The empty check also protects the reads of message[0] below.
    if (m_state->udpDropping || message.empty()) return;
    if (message[0] == kServerHolepunch) {
      if (message.size() < kServerHolepunchLength) return;
      Net::Guid magic;
      std::memcpy(magic.Data(), message.data() + 1, kGuidLength);
      for (auto& [connection, c] : m_state->connections) {
        // A connection that still has a default Guid was never offered a socket, so it is skipped
        // even if a punch carries that same value.
        if (c.magic == Net::Guid() || !(c.magic == magic)) continue;
        ++c.udp.punches;
        // The source of the newest punch becomes the address for SendUdp. The source map entry
        // below lets later datagrams, which carry no Guid, be traced to the connection.
        c.udp.clientHost = host;
        c.udp.clientPort = port;
        m_state->udpSources[SourceKey(host, port)] = connection;
        // The acknowledgement is type, Guid, the client's address as seen here (16 bytes), its
        // port (2 bytes) and the send time (4 bytes), 39 bytes in all.
        Bytes ack = MagicMessage(kServerHolepunchAck, magic);
        const Bytes address = AddressBytes(host);
        ack.insert(ack.end(), address.begin(), address.end());
        AppendLittleEndian(ack, port, 2);
        // The send time, echoed as it came.
        ack.insert(ack.end(), message.begin() + 1 + kGuidLength,
                   message.begin() + 1 + kGuidLength + 4);
        replies.push_back(ack);
        return;
      }
      // A punch whose Guid fits no connection gets no answer, and must not go on to the source
      // lookup as an ordinary message.
      return;
    }
    // Handled before the source lookup, so this type does not need a sender that has punched
    // already.
    if (message[0] == 22) {
      OnPeerServerHolepunch(host, port, message, replies);
      return;
    }
    // Other datagrams count only from an address that a matching punch has registered; the rest
    // are dropped.
    const auto source = m_state->udpSources.find(SourceKey(host, port));
    if (source == m_state->udpSources.end()) return;
    ++m_state->connections[source->second].udp.udpMessages;
    MessageArrival arrival;
    arrival.udp = true;
    OnMessage(source->second, message, arrival, replies);
  });
  for (const Bytes& reply : replies) m_udp->SendMessage(host, port, reply, reply.size() > 1200);
  FlushOutbox();
}

// Picks the frame for a payload as it leaves: simple, unnumbered or numbered. Ids are handed out
// in the order of these calls, so payloads must be framed in the order they are sent.
Bytes LoopbackServer::FrameFor(int connection, const Bytes& payload) {
  Bytes framed;
  m_state->monitor.Update([&] {
    State::Connection& c = m_state->connections[connection];
    // Numbering is switched on while the reply announcing it is still waiting to be framed, so
    // plainFramesLeft lets that one out unnumbered. With one plain frame left and nextSendId 100,
    // the frames go out plain, 100, 101.
    if (!c.numbered || c.plainFramesLeft > 0 || m_options.simplePacketMode) {
      if (c.plainFramesLeft > 0) --c.plainFramesLeft;
      if (!m_options.simplePacketMode) {
        framed = FramePayload(payload, nullptr);
        return;
      }
      // Simple mode uses a fixed 4-byte length instead of a compact one: a 5-byte payload starts
      // 09 09 05 00 00 00. These frames carry no id.
      framed = {0x09, 0x09};
      AppendLittleEndian(framed, static_cast<uint32_t>(payload.size()), 4);
      framed.insert(framed.end(), payload.begin(), payload.end());
      return;
    }
    int32_t id = 0;
    if (!c.resendIds.empty()) {
      // A resent payload keeps its old id and is already in `unacked`, so it is not added again.
      // Payload and id are matched by order alone: the resent payloads must be the next ones
      // framed after recovery.
      id = c.resendIds.front();
      c.resendIds.pop_front();
    } else {
      id = c.nextSendId;
      c.nextSendId = NextId(id);
      // Kept with its id until a ReliablePing acknowledges it, so that recovery can send it again.
      c.unacked.emplace_back(id, payload);
    }
    framed = FramePayload(payload, &id);
  });
  return framed;
}

bool LoopbackServer::AcceptNumbered(int connection, int32_t id) {
  bool accepted = true;
  m_state->monitor.Update([&] {
    State::Connection& c = m_state->connections[connection];
    // Without numbering there is nothing to compare, so every frame is accepted.
    if (!c.numbered) return;
    // What a connection the session has left still brings is the client's to send again on
    // the new one: taken here it would be answered on a dead link and taken twice.
    if (c.moved) {
      accepted = false;
      return;
    }
    // With 7 expected, a frame numbered 6 was taken before and is dropped as a duplicate. 7 is
    // taken and makes 8 the next one, and a higher id is taken as well and moves the mark past it.
    if (IdBefore(id, c.nextExpectedId)) {
      ++m_state->recovery.duplicatesDropped;
      accepted = false;
      return;
    }
    c.nextExpectedId = NextId(id);
  });
  return accepted;
}

// Moves a session from its old connection to this one: finds the old connection by host id, checks
// the credential, copies the session's state, then queues the answer and the unacknowledged
// payloads.
void LoopbackServer::OnRecoveryRequest(int connection, Net::CMessage& m,
                                       std::vector<Bytes>& replies) {
  ++m_state->recovery.requests;
  int32_t hostId = 0;
  Bytes wrapped;
  const bool readable = m.Read(hostId) && ReadBytes(m, wrapped);
  State::Connection* old = nullptr;
  for (auto& [number, candidate] : m_state->connections) {
    // Only a numbered connection that has not yet handed its session on can be the source, and
    // never the new connection itself.
    if (number != connection && candidate.numbered && !candidate.moved &&
        candidate.join.hostId == static_cast<Net::HostID>(hostId)) {
      old = &candidate;
    }
  }
  const RecoveryPolicy policy = m_state->recoveryPolicy;
  std::optional<Bytes> credential;
  if (readable && old != nullptr) {
    // The client steps its credential before every request, so the stored one is stepped for each
    // readable request too, even when the policy goes on to ignore or refuse it. Otherwise the
    // next attempt would not match.
    AdvanceCredential(old->credential);
    credential = m_key.OaepDecrypt(wrapped);
    Bytes expected = old->credential;
    // Flipping one bit of the expected value makes a correct credential count as a mismatch, which
    // leads to a refusal. The stored credential is left alone.
    if (policy == RecoveryPolicy::Tampered && !expected.empty()) expected[0] ^= 1;
    // Recorded before the comparison, so credentials that fail it are kept as well.
    if (credential) m_state->recovery.credentials.push_back(*credential);
    if (!credential || *credential != expected) {
      ++m_state->recovery.credentialMismatches;
      credential.reset();
    }
  }
  // Returns only after the request is counted and the credential stepped. The client gets no
  // answer at all.
  if (policy == RecoveryPolicy::Ignore) return;
  // An unreadable request also ends here, because its credential was never filled in.
  if (policy == RecoveryPolicy::Refuse || old == nullptr || !credential) {
    ++m_state->recovery.refused;
    Bytes failed{kRecoveryFailed};
    AppendLittleEndian(failed, 0, 4);
    replies.push_back(failed);
    return;
  }
  ++m_state->recovery.accepted;
  State::Connection& c = m_state->connections[connection];
  // Brings the host id and the keys along, so encrypted messages and RMI calls work on the new
  // link without another join.
  c.join = old->join;
  c.numbered = true;
  c.plainFramesLeft = 1;  // the 15
  c.nextSendId = old->nextSendId;
  // Carrying the expected id over lets AcceptNumbered recognise frames that the client repeats
  // although they arrived on the old link.
  c.nextExpectedId = old->nextExpectedId;
  c.unacked = old->unacked;
  c.credential = old->credential;
  // From here on AcceptNumbered refuses numbered frames on the old link, and SessionConnection no
  // longer finds it.
  old->moved = true;
  // Must be the first reply, since the single plain frame allowed above is meant for it.
  replies.push_back(Bytes{kRecoverySuccess});
  // What the old connection may have lost goes again with its numbers.
  for (const auto& [id, payload] : c.unacked) {
    // With 5 and 6 unacknowledged, the replies leave as the plain 15, then the two payloads under
    // their old ids 5 and 6. New messages continue from nextSendId.
    replies.push_back(payload);
    c.resendIds.push_back(id);
  }
}

void LoopbackServer::CutLink(int connection, bool reset, bool midFrame) {
  // The half frame and the cut go in one step, so that no reply follows the half frame.
  const Bytes half = midFrame ? Bytes{0x14, 0x57, 0x01} : Bytes{};
  if (reset) m_transport->Reset(connection, half);
  else m_transport->Close(connection, half);
}

void LoopbackServer::SetRecoveryPolicy(RecoveryPolicy policy) {
  m_state->monitor.Update([&] { m_state->recoveryPolicy = policy; });
}

int LoopbackServer::SessionConnection(Net::HostID host) {
  return m_state->monitor.Get([&] {
    int found = 0;
    for (const auto& [number, c] : m_state->connections) {
      // An answer of 13 means the join was accepted. After a recovery the new connection has a
      // copy of the join and the old one is marked as moved, so just the new one fits. 0 means
      // none was found.
      if (c.join.hostId == host && c.join.answer == 13 && !c.moved) found = number;
    }
    return found;
  });
}

RecoveryRecord LoopbackServer::Recovery() {
  return m_state->monitor.Get([&] { return m_state->recovery; });
}

size_t LoopbackServer::UnackedCount(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].unacked.size(); });
}

void LoopbackServer::OnHolepunchReport(int connection, Net::CMessage& m,
                                       std::vector<Bytes>& replies) {
  State::Connection& c = m_state->connections[connection];
  HolepunchReport report;
  if (!m.Read_NoTestSplitter(report.magic.Data(), static_cast<int>(kGuidLength)) ||
      !Net::Read(m, report.clientLocal) || !Net::Read(m, report.clientAtServer)) {
    return;
  }
  // Recorded even if the Guid is not the current one. Only a matching Guid, with the option on, is
  // answered below.
  c.udp.reports.push_back(report);
  if (m_options.matchOnReport && report.magic == c.magic) {
    replies.push_back(MagicMessage(kNotifyClientServerUdpMatched, c.magic));
  }
}

int32_t LoopbackServer::EchoOf(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].echo; });
}

JoinRecord LoopbackServer::GetJoin(int connection) {
  return m_state->monitor.Get([&] { return m_state->connections[connection].join; });
}

bool LoopbackServer::WaitJoin(int connection) {
  // `received` is set in the same monitor step that judges the join, so a waiter that wakes up
  // sees the finished record, its answer included.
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
    // Each join that passes the version and key checks takes one policy from the front. Once the
    // queue is empty, the one from SetPolicy applies again. A mismatched join takes none.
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
  // Chosen once per connection, so a repeated greeting carries the same value. The `| 1` keeps it
  // from being 0, which here means not chosen yet: a random 8 becomes 9.
  if (c.echo == 0) c.echo = static_cast<int32_t>(m_state->random() | 1);
  Net::CMessage m = NewMessage(Net::ClientMessageType::NotifyStartupEnvironment);
  // In simple mode the greeting is just its type byte. The echo is not sent, and OnSessionKeyReply
  // does not ask for it.
  if (m_options.simplePacketMode) return BytesOf(m);
  const Net::CNetSettings& s = m_options.settings;
  // The fields carry no names on the wire, so their order and widths are the format: a change here
  // must be matched in the client's reader.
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
  // The client wraps its AES key and its recovery credential with this key. OnSessionKeyReply
  // opens them with the private half.
  WriteBytes(m, m_publicKeyBlob);
  // The join must bring this value back, which ties it to the greeting of this very connection.
  m.Write_POD(c.echo);
  return BytesOf(m);
}

void LoopbackServer::SendStartupEnvironment(int connection) {
  m_transport->SendFrame(connection, StartupEnvironment(connection));
}

// Gives the inner message, or nothing if the join left no fitting key or the cipher text does not
// open. It reads the join directly, so it must run inside the monitor.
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
    // Cutting off the counter leaves a message that begins with its type byte, which is what
    // OnMessage expects.
    plain->erase(plain->begin(), plain->begin() + 2);
  }
  return plain;
}

bool LoopbackServer::SendEncrypted(int connection, const Bytes& message, Net::EncryptMode mode,
                                   bool reliable) {
  // A copy, so that the encryption below runs outside the monitor.
  const JoinRecord join = GetJoin(connection);
  // A reliable message carries the counter first.
  const size_t counter = reliable ? 2 : 0;
  // The counter bytes stay 0: a reliable 3-byte message becomes 00 00 and the message, 5 bytes in
  // all.
  Bytes plain(counter + message.size(), 0);
  std::copy(message.begin(), message.end(), plain.begin() + static_cast<std::ptrdiff_t>(counter));
  std::optional<Bytes> cipher;
  uint8_t type = 0;
  // Every mode other than Secure uses the fast key.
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
  // Nothing is sent when the join left no key for the mode or the encryption failed.
  if (!cipher) return false;
  Bytes wrapped(1 + cipher->size());
  wrapped[0] = type;
  std::copy(cipher->begin(), cipher->end(), wrapped.begin() + 1);
  m_transport->SendFrame(connection, wrapped);
  return true;
}

void LoopbackServer::SendCompressed(int connection, const Bytes& message) {
  // compressBound gives the worst case, so the buffer is large enough. compress then sets
  // zippedLength to the real size, and only that many bytes are written.
  uLongf zippedLength = compressBound(static_cast<uLong>(message.size()));
  Bytes zipped(zippedLength);
  compress(zipped.data(), &zippedLength, message.data(), static_cast<uLong>(message.size()));
  Net::CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(kCompressed);
  // The zipped length comes first and then the plain one, the order in which Inflate reads them.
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
    // The proxy's calls are collected in this local list while `call` runs, and sent in the same
    // order once the monitor is left.
    m_state->target = &calls;
    Net::RmiContext context = Net::g_ReliableSendForPN;
    call(m_state->proxy, context);
    // The list dies with this call, so the pointer to it must not stay behind.
    m_state->target = nullptr;
  });
  for (const Bytes& message : calls) m_transport->SendFrame(connection, message);
}

void LoopbackServer::OnAccepted(int connection, uint16_t, std::vector<Bytes>& replies) {
  // With the option off the client waits until SendStartupEnvironment is called.
  if (m_options.sendStartupEnvironment) replies.push_back(StartupEnvironment_NOLOCK(connection));
}

void LoopbackServer::OnFrame(int connection, const Bytes& payload, std::vector<Bytes>& replies) {
  OnMessage(connection, payload, MessageArrival(), replies);
}

// Dispatches on the type byte. `arrival` is passed by value and gathers facts at each unwrapping,
// so the handler of the innermost message learns whether it came by UDP, compressed or encrypted.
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
    case kServerHolepunchResult:
      OnHolepunchReport(connection, message, replies);
      return;
    case kRecoveryRequest:
      OnRecoveryRequest(connection, message, replies);
      return;
    case 24:
    case 26:
    case 27:
    case 28:
    case 29:
      // What OnPeerMessage does not take goes on to the handlers in the options.
      if (OnPeerMessage(connection, type, message, replies)) return;
      break;
    case static_cast<uint8_t>(Net::ClientMessageType::UnreliablePing): {
      int64_t sent = 0;
      if (!message.Read(sent)) return;
      Net::CMessage pong =
          NewMessage(Net::ClientMessageType::UnreliablePong, m_options.simplePacketMode);
      pong.Write_POD(sent);
      // The offset shifts the clock that the client sees: with 500 the pong reports a time 500 ms
      // ahead of the real one.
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
      // The stub methods and the proxy find the reply list and the connection through these two,
      // so both must be set before the dispatch.
      m_state->target = &replies;
      m_state->current = connection;
      const bool taken = m_state->stub.ProcessReceivedMessage(received, nullptr);
      m_state->target = nullptr;
      // A call that the stub does not know falls through to the option handlers with its bytes
      // unchanged.
      if (taken) return;
      break;
    }
    case kCompressed:
      // A message that does not inflate is dropped without an answer. The inner one passes through
      // the whole dispatch again, so it may itself be encrypted.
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
  // The handler gets the unwrapped bytes with the type byte still in front. onOtherMessage is
  // called only if onOtherArrival is not set.
  if (m_options.onOtherArrival) {
    arrival.sender = m_state->connections[connection].join.hostId;
    m_options.onOtherArrival(connection, bytes, arrival, replies);
  } else if (m_options.onOtherMessage) {
    m_options.onOtherMessage(connection, bytes, replies);
  }
}

// Reads the join, opens its keys, checks it against the options, and answers by policy: 11 for a
// mismatch, 13 for success, 12 for a denial, or nothing.
void LoopbackServer::OnSessionKeyReply(int connection, Net::CMessage& m,
                                       std::vector<Bytes>& replies) {
  State::Connection& c = m_state->connections[connection];
  JoinRecord& join = c.join;
  // A second join on the same connection starts from a clean record, without keys or an answer
  // from the first.
  join = JoinRecord();
  join.received = true;
  const bool simple = m_options.simplePacketMode;
  // Decides whether the three key fields are in the message at all. It must follow the setting
  // sent in the greeting, or every later field would be read from the wrong place.
  const bool keys = !simple && m_options.settings.enableEncryptedMessaging;
  Bytes wrappedAes, encryptedFast, wrappedCredential;
  uint8_t guid[Net::Guid::Length];
  bool ok = true;
  if (!simple) ok = m.Read(join.replyConstant) && m.Read(join.autoConnectionRecovery);
  if (ok && keys) {
    ok = ReadBytes(m, wrappedAes) && ReadBytes(m, encryptedFast) && ReadBytes(m, wrappedCredential);
  }
  if (ok && !simple) ok = m.Read(join.echo);
  // Bytes left over after the last field make the join unreadable, just as missing ones do.
  ok = ok && ReadBytes(m, join.userData) && m.Read_NoTestSplitter(guid, Net::Guid::Length) &&
       m.Read(join.internalVersion) && m.GetRemainingLength() == 0;
  join.readable = ok;
  if (ok) std::copy(guid, guid + Net::Guid::Length, join.protocolVersion.Data());
  if (ok && keys) {
    // The AES key has to be opened first, because the fast key is encrypted with it.
    join.aesKey = m_key.OaepDecrypt(wrappedAes);
    join.credential = m_key.OaepDecrypt(wrappedCredential);
    // A fast length of 0 asks for no fast key: the field comes empty.
    const bool noFastKey = m_options.settings.fastEncryptedMessageKeyLength == 0;
    // An empty key that is present passes the check below, whereas a missing one would make the
    // join a mismatch.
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
  // A queued policy overrides the standing one for this join only.
  if (!m_state->queuedPolicies.empty()) {
    policy = m_state->queuedPolicies.front();
    m_state->queuedPolicies.pop_front();
  }
  switch (policy) {
    case JoinPolicy::Accept: {
      join.answer = 13;
      // Ids are given only to accepted joins, one after another: starting from 2, the next
      // accepted client gets 3.
      join.hostId = m_state->nextHostId++;
      Net::CMessage success =
          NewMessage(Net::ClientMessageType::NotifyServerConnectSuccess, simple);
      success.Write_POD(static_cast<int32_t>(join.hostId));
      WriteBytes(success, m_options.replyData);
      // Where the connection came from, unless a test tells the client otherwise.
      success.WriteString(m_options.clientAddressText.empty() ? c.engineHost
                                                              : m_options.clientAddressText);
      success.Write_POD(c.enginePort);
      if (!simple) {
        // One instance Guid for every connection: peers check that they share the server.
        success.Write_NoTestSplitter(m_state->serverGuid.Data(), Net::Guid::Length);
        // Recovery needs both the client's wish and a credential. Without encrypted messaging no
        // credential is sent, so recovery stays off and the ids below go out as 0.
        const bool recovery = join.autoConnectionRecovery && join.credential.has_value();
        success.Write_POD(recovery ? m_options.recoveryFirstClientId : int32_t{0});
        success.Write_POD(recovery ? m_options.recoveryFirstServerId : int32_t{0});
        success.Write_POD(int32_t{0});
        if (recovery) {
          c.numbered = true;
          c.plainFramesLeft = 1;  // the 13 itself
          // The same two ids that were just written into the reply, so both ends begin counting
          // from the same numbers.
          c.nextSendId = m_options.recoveryFirstServerId;
          c.nextExpectedId = m_options.recoveryFirstClientId;
          c.credential = *join.credential;
        }
      }
      replies.push_back(BytesOf(success));
      return;
    }
    // The denial carries the same reply data as a success would.
    case JoinPolicy::Deny: {
      join.answer = 12;
      Net::CMessage denied =
          NewMessage(Net::ClientMessageType::NotifyServerDeniedConnection, simple);
      WriteBytes(denied, m_options.replyData);
      replies.push_back(BytesOf(denied));
      return;
    }
    // The join stays recorded, so WaitJoin still returns, but the client gets no answer and the
    // record keeps its default `answer`.
    case JoinPolicy::Silent:
      return;
  }
}

}  // namespace devserver
