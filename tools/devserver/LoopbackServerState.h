#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devserver/LoopbackServer.h"
#include "devserver/Monitor.h"

// The test server's state and its stub of the engine's client-to-server calls, shared by its
// two source files (the connection side and the peer side).
namespace devserver {

// The engine's own calls the server answers: the reliable ping and the graceful shutdown.
class LoopbackServer::PingStub final : public Net::DorozU2R::Stub {
 public:
  explicit PingStub(LoopbackServer& owner) : m_owner(owner) {}
  bool ReliablePing(Net::HostID remote, Net::RmiContext&, const double&, const int& localTime,
                    const int&, const int&) override;
  bool ShutdownTcp(Net::HostID remote, Net::RmiContext&, const Net::ByteArray&) override;
  bool C2S_RequestCreateUdpSocket(Net::HostID remote, Net::RmiContext&) override;
  bool C2S_CreateUdpSocketAck(Net::HostID remote, Net::RmiContext&, const bool& ok) override;
  bool NotifyUdpToTcpFallbackByClient(Net::HostID remote, Net::RmiContext&) override;
  bool NotifyLogHolepunchFreqFail(Net::HostID remote, Net::RmiContext&, const int&,
                                  const std::string& text) override;
  // Peer groups and direct paths (LoopbackServerPeers.cpp).
  bool P2PGroup_MemberJoin_Ack(Net::HostID remote, Net::RmiContext&, const Net::HostID& group,
                               const Net::HostID& member, const int& eventId) override;
  bool NotifyJitDirectP2PTriggered(Net::HostID remote, Net::RmiContext&,
                                   const Net::HostID& peer) override;
  bool NotifyP2PHolepunchSuccess(Net::HostID remote, Net::RmiContext&, const Net::HostID& a,
                                 const Net::HostID& b, const Net::AddrPort& abSend,
                                 const Net::AddrPort& abRecv, const Net::AddrPort& baSend,
                                 const Net::AddrPort& baRecv, const int& reliablePingMs,
                                 const int& unreliablePingMs) override;
  bool P2P_NotifyDirectP2PDisconnected(Net::HostID remote, Net::RmiContext&,
                                       const Net::HostID& peer,
                                       const Net::ErrorType& reason) override;
  bool ReportP2PPeerPing(Net::HostID remote, Net::RmiContext&, const Net::HostID& peer,
                         const int& pingMs) override;
  bool ReportC2CUdpMessageCount(Net::HostID remote, Net::RmiContext&, const Net::HostID& peer,
                                const int& sent, const int& received) override;
  bool ReportC2SUdpMessageTrialCount(Net::HostID remote, Net::RmiContext&,
                                     const int& count) override;

 private:
  LoopbackServer& m_owner;
};

struct LoopbackServer::State {
  struct Connection {
    std::string engineHost;  // the client's address as this server sees it
    uint16_t enginePort = 0;
    int32_t echo = 0;
    JoinRecord join;
    int pongs = 0;
    int shutdowns = 0;
    Net::Guid magic;  // of its hole punch, made with its socket offer
    ServerUdpRecord udp;
    // Connection recovery: the session's numbering while its client asked for it.
    bool numbered = false;
    int plainFramesLeft = 0;  // answers that go before the numbering (13, 15)
    int32_t nextSendId = 0;
    int32_t nextExpectedId = 0;
    std::deque<std::pair<int32_t, Bytes>> unacked;  // sent, not yet acknowledged
    std::deque<int32_t> resendIds;                  // the numbers of payloads queued again
    Bytes credential;  // the handshake's, advanced once for every request
    bool moved = false;  // the session went to a newer connection
  };

  State(LoopbackServer& owner, bool simplePacketMode)
      : writer(
            [this](const Bytes& message) {
              if (target != nullptr) target->push_back(message);
            },
            simplePacketMode),
        stub(owner) {
    writer.Attach(proxy);
  }
  ~State() { RmiMessageWriter::Detach(proxy); }

  Monitor monitor;
  std::map<int, Connection> connections;
  Net::Guid serverGuid = Net::Guid::RandomGuid();
  // Peer groups: members by connection, the pairs' keys and what the server relayed.
  struct Pair {
    Bytes aesKey;
    Bytes fastKey;
    int32_t firstFrameNumber = 0;
    Net::Guid magic;
  };
  std::map<Net::HostID, std::vector<int>> groups;
  std::map<std::pair<Net::HostID, Net::HostID>, Pair> pairs;  // lower HostID first
  // A client's reported peer socket toward one peer: (its HostID, the peer's) → addresses.
  std::map<std::pair<Net::HostID, Net::HostID>, std::pair<Net::AddrPort, Net::AddrPort>> punched;
  // Pairs sent hole-punch requests whose direct path the server has not yet announced.
  std::set<std::pair<Net::HostID, Net::HostID>> punchRoundOpen;  // lower HostID first
  std::set<int> withheld;      // PeerStep values
  std::set<int> misinformed;   // connections given wrong addresses for their peers
  PeerRecord peers;
  // Deliveries to other connections, sent by whichever thread takes them.
  std::vector<std::pair<int, Bytes>> outbox;
  std::mt19937 random{std::random_device{}()};
  Net::HostID nextHostId = 0;
  JoinPolicy policy = JoinPolicy::Accept;
  std::deque<JoinPolicy> queuedPolicies;  // taken before `policy`, one per join
  int64_t clockOffsetMs = 0;
  // Where the proxy's calls go while a caller holds the monitor.
  std::vector<Bytes>* target = nullptr;
  int current = 0;  // the connection the stub's calls concern
  bool udpDropping = false;
  RecoveryPolicy recoveryPolicy = RecoveryPolicy::Check;
  RecoveryRecord recovery;
  std::map<std::string, int> udpSources;  // where a connection's punches came from
  RmiMessageWriter writer;
  Net::ZedidE2R::Proxy proxy;
  PingStub stub;
};

}  // namespace devserver
