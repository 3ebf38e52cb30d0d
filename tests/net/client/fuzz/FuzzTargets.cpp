/*
 * Turns arbitrary bytes into received messages for a client that stands prepared but has no live
 * server. The first byte picks the client's state, the sender and the relayed flag, and the rest
 * becomes one message or, in FuzzPeerMessages, optionally a sequence of records. Each run builds a
 * fresh FuzzClient, hands the messages in on the calling thread and ends with FrameMove.
 * FuzzPeerMessages also needs a peer, which JoinFuzzPeer creates by feeding the client a
 * hand-built member join as if the server had sent it.
 */
#include "FuzzTargets.h"

#include <algorithm>
#include <memory>

#include "net/client/NetClientImpl.h"
#include "net/core/RmiMarshal.h"
#include "net/runtime/ThreadPool.h"
#include "net/transport/SuperSocket.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

// A client prepared for a connection to nowhere, its pools run only by the calls of the target.
struct FuzzClient {
  FuzzClient() {
    Net::CNetConnectionParam param;
    param.serverIP = "127.0.0.1";
    param.serverPort = 1;
    param.netWorkerThreadModel = Net::ThreadModel::UseExternalThreadPool;
    client.PrepareConnection(param, netPool.get(), userPool.get());
  }
  // Runs before any member is destroyed, so the client still has both pools while it releases the
  // connection.
  ~FuzzClient() { client.ReleaseConnection(); }
  // The client gets raw pointers to the pools, so they are declared before it: members are
  // destroyed in reverse order, and both pools outlive the client.
  std::unique_ptr<Net::CThreadPoolImpl> netPool = Net::CThreadPool::Create(nullptr, 0);
  std::unique_ptr<Net::CThreadPoolImpl> userPool = Net::CThreadPool::Create(nullptr, 0);
  Net::CNetClientImpl client;
};

}  // namespace

void FuzzDispatch(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t control = data[0];
  FuzzClient fuzz;
  Net::CNetClientImpl& client = fuzz.client;
  if (control & 1) {
    client.EnterJoinedHosts(5);
    client.SetWorkerState(Net::CNetClientWorker::Connected);
  }
  const Net::HostID senders[4] = {Net::HostID_Server, Net::HostID_Server, 5, 9};
  // Example: control 0x0B has bit 0 set (joined), (0x0B >> 1) & 3 = 1 (the server, straight into
  // the message layer) and bit 3 set (relayed).
  const int sender = (control >> 1) & 3;
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(data + 1, static_cast<int>(size - 1));
  received.remoteHostId = senders[sender];
  received.relayed = (control & 8) != 0;
  Net::FavoriteLV lv;
  if (sender == 0) {
    Net::RefCount<Net::ICoreSocket> socket;
    {
      // The lock covers only the lookup. The counted reference keeps the socket alive after the
      // block, and OnMessageReceived is called without this lock held.
      Net::CriticalSectionLock lock(client.GetCriticalSection(), true);
      socket = client.GetServerHost_NOLOCK()->toServerTcpSocket;
    }
    Net::CReceivedMessageList list;
    list.push_back(std::move(received));
    client.OnMessageReceived(static_cast<int>(size - 1), list, socket, lv);
  } else {
    client.ProcessMessage_VuzevOvuLayer(nullptr, received, lv);
  }
  client.FrameMove(0, nullptr);
}

namespace {

// The server's member join (63001) of peer 9 into group 100, relayed, without reliable UDP.
Net::CMessage MemberJoin(uint32_t firstFrameNumber) {
  // The fields carry no names on the wire, so the order and width of these writes are the format;
  // changing one shifts everything behind it.
  Net::CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(uint8_t{1});
  m.Write_POD(uint16_t{63001});
  Net::RmiWrite(m, Net::HostID{100});
  Net::RmiWrite(m, Net::HostID{9});
  Net::RmiWrite(m, Net::ByteArray());
  Net::RmiWrite(m, int32_t{0});
  Net::RmiWrite(m, Net::ByteArray());
  Net::RmiWrite(m, Net::ByteArray());
  Net::RmiWrite(m, static_cast<int32_t>(firstFrameNumber));
  Net::RmiWrite(m, Net::Guid());
  Net::RmiWrite(m, true);
  Net::RmiWrite(m, false);
  Net::RmiWrite(m, int32_t{0});
  Net::RmiWrite(m, int32_t{0});
  return m;
}

}  // namespace

