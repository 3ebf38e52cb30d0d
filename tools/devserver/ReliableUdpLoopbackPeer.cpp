/*
 * Runs one reliable channel over a real UDP socket and joins two such sides into a pair. Outgoing
 * messages go from Send through the channel to its owner, which queues them on the socket;
 * arriving ones come in at OnMessageReceived, pass through the channel and end in Deliver. The
 * main lock guards socket and channel, the monitor guards what was delivered, and Deliver takes
 * the monitor while the main lock is held, so the two must not be taken in the opposite order. A
 * peer has to be opened and then given its remote address before it can send.
 */
#include "devserver/ReliableUdpLoopbackPeer.h"

#include <utility>

#include "net/core/MessageType.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/udp/UdpDatagram.h"

namespace devserver {

// What the channel needs of its peer, answered from the peer's state under the main lock.
class ReliableUdpLoopbackPeer::ChannelOwner : public Net::IReliableUdpOwner {
 public:
  explicit ChannelOwner(ReliableUdpLoopbackPeer& peer) : peer_(peer) {}

  Net::HostID GetHostID() const override { return peer_.options_.remoteHostID; }
  bool IsRelayedP2P() const override { return false; }
  int32_t GetRecentPingMs() const override { return peer_.options_.recentPingMs; }
  int64_t GetStreamToSenderWindowIntervalMs() const override { return 1; }
  int32_t GetMessageMaxLength() const override { return kMessageMaxLength; }
  int64_t GetPreciseCurrentTimeMs() const override { return Net::GetPreciseCurrentTimeMs(); }

  // Reached only from inside channel calls, so the main lock is already held and socket_ must
  // exist. The filter tag takes the low 8 bits of each HostID, the sender's first: 10 and 11 for
  // peer 0 with the default options.
  void SendByUdp(const Net::CSendFragRefs& message, const Net::SendOpt& options) override {
    const Net::HostID local = peer_.options_.localHostID, remote = peer_.options_.remoteHostID;
    peer_.socket_->AddToSendQueueWithSplitterAndSignal_Copy(
        remote, Net::UdpFilterTag(static_cast<uint8_t>(local), static_cast<uint8_t>(remote)),
        peer_.remoteAddr_, message, GetPreciseCurrentTimeMs(), options);
  }
  void SendToServer(const Net::CSendFragRefs&, const Net::SendOpt&) override {
    ++peer_.serverSends_;
  }
  void EnqueError(const Net::ErrorInfoPtr&) override { ++peer_.errorEvents_; }

