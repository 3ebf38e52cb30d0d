/*
 * Runs a pair of clients against a loopback server from the test's own thread. A test makes the
 * server, calls JoinGroup, which fills hostA and hostB, and then sends through the proxies and
 * waits with the pump helpers. Client events reach the sinks only as text lines, which the waits
 * match.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "SessionFixture.h"
#include "devserver/LoopbackServer.h"
#include "net/runtime/NetConfig.h"

// Two clients that the test server joins, gives UDP and puts in one group, on loopback, each
// with a stub of the test's own. The punch intervals are scaled down for the test's span.
namespace Net {

template <class Stub>
struct PeerMember {
  PeerMember() {
    client->SetEventSink(&sink);
    client->AttachProxy(&proxy);
    client->AttachStub(&stub);
  }
  // The client is given raw pointers to these three, so it is declared after them and destroyed
  // first.
  LockedSink sink;
  SessionEcho::Proxy proxy;
  Stub stub;
  std::unique_ptr<CNetClientImpl> client = std::make_unique<CNetClientImpl>();
};

template <class Stub>
class PeerPairTest : public ::testing::Test {
 protected:
  static constexpr HostID kGroup = 100;

  PeerPairTest() {
    CNetConfig::P2PHolepunchIntervalMs = 20;
    CNetConfig::ServerHolepunchIntervalMs = 20;
    CNetConfig::ServerUdpRepunchIntervalMs = 100;
  }
  ~PeerPairTest() override {
    // Both clients go before the process-wide settings are put back, so neither runs on under the
    // restored values.
    a.client.reset();
    b.client.reset();
    CNetConfig::P2PHolepunchIntervalMs = m_p2pInterval;
    CNetConfig::ServerHolepunchIntervalMs = m_serverInterval;
    CNetConfig::ServerUdpRepunchIntervalMs = m_repunch;
  }

  void JoinGroup(devserver::LoopbackServer& server) {
    // One join completes before the next starts, so a is connection 1 and b is connection 2 in the
    // server calls below.
    for (PeerMember<Stub>* c : {&a, &b}) {
      CNetConnectionParam param;
      param.serverIP = "127.0.0.1";
      param.serverPort = server.GetPort();
      ASSERT_TRUE(c->client->Connect(param));
      ASSERT_TRUE(PumpUntil([&] { return c->sink.Count("OnJoinServerComplete 0 ") == 1; }));
    }
    server.OfferUdpSocket(1);
    server.OfferUdpSocket(2);
    ASSERT_TRUE(PumpUntil([&] {
      return a.sink.Has("OnChangeServerUdpState 0") && b.sink.Has("OnChangeServerUdpState 0");
    }));
    hostA = a.client->GetLocalHostID();
    hostB = b.client->GetLocalHostID();
    server.MakeGroup(kGroup, {1, 2});
    ASSERT_TRUE(PumpUntil([&] {
      return a.sink.Count("OnP2PMemberJoin " + std::to_string(hostB)) == 1 &&
             b.sink.Count("OnP2PMemberJoin " + std::to_string(hostA)) == 1;
    }));
  }
  template <class Done>
  bool PumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      a.client->FrameMove(1, nullptr);
      b.client->FrameMove(1, nullptr);
      std::this_thread::yield();
    }
    // Asked once more, so a condition met just at the deadline still counts; done may run again
    // after returning true.
    return done();
  }
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      a.client->FrameMove(1, nullptr);
      b.client->FrameMove(1, nullptr);
    }
  }
  bool WaitDirect() {
    return PumpUntil([&] {
      // The final 0 is the reason, ErrorType::Ok; a fall-back to relay carries another value.
      return a.sink.Has("OnChangeP2PRelayState " + std::to_string(hostB) + " 0") &&
             b.sink.Has("OnChangeP2PRelayState " + std::to_string(hostA) + " 0");
    });
  }

  // Initialized before the constructor body overwrites the settings, so these hold the values to
  // restore.
  const int64_t m_p2pInterval = CNetConfig::P2PHolepunchIntervalMs;
  const int64_t m_serverInterval = CNetConfig::ServerHolepunchIntervalMs;
  const int64_t m_repunch = CNetConfig::ServerUdpRepunchIntervalMs;
  PeerMember<Stub> a;
  PeerMember<Stub> b;
  HostID hostA = HostID_None;
  HostID hostB = HostID_None;
};

}  // namespace Net