// Bypasses the socket and gives the join straight to the message layer. The lookup afterwards
// takes the critical section because the _NOLOCK call leaves locking to its caller.
bool JoinFuzzPeer(Net::CNetClientImpl& client, uint32_t firstFrameNumber) {
  Net::CReceivedMessage join;
  join.message = MemberJoin(firstFrameNumber);
  join.remoteHostId = Net::HostID_Server;
  Net::FavoriteLV lv;
  client.ProcessMessage_VuzevOvuLayer(nullptr, join, lv);
  Net::CriticalSectionLock lock(client.GetCriticalSection(), true);
  return client.GetPeerByHostID_NOLOCK(9) != nullptr;
}

namespace {

// One message into the client: control bit 0 from peer 9 (else from the server), bit 1 relayed.
void HandPeerMessage(Net::CNetClientImpl& client, uint8_t control, const uint8_t* data, size_t size,
                     const Net::AddrPort& from) {
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(data, static_cast<int>(size));
  received.remoteHostId = (control & 1) ? 9 : Net::HostID_Server;
  received.relayed = (control & 2) != 0;
  received.remoteAddr = from;
  Net::FavoriteLV lv;
  client.ProcessMessage_VuzevOvuLayer(nullptr, received, lv);
}

}  // namespace

void FuzzPeerMessages(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t control = data[0];
  FuzzClient fuzz;
  Net::CNetClientImpl& client = fuzz.client;
  client.EnterJoinedHosts(5);
  client.SetWorkerState(Net::CNetClientWorker::Connected);
  JoinFuzzPeer(client, (control & 4) ? 100 : 0);
  Net::AddrPort peerAddr;
  peerAddr.SetIPv4MappedIPv6Address(0x0100007F);
  peerAddr.port = 40000;
  {
    Net::CriticalSectionLock lock(client.GetCriticalSection(), true);
    const Net::RefCount<Net::CRemotePeer_C> peer = client.GetPeerByHostID_NOLOCK(9);
    // A socket object that is never bound: the direct-path notices act only on a peer with one.
    if (peer && (control & 128))
      peer->udpSocket = Net::CSuperSocket::New(&client, Net::SocketType::Udp).socket;
    // Sets the direct path by hand, with or without a socket, which is why the final check leaves
    // out runs with bit 3.
    if (peer && (control & 8)) {
      peer->SetRelayedP2P(false);
      peer->receiveFromAddr = peer->sendToAddr = peerAddr;
    }
    if (peer && (control & 16)) {
      peer->CreateP2PConnectionTrialContext();
      if (control & 32) peer->trial->EnterPeerPhase(40000);
    }
  }
  if (control & 64) {
    // A sequence of [record control][length][message]: orders and doubles of the server's
    // direct-path notices and of the peers' messages.
    size_t at = 1;
    // Two header bytes must remain, so size - at - 2 cannot wrap below zero, and the claimed
    // length is cut to what is left. With size 6, at 1 and a length byte of 200, the record gets
    // min(200, 3) = 3 bytes and at becomes 6, which ends the loop.
    while (at + 2 <= size) {
      const uint8_t recordControl = data[at];
      const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
      HandPeerMessage(client, recordControl, data + at + 2, length, peerAddr);
      at += 2 + length;
    }
  } else {
    HandPeerMessage(client, control, data + 1, size - 1, peerAddr);
  }
  client.FrameMove(0, nullptr);
  Net::CriticalSectionLock lock(client.GetCriticalSection(), true);
  // Looked up again because the messages may have removed the peer; a missing peer is a valid
  // outcome.
  const Net::RefCount<Net::CRemotePeer_C> peer = client.GetPeerByHostID_NOLOCK(9);
  // Only the server's notice makes a path direct, and only for a peer with a socket.
  if (peer && !(control & 8) && !peer->relayed) FUZZ_CHECK(peer->udpSocket != nullptr);
}

}  // namespace fuzz_targets
