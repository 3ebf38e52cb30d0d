#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devserver/Monitor.h"
#include "devserver/QuietSocketOwner.h"
#include "net/core/ReceivedMessage.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/CriticalSection.h"
#include "net/HostId.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/SuperSocket.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdp.h"

// Reliable UDP between two engine UDP sockets on the loopback, threaded as in the client: a
// networker pool delivers the sockets' events and issues their sends, the owner's heartbeat
// drives the reliable channel, and the channel, its owner and what it delivers are guarded by the
// owner's main lock.
namespace devserver {

// One side: the owner of one UDP socket, and the reliable channel to the other side on top of
// it. The channel stays direct (no server here): a frame that would go to the server is counted
// and dropped.
class ReliableUdpLoopbackPeer : public QuietSocketOwner {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    Net::HostID localHostID = 10;
    Net::HostID remoteHostID = 11;
    int32_t firstFrameNumber = 100;
    int32_t truncatePercent = 0;  // UDP sends the socket's test hook drops, 0-100
    int32_t recentPingMs = 1;     // what the peer reports as measured; the loopback's
    bool keepDelivered = true;    // false: only count what arrives (benchmarks)
  };

  explicit ReliableUdpLoopbackPeer(const Options& options);
  ~ReliableUdpLoopbackPeer() override;

  // Binds the socket and hands it to the pool, which must also have this owner registered.
  bool Open(Net::CThreadPoolImpl& pool);
  Net::AddrPort GetLocalAddr() const { return localAddr_; }
  void SetRemote(const Net::AddrPort& remote);

  // A reliable message to the other side; any thread. False when the channel refused it.
  bool Send(const uint8_t* data, int length);

  // Bounded waits on what arrived.
  bool WaitDelivered(size_t count, std::chrono::milliseconds timeout = devserver::kGenerousWait);
  std::vector<std::vector<uint8_t>> Delivered();
  int64_t DeliveredCount();
  int32_t StreamErrorCount();
  int64_t ServerSendCount();
  int64_t ErrorEventCount();
  bool IsChannelFailed();

  // The socket owner's part.
  Net::CriticalSection& GetCriticalSection() override { return mainLock_; }
  int GetMessageMaxLength() override { return kMessageMaxLength; }
  Net::HostID GetLocalHostID() override { return options_.localHostID; }
  void OnMessageReceived(int length, Net::CReceivedMessageList& messages,
                         const Net::RefCount<Net::ICoreSocket>& socket,
                         Net::FavoriteLV& lv) override;
  void ProcessHeartbeat(Net::FavoriteLV& lv) override;

 private:
  class ChannelOwner;
  static constexpr int kMessageMaxLength = 65536;

  void Deliver(const Net::CReceivedMessageList& messages, Net::ErrorType error);

  Options options_;
  Net::CriticalSection mainLock_;
  // Main lock from here on; the local address is written once, before the pair is linked.
  Net::RefCount<Net::CSuperSocket> socket_;
  Net::AddrPort localAddr_;
  Net::AddrPort remoteAddr_;
  std::unique_ptr<ChannelOwner> channelOwner_;
  std::unique_ptr<Net::CRemotePeerReliableUdp> channel_;
  Net::CReceivedMessageList flushed_;
  int64_t nextLongIntervalMs_ = 0;
  int64_t serverSends_ = 0;
  int64_t errorEvents_ = 0;
  // The monitor's lock.
  devserver::Monitor monitor_;
  std::vector<std::vector<uint8_t>> delivered_;
  int64_t deliveredCount_ = 0;
  int32_t streamErrors_ = 0;
};

// Two peers, each the other's remote, on a networker pool of one thread. Going away, it stops
// the pool before the peers, so that no event reaches a peer being destroyed.
class ReliableUdpLoopbackPair {
 public:
  // options describes peer 0; peer 1 gets the HostIDs swapped.
  explicit ReliableUdpLoopbackPair(const ReliableUdpLoopbackPeer::Options& options);
  ~ReliableUdpLoopbackPair();

  bool IsOpen() const { return open_; }
  ReliableUdpLoopbackPeer& Peer(int side) { return *peers_[side]; }

 private:
  std::unique_ptr<ReliableUdpLoopbackPeer> peers_[2];
  std::unique_ptr<Net::CThreadPoolImpl> pool_;
  bool open_ = false;
};

}  // namespace devserver
