/*
 * Drives a remote peer and its hole-punch trial by hand, with times passed in by the tests instead
 * of waiting. The fixture builds the peer on a RecordingPeerOwner, which supplies fixed settings
 * and notes the notifications, log texts and server messages it gets. A test puts the peer into a
 * state with GoDirect, GiveSocket or a new trial, calls one step such as Heartbeat or
 * FallbackP2PToRelay, and compares the owner's lists, the peer's fields and the bytes queued per
 * address. GiveSocket has to come before anything that reads a queue.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

#include "net/runtime/Clock.h"
#include "net/runtime/CriticalSection.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/remote/PeerHolepunchWire.h"
#include "net/transport/remote/RemotePeer.h"
#include "support/TestSocketOwner.h"

// The peer object and its hole-punch trial against a recording owner: the relay conditions and
// the fall-back, the re-punch reserve, the peer description, the answers to a punch and the
// shotgun window. Sockets are real UDP sockets whose send queues the tests read.
namespace Net {
namespace {

class RecordingPeerOwner : public IRemotePeerOwner {
 public:
  HostID GetVolatileLocalHostID() override { return 5; }
  // Returning the bound itself takes chance out of whatever the peer randomizes, so runs are
  // repeatable.
  int32_t RandomNext(int32_t max) override { return max; }
  int32_t GetDirectP2PStartCondition() override { return 0; }
  FallbackMethod GetFallbackMethod() override { return FallbackMethod::None; }
  int32_t GetMessageMaxLength() override { return 65536; }
  int64_t GetReliableUdpHeartbeatIntervalMs() override { return 1; }
  int64_t GetStreamToSenderWindowIntervalMs() override { return 1; }
  int64_t GetP2PHolepunchIntervalMs() override { return 10; }
  // Far longer than the virtual time the tests step through, so a trial does not run out in the
  // middle of one.
  int64_t GetP2PHolepunchTrialLengthMs() override { return 1000000; }
  Guid GetServerInstanceGuid() override { return serverGuid; }
  AddrPort GetServerUdpAddr() override { return serverUdp; }
  bool ServerHasUdpSocket() override { return true; }
  AddrPort GetServerTcpLocalAddr() override { return AddrPort::Unassigned; }
  AddrPort GetToServerUdpAddrAtServer() override { return AddrPort::Unassigned; }
  std::string GetPublicAddressText() override { return {}; }
  bool MayAddDirectPeer() override { return true; }
  // No socket is ever made on the peer's request; a test that needs one calls GiveSocket.
  RefCount<CSuperSocket> NewPeerUdpSocket(const AddrPort&, const RefCount<CHostBase>&,
                                          std::string&) override {
    return nullptr;
  }
  void MapUdpSocketToPeer(const RefCount<CSuperSocket>&, const RefCount<CHostBase>&) override {}
  void SendToServerTcp(const CSendFragRefs& message, const SendOpt&) override {
    // Keeps just the first byte, which is the message type, and 0 for an empty message.
    tcp.push_back(message.GetTotalLength() > 0 ? message[0].data[0] : 0);
  }
  void NotifyJitDirectP2PTriggered(HostID) override { calls.push_back("jit"); }
  void NotifyDirectP2PDisconnected(HostID, ErrorType reason) override {
    calls.push_back("disconnected " + std::to_string(static_cast<int>(reason)));
  }
  void NotifyP2PHolepunchSuccess(HostID, const AddrPort&, const AddrPort&, const AddrPort&,
                                 const AddrPort&, int32_t reliable, int32_t) override {
    calls.push_back("success " + std::to_string(reliable));
  }
  void HolsterP2PHolepunchTrial(HostID) override { calls.push_back("holster"); }
  void EnqueFallbackP2PToRelayEvent(HostID, ErrorType reason) override {
    calls.push_back("relayed " + std::to_string(static_cast<int>(reason)));
  }
  void EnqueError(ErrorInfoPtr) override {}
  void EnqueWarning(ErrorInfoPtr warning) override {
    calls.push_back("warning " + std::to_string(static_cast<int>(warning->errorType)));
  }
  bool IsClientLogEnabled() override { return logging; }
  void LogP2P(const std::string&) override {}
  void LogHolepunchFreqFail(int32_t, const std::string& text) override { texts.push_back(text); }
  PeerFallbackDiagnostics GetFallbackDiagnostics() override { return {}; }

  Guid serverGuid = Guid::RandomGuid();
  AddrPort serverUdp = Address(7000);
  bool logging = false;
  // Notifications in the order they came, with the reason or error type as a number, so one
  // comparison checks kind, order and count.
  std::vector<std::string> calls;
  std::vector<std::string> texts;
  std::vector<uint8_t> tcp;  // the type byte of each message to the server

  static AddrPort Address(uint16_t port, uint8_t last = 1) {
    AddrPort address;
    address.SetIPv4MappedIPv6Address(htonl(0x7F000000u | last));
    address.port = port;
    return address;
  }
};

class RemotePeerTest : public ::testing::Test {
 protected:
  // The owner is declared before the peer and therefore exists when the peer is built on it. Host
  // 6 is the id that the punches, acks and log texts below refer to.
  RemotePeerTest() : peer(std::make_shared<CRemotePeer_C>(nullptr, owner)) { peer->hostId = 6; }
  // Gives the peer a UDP socket on loopback. The test keeps its I/O lock, so that what the peer
  // sends stays queued where the test reads it, even toward a due queue.
  void GiveSocket() {
    peer->udpSocket = CSuperSocket::New(&sockets, SocketType::Udp).socket;
    ASSERT_TRUE(peer->udpSocket);
    // Port 0 lets the system choose a free port, so tests do not collide.
    ASSERT_EQ(peer->udpSocket->Bind(RecordingPeerOwner::Address(0)), 0);
    m_keptQueued = std::make_unique<CriticalSectionLock>(peer->udpSocket->GetIoLock(), true);
  }
  // Bytes queued toward the address (messages to one address may share a packet).
  int64_t Queued(const AddrPort& to) { return peer->udpSocket->GetUdpSendQueueLength(to); }
  // Leaves the relayed state and uses one address for both sending and receiving, the state from
  // which a fall-back can be observed.
  void GoDirect() {
    peer->SetRelayedP2P(false);
    peer->sendToAddr = peer->receiveFromAddr = RecordingPeerOwner::Address(9000);
  }

  test_support::TestSocketOwner sockets;
  RecordingPeerOwner owner;
  RefCount<CRemotePeer_C> peer;

 private:
  // Members are destroyed in reverse order of declaration. Being declared last, the lock is
  // released while the peer still holds the socket it belongs to; moving it above the peer would
  // break that.
  std::unique_ptr<CriticalSectionLock> m_keptQueued;  // let go before the socket
};

TEST_F(RemotePeerTest, ANewPeerIsRelayedWithItsFirstPingsWithinOneInterval) {
  const int64_t now = GetPreciseCurrentTimeMs();
  const RefCount<CRemotePeer_C> fresh = std::make_shared<CRemotePeer_C>(nullptr, owner);
  EXPECT_TRUE(fresh->relayed);
  for (const int64_t at : {fresh->nextReliablePingTimeMs, fresh->nextUnreliablePingTimeMs}) {
    // The clock was read before the peer was built, so the measured distance can only come out too
    // long, never too short. The 50 ms in the upper bound allow for that.
    EXPECT_GE(at - now, CNetConfig::ReliablePingIntervalMs / 2);
    EXPECT_LE(at - now, CNetConfig::ReliablePingIntervalMs + 50);
  }
  // Silence does not count against a peer that is relayed already, even after 100 seconds.
  EXPECT_FALSE(fresh->IsRelayConditionByUdpFailure(now + 100000));
}

TEST_F(RemotePeerTest, SilenceOver17200MsFallsBackOnceWithReason26AndOneRepunch) {
  GoDirect();
  const int64_t silence = 4 * CNetConfig::UnreliablePingIntervalMs;
  const int64_t t = peer->lastUdpReceiveTimeMs;
  EXPECT_FALSE(peer->IsRelayConditionByUdpFailure(t + silence));
  // The limit itself is still tolerated; one millisecond more is a failure.
  EXPECT_TRUE(peer->IsRelayConditionByUdpFailure(t + silence + 1));
  peer->Heartbeat(t + silence + 1);
  EXPECT_TRUE(peer->relayed);
  // The owner first hears of the lost direct path and then of the relay, both with the same
  // reason.
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"disconnected 26", "relayed 26"}));
  EXPECT_EQ(peer->repunchCount, 1);
  EXPECT_GT(peer->repunchTimeMs, 0);
  // Relayed: no second fall-back, no second event.
  peer->Heartbeat(t + 2 * silence);
  // A direct call on a relayed peer must do nothing, whatever the reason given.
  peer->FallbackP2PToRelay({ErrorType::P2PUdpBlocked, true, false});
  EXPECT_EQ(owner.calls.size(), 2u);
  // The second fall-back of a direct path reserves no re-punch.
  GoDirect();
  // Cleared so that a new reservation would show. The count is already 1 from the first fall-back,
  // and that uses up the reserve.
  peer->repunchTimeMs = 0;
  peer->FallbackP2PToRelay({ErrorType::P2PReliableUdpFailed, true, false});
  EXPECT_EQ(peer->repunchTimeMs, 0);
}

TEST_F(RemotePeerTest, Reason29FallsBackSilentlyYetReleasesTheTrialAndReservesARepunch) {
  owner.logging = true;
  GoDirect();
  peer->CreateP2PConnectionTrialContext();
  // This reason still reports the disconnect, but neither the relayed event nor a log text
  // follows, although logging is on.
  peer->FallbackP2PToRelay({ErrorType::NoCommonP2PGroup, true, false});
  EXPECT_TRUE(peer->relayed);
  EXPECT_FALSE(peer->trial);
  EXPECT_EQ(peer->repunchCount, 1);
  EXPECT_TRUE(owner.texts.empty());
  EXPECT_EQ(owner.calls, std::vector<std::string>{"disconnected 29"});
  // Any other reason with logging on builds the text.
  GoDirect();
  peer->FallbackP2PToRelay({ErrorType::P2PUdpBlocked, true, false});
  ASSERT_EQ(owner.texts.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(owner.texts[0].rfind("(first chance) to-peer client 6 UDP punch lost##Reason:26##", 0),
            0u);
  EXPECT_NE(owner.texts[0].find("last ok recv interval=-0.001##"), std::string::npos);
}

TEST_F(RemotePeerTest, RelayMuchFasterOnlyWithBothPingsAndADirectPingAbove20) {
  const struct {
    int32_t recent, peerServer, server;
    double ratio;
    bool faster;
  } cases[] = {
      {20, 10, 10, 0.1, false},  // 20 ms or less: never
      {21, 10, 10, 1.0, true},   // 21 > (10 + 10) × 1
      {21, 10, 10, 2.0, false},
      {100, 0, 10, 1.0, false},  // the peer's server ping unknown
      {100, 10, 0, 1.0, false},
      {100, 10, 10, 0.0, false},
  };
  // The relay wins when the direct ping exceeds the sum of both server pings times the ratio: 21 >
  // 20 × 1 holds, 21 > 20 × 2 does not. A ratio of 0 switches the comparison off, since otherwise
  // 100 > 0 would make the last case true.
  for (const auto& c : cases) {
    peer->recentPingMs = c.recent;
    peer->peerServerPingMs = c.peerServer;
    EXPECT_EQ(peer->IsRelayMuchFasterThanDirectP2P(c.server, c.ratio), c.faster) << c.recent;
  }
}

TEST_F(RemotePeerTest, TheRelayedEstimateIsTheSumOfBothServerPingsSmoothedAfterTheFirst) {
  peer->peerServerPingMs = 30;
  const int64_t now = GetPreciseCurrentTimeMs();
  peer->EstimateRelayedPing(40, now);
  // 30 ms from the peer to the server plus 40 ms from here.
  EXPECT_EQ(peer->lastUnreliablePingMs, 70);
  EXPECT_EQ(peer->recentPingMs, 70);  // the first estimate replaces
  peer->EstimateRelayedPing(140, now + 10);
  EXPECT_EQ(peer->lastUnreliablePingMs, 170);
  // Later estimates move the recent value by 80 % of the difference: 70 + 100 × 80 / 100 = 150.
  EXPECT_EQ(peer->recentPingMs, 70 + (170 - 70) * 80 / 100);
  EXPECT_EQ(peer->lastUdpReceiveIntervalMs, 10);
  peer->peerServerPingMs = -5;
  // The sum is -5 + 0 = -5, which is raised to 1.
  peer->EstimateRelayedPing(0, now + 20);
  EXPECT_EQ(peer->lastUnreliablePingMs, 1);  // never below 1
  // Becoming relayed again makes the next estimate replace the recent value.
  peer->SetRelayedP2P(false);
  peer->SetRelayedP2P(true);
  peer->peerServerPingMs = 30;
  peer->EstimateRelayedPing(40, now + 30);
  EXPECT_EQ(peer->recentPingMs, 70);
}

TEST_F(RemotePeerTest, BehindNatWhenTheAddressBytesDiffer) {
  CNetPeerInfo info;
  peer->internalAddr = RecordingPeerOwner::Address(1000, 1);
  peer->externalAddr = RecordingPeerOwner::Address(2000, 1);
  peer->ToNetPeerInfo(info);
  EXPECT_FALSE(info.isBehindNat);  // ports differ, bytes equal
  peer->externalAddr = RecordingPeerOwner::Address(1000, 2);
  peer->ToNetPeerInfo(info);
  EXPECT_TRUE(info.isBehindNat);
}

TEST_F(RemotePeerTest, AdjustUdpPortNumber) {
  // Ports from 1023 to 65534 pass unchanged and anything outside becomes 1023. The input is wider
  // than a port on purpose: cut to 16 bits, 70000 would turn into 4464 and look valid.
  const std::pair<uint32_t, uint16_t> cases[] = {
      {0, 1023}, {1022, 1023}, {1023, 1023}, {40000, 40000}, {65534, 65534}, {65535, 1023},
      {70000, 1023}};
  for (const auto& [port, adjusted] : cases) {
    EXPECT_EQ(CP2PConnectionTrialContext::AdjustUdpPortNumber(port), adjusted) << port;
  }
}

TEST_F(RemotePeerTest, AReceivedPunchIsAnsweredUpToThreeTimes) {
  GiveSocket();
  peer->CreateP2PConnectionTrialContext();
  peer->holepunchMagicNumber = Guid::RandomGuid();
  peer->internalAddr = RecordingPeerOwner::Address(3001);
  peer->externalAddr = RecordingPeerOwner::Address(3002);
  PeerHolepunchMessage punch;
  // Sender, magic and server Guid all fit the peer and the owner, so each refusal further down
  // comes from the one thing changed there.
  punch.sender = 6;
  punch.magic = peer->holepunchMagicNumber;
  punch.serverGuid = owner.serverGuid;
  const AddrPort source = RecordingPeerOwner::Address(3003);
  // The socket's address at the server is not the peer's external one: two answers.
  CP2PConnectionTrialContext::ProcessPeerHolepunch(owner, peer.get(), punch, source);
  EXPECT_EQ(Queued(peer->internalAddr), 0);
  EXPECT_GT(Queued(peer->externalAddr), 0);
  const int64_t once = Queued(source);
  EXPECT_GT(once, 0);
  // Behind the same public address: the internal address too.
  peer->udpSocket->SetAddrAtServer(RecordingPeerOwner::Address(1));
  CP2PConnectionTrialContext::ProcessPeerHolepunch(owner, peer.get(), punch, source);
  EXPECT_GT(Queued(peer->internalAddr), 0);
  // Taken after the last punch that may be answered; the three calls below must leave the queue at
  // this length.
  const int64_t twice = Queued(source);
  // Another server's Guid, another magic, no trial: no answer.
  PeerHolepunchMessage foreign = punch;
  foreign.serverGuid = Guid::RandomGuid();
  CP2PConnectionTrialContext::ProcessPeerHolepunch(owner, peer.get(), foreign, source);
  // Starts again from the good punch, so that only the magic is wrong this time.
  foreign = punch;
  foreign.magic = Guid::RandomGuid();
  CP2PConnectionTrialContext::ProcessPeerHolepunch(owner, peer.get(), foreign, source);
  // Released last, because the two refusals above are meant to happen with a trial in place.
  peer->ReleaseTrial();
  CP2PConnectionTrialContext::ProcessPeerHolepunch(owner, peer.get(), punch, source);
  EXPECT_EQ(Queued(source), twice);
}

TEST_F(RemotePeerTest, OnlyTheFirstServerAckFromTheServerAddressReports24) {
  GiveSocket();
  peer->CreateP2PConnectionTrialContext();
  peer->trial->Heartbeat(GetPreciseCurrentTimeMs());  // the first 22
  ASSERT_GT(Queued(owner.serverUdp), 0);
  PeerServerHolepunchAckMessage ack;
  ack.peer = 6;
  ack.addrAtServer = RecordingPeerOwner::Address(4000);
  // The magic has not been filled in yet, while the source address is right. The next ack has the
  // right magic and the wrong port, so each condition is tested alone.
  peer->trial->ProcessServerHolepunchAck(ack, owner.serverUdp);  // the wrong magic
  ack.magic = peer->trial->GetServerPhaseMagic();
  peer->trial->ProcessServerHolepunchAck(ack, RecordingPeerOwner::Address(7001));  // not the server
  EXPECT_TRUE(owner.tcp.empty());
  // The second, identical ack must not send another report to the server.
  for (int i = 0; i < 2; ++i) peer->trial->ProcessServerHolepunchAck(ack, owner.serverUdp);
  EXPECT_EQ(owner.tcp, std::vector<uint8_t>{24});
  EXPECT_EQ(peer->udpSocket->GetAddrAtServer(), ack.addrAtServer);
  // A fresh trial in the peer phase ignores the server's answer.
  peer->CreateP2PConnectionTrialContext();
  peer->trial->EnterPeerPhase(40000);
  // With the new trial's own magic and the right source, only the phase is left as a ground for
  // ignoring the ack.
  ack.magic = peer->trial->GetServerPhaseMagic();
  peer->trial->ProcessServerHolepunchAck(ack, owner.serverUdp);
  EXPECT_EQ(owner.tcp.size(), 1u);
}

TEST_F(RemotePeerTest, TheShotgunWindowOfRangeTwoMovesOnEveryFourthShotgunTurn) {
  const int32_t range = CNetConfig::ShotgunRange;
  // With a range of 2 the four watched ports cover the first window, 40000 and 40001, and the one
  // after it, 40002 and 40003.
  CNetConfig::ShotgunRange = 2;
  GiveSocket();
  peer->externalAddr = RecordingPeerOwner::Address(40000);
  // Lies outside the watched ports, so punches to the internal address do not blur the result.
  peer->internalAddr = RecordingPeerOwner::Address(39999);
  peer->CreateP2PConnectionTrialContext();
  peer->trial->EnterPeerPhase(40000);
  int64_t now = GetPreciseCurrentTimeMs();
  std::vector<std::vector<bool>> turns;  // per turn: whether 40000..40003 were punched
  for (int turn = 1; turn <= 14; ++turn) {
    std::vector<int64_t> before;
    for (uint16_t p = 40000; p <= 40003; ++p) before.push_back(Queued(RecordingPeerOwner::Address(p)));
    // A step well above the 10 ms punch interval makes each heartbeat a turn, and 14 of them stay
    // far below the trial length.
    now += 1000;
    ASSERT_TRUE(peer->trial->Heartbeat(now));
    std::vector<bool> sent;
    for (uint16_t p = 40000; p <= 40003; ++p) {
      // The fixture's lock keeps the queues from draining, so a queue that grew was punched in
      // this turn.
      sent.push_back(Queued(RecordingPeerOwner::Address(p)) > before[p - 40000]);
    }
    turns.push_back(sent);
  }
  CNetConfig::ShotgunRange = range;
  EXPECT_EQ(turns[0], (std::vector<bool>{true, false, false, false}));  // the external address
  // The tenth turn is the last one before the shotgun starts.
  EXPECT_EQ(turns[9], (std::vector<bool>{true, false, false, false}));
  for (int turn = 11; turn <= 13; ++turn) {
    EXPECT_EQ(turns[turn - 1], (std::vector<bool>{true, true, false, false})) << turn;
  }
  // The fourth shotgun turn: the window has moved on by its width to 40002 and 40003, 40001 is
  // left out, and 40000 still gets a punch.
  EXPECT_EQ(turns[13], (std::vector<bool>{true, false, true, true}));
}

}  // namespace
}  // namespace Net