 private:
  ReliableUdpLoopbackPeer& peer_;
};

// channelOwner_ is declared before channel_, so the owner the channel refers to exists first and
// is destroyed last.
ReliableUdpLoopbackPeer::ReliableUdpLoopbackPeer(const Options& options)
    : options_(options),
      channelOwner_(std::make_unique<ChannelOwner>(*this)),
      channel_(std::make_unique<Net::CRemotePeerReliableUdp>(*channelOwner_)) {
  CreateReferrerHeart();
  CreateSendReadyList();
  SetVolatileLocalHostID(options.localHostID);
  // Both sides must start from the same number; the pair ensures it by copying the options and
  // swapping only the HostIDs.
  channel_->ResetEngine(options.firstFrameNumber);
}

ReliableUdpLoopbackPeer::~ReliableUdpLoopbackPeer() { ReleaseReferrerHeart(); }

bool ReliableUdpLoopbackPeer::Open(Net::CThreadPoolImpl& pool) {
  Net::CriticalSectionLock lock(mainLock_, true);
  socket_ = Net::CSuperSocket::New(this, Net::SocketType::Udp).socket;
  // Port 0 lets the system choose a free port, so the local address can be read only after the
  // bind.
  if (!socket_ || socket_->Bind(options_.host, 0) != 0) return false;
  socket_->SetPacketTruncatePercent(options_.truncatePercent);
  localAddr_ = socket_->GetLocalAddr();
  return pool.AssociateSocket(socket_);
}

// Needs a successful Open, since the socket is used unchecked. Until the address is set here,
// OnMessageReceived drops what the other side sends.
void ReliableUdpLoopbackPeer::SetRemote(const Net::AddrPort& remote) {
  Net::CriticalSectionLock lock(mainLock_, true);
  remoteAddr_ = remote;
  // Datagrams from there carry the other side's sender nibble.
  socket_->ReceivedAddrPortToVolatileHostIDMap_Set(remote, options_.remoteHostID);
}

bool ReliableUdpLoopbackPeer::Send(const uint8_t* data, int length) {
  Net::CSendFragRefs payload;
  payload.Add(data, length);
  Net::CriticalSectionLock lock(mainLock_, true);
  if (!channel_->SendWithSplitter_Copy(payload)) return false;
  channel_->SendReadyFrames();  // as the client's send does
  return true;
}

void ReliableUdpLoopbackPeer::OnMessageReceived(int, Net::CReceivedMessageList& messages,
                                                const Net::RefCount<Net::ICoreSocket>&,
                                                Net::FavoriteLV&) {
  Net::CriticalSectionLock lock(mainLock_, true);
  for (Net::CReceivedMessage& received : messages) {
    Net::CMessage& message = received.message;
    uint8_t type = 0;
    // The sender is compared first, so the type byte is read only from the expected address.
    // Reading it also moves the position on to the frame, where the channel starts parsing.
    if (received.remoteAddr != remoteAddr_ || !message.Read(type) ||
        type != static_cast<uint8_t>(Net::MessageType::ReliableUdp_Frame)) {
      continue;
    }
    Net::ErrorType error;
    if (channel_->EnqueReceivedFrameAndGetFlushedMessages(message, flushed_, error)) {
      Deliver(flushed_, error);
    }
  }
}

void ReliableUdpLoopbackPeer::ProcessHeartbeat(Net::FavoriteLV&) {
  Net::CriticalSectionLock lock(mainLock_, true);
  // The pair registers a peer before opening it, so a heartbeat can come while there is no socket.
  // The channel is left alone then too, as its sends would go through that socket.
  if (!socket_) return;
  const int64_t nowMs = Net::GetPreciseCurrentTimeMs();
  channel_->Heartbeat();
  socket_->DoForShortInterval(nowMs);
  if (nowMs < nextLongIntervalMs_) return;
  // Counted from now and not from the missed due time, so a late heartbeat shifts the schedule
  // instead of causing a burst of catch-up runs.
  nextLongIntervalMs_ = nowMs + Net::CNetConfig::LongIntervalMs;
  uint32_t queued = 0;
  socket_->DoForLongInterval(nowMs, queued);
}

void ReliableUdpLoopbackPeer::Deliver(const Net::CReceivedMessageList& messages,
                                      Net::ErrorType error) {
  if (messages.empty() && error == Net::ErrorType::Ok) return;
  monitor_.Update([&] {
    if (error != Net::ErrorType::Ok) ++streamErrors_;
    // Counted even when the bytes are not kept, so WaitDelivered works in both modes while
    // Delivered stays empty in the counting one.
    deliveredCount_ += static_cast<int64_t>(messages.size());
    if (!options_.keepDelivered) return;
    for (const Net::CReceivedMessage& received : messages) {
      const Net::CMessage& m = received.message;
      delivered_.emplace_back(m.GetData(), m.GetData() + m.GetLength());
    }
  });
}

// The count is the total since the peer was made, not since this call: with 5 already delivered,
// waiting for 8 needs 3 more.
bool ReliableUdpLoopbackPeer::WaitDelivered(size_t count, std::chrono::milliseconds timeout) {
  return monitor_.WaitUntil([&] { return deliveredCount_ >= static_cast<int64_t>(count); },
                            timeout);
}

std::vector<std::vector<uint8_t>> ReliableUdpLoopbackPeer::Delivered() {
  return monitor_.Get([&] { return delivered_; });
}

int64_t ReliableUdpLoopbackPeer::DeliveredCount() {
  return monitor_.Get([&] { return deliveredCount_; });
}

int32_t ReliableUdpLoopbackPeer::StreamErrorCount() {
  return monitor_.Get([&] { return streamErrors_; });
}

int64_t ReliableUdpLoopbackPeer::ServerSendCount() {
  // The channel's callbacks raise this counter under the main lock, so it is read under that one
  // and not through the monitor.
  Net::CriticalSectionLock lock(mainLock_, true);
  return serverSends_;
}

int64_t ReliableUdpLoopbackPeer::ErrorEventCount() {
  Net::CriticalSectionLock lock(mainLock_, true);
  return errorEvents_;
}

bool ReliableUdpLoopbackPeer::IsChannelFailed() {
  Net::CriticalSectionLock lock(mainLock_, true);
  return channel_->IsFailed();
}

ReliableUdpLoopbackPair::ReliableUdpLoopbackPair(const ReliableUdpLoopbackPeer::Options& options)
    : pool_(Net::CThreadPool::Create(nullptr, 1)) {
  ReliableUdpLoopbackPeer::Options other = options;
  std::swap(other.localHostID, other.remoteHostID);
  peers_[0] = std::make_unique<ReliableUdpLoopbackPeer>(options);
  peers_[1] = std::make_unique<ReliableUdpLoopbackPeer>(other);
  open_ = true;
  for (const std::unique_ptr<ReliableUdpLoopbackPeer>& peer : peers_) {
    pool_->RegisterReferrer(peer.get(), true);
    // After a failed Open the next peer is registered but not opened, so the destructor can
    // unregister both whatever the outcome.
    open_ = open_ && peer->Open(*pool_);
  }
  if (!open_) return;
  // A second pass, because each side's port is known only once both sockets are bound.
  peers_[0]->SetRemote(peers_[1]->GetLocalAddr());
  peers_[1]->SetRemote(peers_[0]->GetLocalAddr());
}

ReliableUdpLoopbackPair::~ReliableUdpLoopbackPair() {
  for (const std::unique_ptr<ReliableUdpLoopbackPeer>& peer : peers_) {
    peer->ReleaseReferrerHeart();
    pool_->UnregisterReferrer(peer.get());
  }
  pool_.reset();
}

}  // namespace devserver
