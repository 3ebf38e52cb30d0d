#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "PeerFixture.h"
#include "net/client/LocalAddressCache.h"
#include "net/runtime/NetConfig.h"

// The two sides of a pair agreeing on direct or relayed: the fall-back of every peer when the
// connection to the server is being recovered, the reliable-UDP stall that brings a side still
// direct over to relay, the re-punch that makes both direct again, and a doubled direct-path
// notice that comes late.
namespace Net {
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using devserver::PeerRecord;
using devserver::PeerStep;

class PeerAgreementTest : public PeerTest {
 protected:
  PeerAgreementTest() {
    // A frame unanswered this long ends the direct path: quick, yet far beyond a round trip.
    Set(CNetConfig::P2PFallbackTcpRelayResendTimeIntervalMs, 300);
    // Trials long enough that the side which re-punches first still punches when the other
    // side's re-punch starts.
    Set(CNetConfig::P2PHolepunchMaxTurnCount, 500);
  }

  // a relayed (a fall-back b was not told of), b still direct: b's reliable frames go unanswered
  // until its stall brings it over, messages arrive once and in order all along, and the
  // re-punches make both direct again.
  void ExpectConvergence(int32_t sent) {
    ASSERT_TRUE(Relayed(a, hostB));
    ExchangeReliable(sent, 10);
    ASSERT_TRUE(
        PumpUntil([&] { return b.sink.Has(RelayLine(hostA, ErrorType::P2PReliableUdpFailed)); }));
    ExpectDirectAgainAndAllInOrder(sent + 10);
  }
};

TEST_F(PeerAgreementTest, ARecoveryFallsEveryPeerBackAndThePairMeetsAgainDirect) {
  CLocalAddressCache::SetSource([] {
    return std::vector<std::string>{"127.0.0.1", "10.20.30.40"};
  });
  m_restore.push_back([] { CLocalAddressCache::SetSource(nullptr); });
  Set(CNetConfig::AutoConnectionRecoveryNetworkWaitMs, 20);
  LoopbackServerOptions options = Options();
  options.settings.enableEncryptedMessaging = true;
  options.settings.fastEncryptedMessageKeyLength = 0;
  LoopbackServer server(options);
  JoinAndGoDirect(server, true);
  server.CutLink(server.SessionConnection(hostA), true, false);
  ASSERT_TRUE(PumpUntil([&] { return a.sink.Has("OnServerOnline 1"); }));
  // Only a falls back (the server is not told): b stays direct for now.
  EXPECT_EQ(a.sink.Count(RelayLine(hostB, ErrorType::ServerUdpBlocked)), 1);
  EXPECT_FALSE(b.sink.Has(RelayLine(hostA, ErrorType::ServerUdpBlocked)));
  ExpectConvergence(3);
}

TEST_F(PeerAgreementTest, ASideLeftDirectComesOverToRelayByItsReliableStall) {
  LoopbackServer server(Options());
  JoinAndGoDirect(server);
  server.NotifyDirectDisconnected(1, hostB, ErrorType::P2PUdpBlocked);
  ASSERT_TRUE(PumpUntil([&] { return a.sink.Has(RelayLine(hostB, ErrorType::P2PUdpBlocked)); }));
  ExpectConvergence(3);
  // b's notice of its stall reached a already relayed: no second event there.
  EXPECT_EQ(a.sink.Count(RelayLine(hostB, ErrorType::P2PUdpBlocked)), 1);
  EXPECT_EQ(a.sink.Count(RelayLine(hostB, ErrorType::P2PReliableUdpFailed)), 0);
}

TEST_F(PeerAgreementTest, LostAcknowledgementsFallBothSidesBackWith27AndTheRepunchReturns) {
  LoopbackServer server(Options());
  JoinAndGoDirect(server);
  // Nothing from a reaches b: a's frames and its acknowledgements of b's frames are lost, while
  // b's datagrams keep a's silence watch content.
  a.client->TEST_SetPacketTruncatePercent(hostB, 100);
  ExchangeReliable(3, 10);
  EXPECT_TRUE(a.sink.Has(RelayLine(hostB, ErrorType::P2PReliableUdpFailed)));
  EXPECT_TRUE(b.sink.Has(RelayLine(hostA, ErrorType::P2PReliableUdpFailed)));
  EXPECT_GE(server.Peers().disconnects, 1);
  a.client->TEST_SetPacketTruncatePercent(hostB, 0);
  ExpectDirectAgainAndAllInOrder(13);
}

TEST_F(PeerAgreementTest, ALateDoubledNoticeLeavesAFallenBackPathRelayed) {
  Set(CNetConfig::UnreliablePingIntervalMs, 100);     // silence limit 400 ms
  Set(CNetConfig::ServerUdpRepunchMaxTrialCount, 0);  // no re-punch to tell apart
  LoopbackServer server(Options());
  JoinAndGoDirect(server);
  CDirectP2PInfo info;
  ASSERT_TRUE(a.client->GetDirectP2PInfo(hostB, info));
  TruncateBothWays(100);
  // Silence (26) ends the path unless a reliable frame still in flight from the exchange
  // stalls first (27), as it can on a loaded machine: either way both sides are relayed.
  ASSERT_TRUE(PumpUntil([&] { return Relayed(a, hostB) && Relayed(b, hostA); }));
  TruncateBothWays(0);
  // The second copy of the first punch's notice, as a server telling each side would send it;
  // the member-online call after it shows when it has been handled.
  server.NotifyDirectEstablished(
      1, hostA, hostB,
      {info.sendToAddr, AddrPort::Unassigned, AddrPort::Unassigned, info.receiveFromAddr});
  server.CallClient(1, [&](ZedidE2R::Proxy& proxy, RmiContext& context) {
    proxy.P2P_NotifyP2PMemberOnline(HostID_Server, context, hostB);
  });
  ASSERT_TRUE(PumpUntil([&] { return a.sink.Has("OnP2PMemberOnline " + std::to_string(hostB)); }));
  EXPECT_TRUE(Relayed(a, hostB));
  EXPECT_EQ(a.sink.Count(RelayLine(hostB, ErrorType::Ok)), 1);
  ExchangeReliable(3, 10);
  ExpectInOrder(a.stub, hostB, 13);
  ExpectInOrder(b.stub, hostA, 13);
}

}  // namespace
}  // namespace Net
