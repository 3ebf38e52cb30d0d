#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devserver/LoopbackTcpPeer.h"
#include "devserver/RmiMessageWriter.h"
#include "devserver/ServerKeys.h"
#include "devserver/UdpTestPeer.h"
#include "net/core/DorozU2R.h"
#include "net/core/NetSettings.h"
#include "net/RmiContext.h"
#include "net/core/ZedidE2R.h"
#include "net/runtime/AddrPort.h"
#include "net/Guid.h"
#include "net/HostId.h"
#include "net/runtime/NetConfig.h"

// The server end of the engine's connection, on 127.0.0.1 (or the host it is given), for tests and the development run:
// it opens the handshake of every accepted connection (the startup environment with its
// settings, its RSA public key and an echo value), reads the client's session-key reply field
// by field, unwraps the keys and the credential with OpenSSL, checks the reply and answers by
// its join policy; it answers the client's pings and its graceful shutdown, calls the client
// through the engine's server-to-client proxy, and hands every other message to a hook (where
// the game's mock servers plug in). It runs on the thread of the LoopbackTcpPeer it is built on,
// whose raw sends, closes, resets and records stay available through Transport().
namespace devserver {

enum class JoinPolicy {
  Accept,  // connect success (13): a HostID, the reply data, the address the server saw
  Deny,    // connection denied (12) with the reply data
  Silent,  // no answer
};

// How a message reached the server: from which host, through which layers.
struct MessageArrival {
  Net::HostID sender = Net::HostID_None;                 // the host id its connection's join got
  Net::EncryptMode encryption = Net::EncryptMode::None;  // Secure (43, 45), Fast (44, 46)
  bool compressed = false;                               // 47
  bool udp = false;  // by the server's UDP socket (replies go back by UDP)
};

// A client's report of a server hole punch that reached the server (type 20).
struct HolepunchReport {
  Net::Guid magic;
  Net::AddrPort clientLocal = Net::AddrPort::Unassigned;    // its UDP socket's own address
  Net::AddrPort clientAtServer = Net::AddrPort::Unassigned; // as the server saw it
};

// The server's view of the connection-recovery requests (14) it got.
struct RecoveryRecord {
  int requests = 0;
  int accepted = 0;          // answered 15, the session moved
  int refused = 0;           // answered 16
  int credentialMismatches = 0;
  int duplicatesDropped = 0; // numbered frames the server had already
  std::vector<Bytes> credentials;  // each request's, unwrapped
};

// How the server answers recovery requests.
enum class RecoveryPolicy {
  Check,     // 15 when the HostID and the advanced credential match, else 16
  Refuse,    // 16
  Tampered,  // compares with a credential off by one byte: 16
  Ignore,    // no answer (the test then cuts the new connection)
};

// The server's UDP side of one connection.
struct ServerUdpRecord {
  int socketRequests = 0;   // C2S_RequestCreateUdpSocket (64014)
  int socketAcks = 0;       // C2S_CreateUdpSocketAck (64015)
  bool socketAckOk = false; // the last one's value
  int punches = 0;          // ServerHolepunch datagrams (18) with this connection's magic
  int fallbacks = 0;        // NotifyUdpToTcpFallbackByClient (64003)
  std::vector<std::string> lossReports;  // NotifyLogHolepunchFreqFail (64008) texts
  std::vector<int> udpSendCounts;        // ReportC2SUdpMessageTrialCount (64017) values
  std::vector<HolepunchReport> reports;
  std::string clientHost;   // where its punches came from; empty before the first
  uint16_t clientPort = 0;
  int udpMessages = 0;      // messages other than punches that came by UDP
};

// What the server did for the peers of its groups.
struct PeerRecord {
  int joinAcks = 0;          // P2PGroup_MemberJoin_Ack (64004)
  int jitTriggers = 0;       // NotifyJitDirectP2PTriggered (64010)
  int serverPunches = 0;     // PeerUdp_ServerHolepunch datagrams (22) answered or not
  int punchReports = 0;      // PeerUdp_ServerHolepunchResult (24)
  std::vector<Net::AddrPort> reportedAtServer;  // the address at the server each 24 gave
  int holepunchRequests = 0; // RequestP2PHolepunch (63002) sent
  int successes = 0;         // NotifyP2PHolepunchSuccess (64005)
  int establishes = 0;       // NotifyDirectP2PEstablish (63007) sent
  int doubledSuccesses = 0;  // 64005 for a pair already told of its direct path
  int disconnects = 0;       // P2P_NotifyDirectP2PDisconnected (64002)
  int reliableRelays = 0;    // 26 received
  int unreliableRelays = 0;  // 27 received
  int compressedRelays = 0;  // 28 received
  int lingerFrames = 0;      // 29 received
  int delivered30 = 0;
  int delivered31 = 0;
  int delivered32 = 0;
  int peerPingReports = 0;   // ReportP2PPeerPing (64013)
  int udpCountReports = 0;   // ReportC2CUdpMessageCount (64016)
  std::vector<Bytes> relays; // every 26/27/28/29 as it came (after unwrapping)
};

// The steps of the peer exchange the server can be told to withhold, by message number.
enum class PeerStep {
  NewDirectConnection = 63015,
  ServerHolepunchAck = 23,
  RequestHolepunch = 63002,
  Establish = 63007,
  DirectDisconnected = 63003,
  Relay = 26,  // every relay delivery (30, 31, 32)
};

struct LoopbackServerOptions {
  // The IPv4 literal of its TCP and UDP sockets (an address of a test network namespace, say).
  std::string host = "127.0.0.1";
  uint16_t port = 0;                   // 0: a free port of the system's choosing
  Net::CNetSettings settings;          // sent in the startup environment, every field
  bool wantsClientLog = false;         // its first field
  Net::Guid protocolVersion;           // the game's; a reply with another gets 11
  int32_t internalVersion = Net::CNetConfig::InternalNetVersion;
  JoinPolicy policy = JoinPolicy::Accept;
  Net::HostID firstHostId = 5;         // at least 2; each accepted join takes the next
  Bytes replyData;                     // sent with 13 and 12
  std::string clientAddressText;  // the client's address as 13 tells it; empty: the real one
  int rsaBits = 1024;
  bool sendStartupEnvironment = true;  // false: the test sends its own by raw sends
  bool simplePacketMode = false;
  int64_t clockOffsetMs = 0;           // the server's clock: engine time + offset
  bool ackShutdown = true;             // false: a graceful shutdown goes unanswered
  // Server UDP: a socket on the server's host answers the client's socket request (63018) and
  // starts the hole punch (17); punches are answered (19), reports matched (21). Off: the
  // request is refused.
  bool serverUdp = false;
  bool matchOnReport = true;  // false: a report (20) gets no 21
  // Connection recovery, for a client whose reply (6) asked for it: the first numbers of the
  // client's frames and of the server's, sent with 13.
  int32_t recoveryFirstClientId = 1;
  int32_t recoveryFirstServerId = 1;
  // Engine messages the server does not answer itself (after unwrapping 43-47), on the server's
  // thread; messages put into replies go back on that connection.
  std::function<void(int connection, const Bytes& message, std::vector<Bytes>& replies)>
      onOtherMessage;
  // The same with the layers the message came through; when set, called instead.
  std::function<void(int connection, const Bytes& message, const MessageArrival& arrival,
                     std::vector<Bytes>& replies)>
      onOtherArrival;
};

// What one connection's session-key reply held, as the server read it.
struct JoinRecord {
  bool received = false;
  bool readable = false;  // every field of the table was there, nothing after them
  int32_t replyConstant = 0;
  bool autoConnectionRecovery = false;
  std::optional<Bytes> aesKey;      // unwrapped with the private key
  std::optional<Bytes> fastKey;     // decrypted with the AES key
  std::optional<Bytes> credential;  // unwrapped with the private key
  int32_t echo = 0;
  Bytes userData;
  Net::Guid protocolVersion;
  int32_t internalVersion = 0;
  // The answer given: 13, 12, 11 or 0 for none.
  int answer = 0;
  Net::HostID hostId = Net::HostID_None;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(LoopbackServerOptions options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t GetPort() const { return m_transport->GetPort(); }
  Net::AddrPort GetAddress() const { return m_transport->GetAddress(); }
  LoopbackTcpPeer& Transport() { return *m_transport; }
  const Bytes& PublicKeyBlob() const { return m_publicKeyBlob; }

  // The echo value sent to the connection (0 before its startup environment).
  int32_t EchoOf(int connection);
  JoinRecord GetJoin(int connection);
  // Bounded waits; false when it did not come.
  bool WaitJoin(int connection);
  bool WaitMessages(int connection, size_t count);
  // Every engine message received on the connection, in order (frames as they came).
  std::vector<Bytes> Messages(int connection) { return m_transport->Payloads(connection); }
  // Counts of the answers given: ReliablePong (63008), UnreliablePong (35), ShutdownTcpAck.
  int PongCount(int connection);
  // ShutdownTcp requests received on the connection.
  int ShutdownCount(int connection);

  void SetPolicy(JoinPolicy policy);
  // The answers of the next joins, one each in order; after them the policy holds again.
  void QueuePolicies(const std::vector<JoinPolicy>& next);
  void SetClockOffsetMs(int64_t offsetMs);

  // The startup environment as this server would send it to the connection.
  Bytes StartupEnvironment(int connection);
  void SendStartupEnvironment(int connection);
  // Sends the message wrapped as the engine's layers would: encrypted with the session keys the
  // connection's join brought (43/45 AES by OpenSSL, 44/46 the fast cipher; reliable ones with
  // the counter first), or compressed (47) by zlib. False without the keys.
  bool SendEncrypted(int connection, const Bytes& message, Net::EncryptMode mode, bool reliable);
  void SendCompressed(int connection, const Bytes& message);
  // Sends the server's no-receive notice (type 4).
  void SendConnectServerTimedout(int connection);
  // Calls the client through the generated proxy: call(proxy, context) sends on connection.
  void CallClient(int connection,
                  const std::function<void(Net::ZedidE2R::Proxy&, Net::RmiContext&)>& call);

  // --- Connection recovery ----------------------------------------------------------------
  // Cuts the client's link: a reset or a close, after half a numbered frame when midFrame.
  void CutLink(int connection, bool reset, bool midFrame);
  void SetRecoveryPolicy(RecoveryPolicy policy);
  // The connection that carries the session of that HostID now (0: none).
  int SessionConnection(Net::HostID host);
  RecoveryRecord Recovery();
  // Numbered frames the session still keeps for a resend.
  size_t UnackedCount(int connection);

  // --- Server UDP ---------------------------------------------------------------------------
  uint16_t GetUdpPort() const { return m_udpPort; }
  // The server's UDP socket itself: its raw sends and the datagrams it received.
  UdpTestPeer* Udp() { return m_udp.get(); }
  ServerUdpRecord UdpRecord(int connection);
  bool WaitUdp(int connection, const std::function<bool(const ServerUdpRecord&)>& done);
  Net::Guid HolepunchMagic(int connection);
  // Offers a socket on the server's own initiative (63017) and starts the punch (17).
  void OfferUdpSocket(int connection);
  // Sends 17 again: a new series with the connection's magic.
  void RequestServerHolepunch(int connection);
  // Orders the fall-back to TCP (63011).
  void OrderUdpFallback(int connection);
  // Dropping: every datagram that arrives is ignored and none is sent (the road is dead).
  void SetUdpDropping(bool dropping);
  // Sends a message by UDP to where the connection's punches came from; false before that.
  bool SendUdp(int connection, const Bytes& message);

  // --- Peer groups (LoopbackServerPeers.cpp) ----------------------------------------------
  // Puts the joined clients of the connections in one group: each gets a member join (63001)
  // for every member, itself included; each pair shares its keys, first frame number and magic.
  void MakeGroup(Net::HostID group, const std::vector<int>& connections,
                 bool allowDirectP2P = true, bool keepDirectPath = false);
  // The connection's client leaves the group: a member leave (63006) to every member.
  void LeaveGroup(Net::HostID group, int connection);
  void Withhold(PeerStep step, bool withhold);
  // The connection gets wrong addresses for its peers in RequestP2PHolepunch.
  void Misinform(int connection, bool wrong);
  PeerRecord Peers();
  bool WaitPeers(const std::function<bool(const PeerRecord&)>& done);
  // Tells the connection's client that the direct path to peer is gone (63003).
  void NotifyDirectDisconnected(int connection, Net::HostID peer, Net::ErrorType reason);
  // Tells the connection's client that the pair a, b is direct (63007) with these addresses,
  // whether or not a punch asked for it.
  void NotifyDirectEstablished(int connection, Net::HostID a, Net::HostID b,
                               const std::array<Net::AddrPort, 4>& addresses);
  Net::HostID HostOf(int connection);

 private:
  struct State;
  class PingStub;

  void OnAccepted(int connection, uint16_t enginePort, std::vector<Bytes>& replies);
  void OnFrame(int connection, const Bytes& payload, std::vector<Bytes>& replies);
  void OnMessage(int connection, const Bytes& message, MessageArrival arrival,
                 std::vector<Bytes>& replies);
  void OnSessionKeyReply(int connection, Net::CMessage& message, std::vector<Bytes>& replies);
  // The inner message of a type 43-46 message read from after its type byte.
  std::optional<Bytes> Decrypt(int connection, uint8_t type, Net::CMessage& message);
  Bytes StartupEnvironment_NOLOCK(int connection);
  // The socket answer (63018 or 63017) and the 17 after it, into replies.
  void OfferUdpSocket_NOLOCK(int connection, bool onRequest, std::vector<Bytes>& replies);
  void OnUdpMessage(const std::string& host, uint16_t port, const Bytes& message);
  void OnHolepunchReport(int connection, Net::CMessage& message, std::vector<Bytes>& replies);
  void OnRecoveryRequest(int connection, Net::CMessage& message, std::vector<Bytes>& replies);
  Bytes FrameFor(int connection, const Bytes& payload);
  // The peer side under the monitor: 24 and the relays 26-29; false for any other type.
  bool OnPeerMessage(int connection, uint8_t type, Net::CMessage& message,
                     std::vector<Bytes>& replies);
  // A peer socket's server punch (22), answered to its source (23).
  void OnPeerServerHolepunch(const std::string& host, uint16_t port, const Bytes& message,
                             std::vector<Bytes>& replies);
  void Deliver_NOLOCK(Net::HostID host, const Bytes& message);
  int ConnectionOf_NOLOCK(Net::HostID host);
  // Sends what the outbox holds (from a thread outside the transport).
  void FlushOutbox();
  // A call through the proxy as bytes, under the monitor.
  Bytes Call_NOLOCK(const std::function<void(Net::ZedidE2R::Proxy&, Net::RmiContext&)>& call);
  bool AcceptNumbered(int connection, int32_t id);

  LoopbackServerOptions m_options;
  ServerRsaKey m_key;
  Bytes m_publicKeyBlob;
  std::unique_ptr<State> m_state;
  uint16_t m_udpPort = 0;
  std::unique_ptr<UdpTestPeer> m_udp;            // its thread stops first; it goes last
  std::unique_ptr<LoopbackTcpPeer> m_transport;  // its thread stops before the state goes
};

}  // namespace devserver
