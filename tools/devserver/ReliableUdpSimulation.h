#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "devserver/DatagramPath.h"
#include "devserver/LinkSimulator.h"
#include "devserver/ReliableUdpSimPeer.h"

namespace devserver {

struct ReliableUdpSimulationConfig {
  LinkSimulatorConfig link;
  int64_t heartbeatIntervalMs = 5;  // the client heartbeat that drives both peers
  int32_t recentPingMs = 0;         // what both peers report as measured; 0: none yet
  int64_t streamToSenderWindowIntervalMs = 1;
  int32_t firstFrameNumber = 100;
  // The datagram path of each client; empty: the plain stream framing.
  std::function<std::unique_ptr<IDatagramPath>(int client)> makePath;
};

// A message one client sends to the other at a given virtual time.
struct ScheduledMessage {
  int64_t atMs = 0;
  int from = 0;
  bool relayRoad = false;  // relayed through the server under a reserved frame number
  std::vector<uint8_t> bytes;
};

// countPerClient messages each way at random times within spreadMs, of 1 B to 64 KiB (mostly
// small, every size class present), relayRoadPercent of them by the relay road. Seeded.
std::vector<ScheduledMessage> RandomTraffic(uint32_t seed, int countPerClient, int64_t spreadMs,
                                            int relayRoadPercent);

// Two reliable-UDP peers on one simulated link, driven by a heartbeat on virtual time.
class ReliableUdpSimulation {
 public:
  explicit ReliableUdpSimulation(const ReliableUdpSimulationConfig& config);

  LinkSimulator& Link() { return link_; }
  ReliableUdpSimPeer& Peer(int client) { return *peers_[client]; }

  void Schedule(std::vector<ScheduledMessage> messages);
  // What each client sent so far, in order, and when.
  const std::vector<std::vector<uint8_t>>& Sent(int from) const { return sent_[from]; }
  const std::vector<int64_t>& SentAtMs(int from) const { return sentAtMs_[from]; }
  bool AllDelivered() const;

  // Heartbeats until every scheduled message has been delivered or the clock passes untilMs;
  // onTick runs before each heartbeat with the time. Returns AllDelivered().
  bool RunUntilDelivered(int64_t untilMs, const std::function<void(int64_t)>& onTick = {});
  // Heartbeats until the clock reaches untilMs.
  void RunUntil(int64_t untilMs, const std::function<void(int64_t)>& onTick = {});

 private:
  void Tick(const std::function<void(int64_t)>& onTick);

  ReliableUdpSimulationConfig config_;
  LinkSimulator link_;
  std::unique_ptr<ReliableUdpSimPeer> peers_[2];
  std::vector<ScheduledMessage> pending_;  // by time, latest last
  std::vector<std::vector<uint8_t>> sent_[2];
  std::vector<int64_t> sentAtMs_[2];
  int64_t nextTickMs_ = 0;
};

}  // namespace devserver
