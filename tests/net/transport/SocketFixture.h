#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devserver/LoopbackTcpPeer.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/FavoriteLV.h"
#include "net/runtime/IoEventStatus.h"
#include "net/transport/SuperSocket.h"
#include "support/Loopback.h"
#include "devserver/LoopbackTcpPeer.h"
#include "support/TestSocketOwner.h"

namespace test_support {

using devserver::LoopbackTcpPeer;

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Engine sockets to a loopback peer whose readiness events the test hands over itself, so that
// every receive and send happens at a point the test chooses.
class ManualSocketTest : public ::testing::Test {
 protected:
  ManualSocketTest() : ManualSocketTest(LoopbackTcpPeer::Options{}) {}
  explicit ManualSocketTest(LoopbackTcpPeer::Options options) : peer(options) {
    owner.CreateSendReadyList();
  }

  // A connected socket (the peer's connection number is the count of connects so far).
  Net::RefCount<Net::CSuperSocket> Connect() {
    Net::RefCount<Net::CSuperSocket> socket =
        Net::CSuperSocket::New(&owner, Net::SocketType::Tcp).socket;
    EXPECT_TRUE(socket);
    if (!socket) return socket;
    const Net::SocketErrorCode code = socket->SetNonBlockingAndConnect(peer.GetAddress());
    EXPECT_TRUE(code == 0 || Net::CFastSocket::IsWouldBlockError(code)) << code;
    const int connects = ++m_connects;
    EXPECT_TRUE(Deliver(socket, POLLOUT, Net::IoEventFlag_Writable));
    EXPECT_TRUE(owner.WaitConnected(connects));
    EXPECT_TRUE(peer.WaitAccepted(connects));
    return socket;
  }

  // Hands the socket one readiness event once the descriptor shows pollEvents (0: at once);
  // false when it did not within the bounded wait.
  bool Deliver(const Net::RefCount<Net::CSuperSocket>& socket, short pollEvents, int32_t flags) {
    if (pollEvents != 0 && !WaitFor(socket->GetSocketHandle(), pollEvents)) return false;
    Net::CIoEventStatus status;
    status.m_type = Net::IoEventType::Readiness;
    status.m_socket = socket;
    status.m_eventFlags = flags;
    socket->OnSocketIoAvail(&status.m_socket, status, m_lv);
    return true;
  }
  bool DeliverReadable(const Net::RefCount<Net::CSuperSocket>& socket) {
    return Deliver(socket, POLLIN, Net::IoEventFlag_Readable);
  }

  // Drains the socket's queue the way the send issuing does; true when the socket reported
  // that nothing more can be sent now.
  static bool DrainOnce(const Net::RefCount<Net::CSuperSocket>& socket) {
    Net::CriticalSectionLock lock(socket->GetIoLock(), true);
    Net::CIoEventStatus status;
    return socket->NonBlockSendAndUnlock(false, lock, status);
  }

  static void SendRaw(const Net::RefCount<Net::CSuperSocket>& socket,
                      const std::vector<uint8_t>& bytes) {
    Net::CSendFragRefs frags;
    frags.Add(bytes.data(), static_cast<int>(bytes.size()));
    socket->AddToSendQueueWithoutSplitterAndSignal_Copy(frags);
  }
  static void SendMessage(const Net::RefCount<Net::CSuperSocket>& socket,
                          const std::vector<uint8_t>& payload) {
    Net::CSendFragRefs frags;
    frags.Add(payload.data(), static_cast<int>(payload.size()));
    socket->AddToSendQueueWithSplitterAndSignal_Copy(frags, Net::SendOpt(), false);
  }

  static uint32_t QueuedBytes(const Net::RefCount<Net::CSuperSocket>& socket) {
    uint32_t queued = 0;
    socket->DoForLongInterval(0, queued);
    return queued;
  }

  LoopbackTcpPeer peer;
  TestSocketOwner owner;

 private:
  Net::FavoriteLV m_lv;
  int m_connects = 0;
};

}  // namespace test_support
