#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <vector>

#include "net/HostId.h"

// A seeded network of two clients on virtual time: a datagram path each way that loses,
// duplicates, reorders, delays and rate-limits datagrams, and a lossless, in-order path through
// a stand-in for the server, which relays reliable-UDP traffic as the real one does:
// LingerDataFrame1 (29) arrives at the other client as LingerDataFrame2 (32), ReliableRelay1
// (26) as ReliableRelay2 (30). The same seed and the same calls give the same run.
namespace devserver {

// One way of the datagram path.
struct LinkDirection {
  int32_t lossPercent = 0;       // datagrams dropped
  int32_t duplicatePercent = 0;  // datagrams delivered twice
  int32_t reorderPercent = 0;    // datagrams held back by up to reorderExtraDelayMs
  int64_t reorderExtraDelayMs = 0;
  int64_t delayMs = 10;                 // one-way propagation delay
  int64_t bandwidthBytesPerSecond = 0;  // 0: unlimited; else datagrams queue behind each other
};

struct LinkSimulatorConfig {
  uint32_t seed = 1;
  LinkDirection directions[2];  // [0]: client 0 to client 1; [1]: back
  int64_t relayDelayMs = 30;    // one way, client to server and server to client
  Net::HostID hostIds[2] = {10, 11};
};

struct LinkDirectionStats {
  int64_t datagrams = 0;  // handed to the path
  int64_t bytes = 0;
  int64_t largestDatagram = 0;  // bytes
  int64_t lost = 0;
  int64_t duplicated = 0;
  int64_t relayedMessages = 0;  // delivered by the server stand-in
};

class LinkSimulator {
 public:
  using Handler = std::function<void(std::vector<uint8_t>&&)>;

  explicit LinkSimulator(const LinkSimulatorConfig& config);

  int64_t NowMs() const { return nowMs_; }
  Net::HostID HostIdOf(int client) const { return config_.hostIds[client]; }
  // The conditions of the datagrams client sends from now on.
  LinkDirection& DirectionFrom(int client) { return config_.directions[client]; }
  const LinkDirectionStats& StatsFrom(int client) const { return stats_[client]; }

  // What client receives: datagrams, and messages from the server.
  void SetReceivers(int client, Handler datagram, Handler fromServer);

  void SendDatagram(int fromClient, std::vector<uint8_t>&& datagram);
  // A message of the client to the server over its TCP connection. The stand-in relays forms
  // 29 and 26 to the other client and drops everything else.
  void SendToServer(int fromClient, const std::vector<uint8_t>& message);

  // Delivers, in order of arrival, everything due up to timeMs, and moves the clock there.
  void AdvanceTo(int64_t timeMs);
  // Whether anything is still on its way.
  bool IsIdle() const { return events_.empty(); }

 private:
  struct Event {
    int64_t timeMs;
    uint64_t order;  // ties keep the order of scheduling
    int toClient;
    bool fromServer;
    std::vector<uint8_t> bytes;
    bool operator>(const Event& other) const {
      return timeMs != other.timeMs ? timeMs > other.timeMs : order > other.order;
    }
  };

  bool Chance(int32_t percent);
  void Schedule(int64_t timeMs, int toClient, bool fromServer, std::vector<uint8_t>&& bytes);

  LinkSimulatorConfig config_;
  std::mt19937 random_;
  int64_t nowMs_ = 0;
  uint64_t nextOrder_ = 0;
  int64_t linkFreeAtUs_[2] = {0, 0};    // when each direction's sender is idle again
  int64_t relayArrivalMs_[2] = {0, 0};  // last relay arrival at each client
  LinkDirectionStats stats_[2];
  Handler datagramHandlers_[2];
  Handler serverHandlers_[2];
  std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events_;
};

}  // namespace devserver
