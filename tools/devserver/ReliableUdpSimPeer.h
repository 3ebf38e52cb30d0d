#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devserver/DatagramPath.h"
#include "devserver/LinkSimulator.h"
#include "net/core/ReceivedMessage.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdp.h"

namespace devserver {

// One client's side of a reliable-UDP peer pair on a LinkSimulator: it owns the peer's reliable
// channel, implements the owner it needs over the simulated link, dispatches what arrives to it
// (25 by datagram, 30 and 32 from the server) and keeps the messages it delivers.
class ReliableUdpSimPeer : public Net::IReliableUdpOwner {
 public:
  ReliableUdpSimPeer(LinkSimulator& link, int client, int32_t firstFrameNumber,
                     std::unique_ptr<IDatagramPath> path = nullptr);

  // A reliable message to the peer, through the channel or, by the relay road, as one
  // ReliableRelay1 under a frame number the channel reserves. False when the channel refused.
  bool SendReliable(const uint8_t* data, int length, bool relayRoad);

  // The peer heartbeat: the channel's heartbeat and, while direct, the fall-back to relay once
  // the failure measure passes CNetConfig::P2PFallbackTcpRelayResendTimeIntervalMs.
  void Heartbeat();

  void SetRelayed(bool relayed) { relayed_ = relayed; }
  Net::CRemotePeerReliableUdp& Channel() { return channel_; }
  // Messages delivered so far, in order, and the time each arrived.
  const std::vector<std::vector<uint8_t>>& Delivered() const { return delivered_; }
  const std::vector<int64_t>& DeliveredAtMs() const { return deliveredAtMs_; }
  int32_t FallbackCount() const { return fallbackCount_; }
  int32_t StreamErrorCount() const { return streamErrorCount_; }
  // The most data frames that came by datagram between two acknowledgements this side sent
  // (alone or on a data frame).
  int32_t LongestAckGap() const { return longestAckGap_; }
  const std::vector<Net::ErrorInfoPtr>& Errors() const { return errors_; }

  int32_t recentPingMs = 0;
  int64_t streamToSenderWindowIntervalMs = 1;
  int32_t messageMaxLength = 65536;

  Net::HostID GetHostID() const override;
  bool IsRelayedP2P() const override { return relayed_; }
  int32_t GetRecentPingMs() const override { return recentPingMs; }
  int64_t GetStreamToSenderWindowIntervalMs() const override {
    return streamToSenderWindowIntervalMs;
  }
  int32_t GetMessageMaxLength() const override { return messageMaxLength; }
  int64_t GetPreciseCurrentTimeMs() const override { return link_.NowMs(); }
  void SendByUdp(const Net::CSendFragRefs& message, const Net::SendOpt& options) override;
  void SendToServer(const Net::CSendFragRefs& message, const Net::SendOpt& options) override;
  void EnqueError(const Net::ErrorInfoPtr& error) override { errors_.push_back(error); }

 private:
  void OnDatagram(std::vector<uint8_t>&& datagram);
  void OnServerMessage(std::vector<uint8_t>&& bytes);
  void Deliver(const Net::CReceivedMessageList& messages, Net::ErrorType error);

  LinkSimulator& link_;
  int client_;
  std::unique_ptr<IDatagramPath> path_;
  Net::CRemotePeerReliableUdp channel_;
  bool relayed_ = false;
  std::vector<std::vector<uint8_t>> delivered_;
  std::vector<int64_t> deliveredAtMs_;
  std::vector<Net::ErrorInfoPtr> errors_;
  int32_t fallbackCount_ = 0;
  int32_t streamErrorCount_ = 0;
  int32_t framesSinceAck_ = 0;
  int32_t longestAckGap_ = 0;
  Net::CReceivedMessageList scratch_;
};

}  // namespace devserver
