#pragma once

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
#include "net/core/DorozU2R.h"
#include "net/core/NetSettings.h"
#include "net/core/RmiContext.h"
#include "net/core/ZedidE2R.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/Guid.h"
#include "net/runtime/HostId.h"
#include "net/runtime/NetConfig.h"

// The server end of the engine's connection, on 127.0.0.1, for tests and the development run:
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
};

struct LoopbackServerOptions {
  uint16_t port = 0;                   // 0: a free port of the system's choosing
  Net::CNetSettings settings;          // sent in the startup environment, every field
  bool wantsClientLog = false;         // its first field
  Net::Guid protocolVersion;           // the game's; a reply with another gets 11
  int32_t internalVersion = Net::CNetConfig::InternalNetVersion;
  JoinPolicy policy = JoinPolicy::Accept;
  Net::HostID firstHostId = 5;         // at least 2; each accepted join takes the next
  Bytes replyData;                     // sent with 13 and 12
  int rsaBits = 1024;
  bool sendStartupEnvironment = true;  // false: the test sends its own by raw sends
  bool simplePacketMode = false;
  int64_t clockOffsetMs = 0;           // the server's clock: engine time + offset
  bool ackShutdown = true;             // false: a graceful shutdown goes unanswered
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

  LoopbackServerOptions m_options;
  ServerRsaKey m_key;
  Bytes m_publicKeyBlob;
  std::unique_ptr<State> m_state;
  std::unique_ptr<LoopbackTcpPeer> m_transport;  // last: its thread stops first
};

}  // namespace devserver
